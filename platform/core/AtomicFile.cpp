#include "platform/core/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/ScopeGuard.h"
#include "platform/core/SysUtils.h"

namespace {

// The file a link names, as writing through the link would reach it; FileName itself otherwise.
String FileBehind(const String& FileName) {
  std::error_code ignored;
  if (!std::filesystem::is_symlink(FileName, ignored)) return FileName;
  const std::filesystem::path resolved = std::filesystem::canonical(FileName, ignored);
  return resolved.empty() ? FileName : resolved.string();
}

// A file that is there and that its mode, or the system, keeps from being written. The
// superuser's privilege passes over the mode bits, but a file that grants writing to no one
// was made read-only on purpose and is not replaced behind its back.
bool IsReadOnlyFile(const String& target) {
  struct stat existing{};
  if (::stat(target.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) return false;
  return (existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0;
}

// "<name>.~<pid>-<n>": the new file beside Target while it is written.
String TemporaryPrefix(const String& Target) { return Target + ".~"; }

// Removes what a writer that ended abnormally left beside Target: new files named after it
// whose process is gone.
void RemoveAbandoned(const String& Target) {
  const std::filesystem::path target(Target);
  const String folder = target.has_parent_path() ? target.parent_path().string() : String(".");
  const String prefix = target.filename().string() + ".~";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  TScopeExit close([&] { ::closedir(dir); });
  while (const dirent* entry = ::readdir(dir)) {
    const String name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    char* end = nullptr;
    const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
    if (pid <= 0 || *end != '-' || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink((folder + "/" + name).c_str());
  }
}

// Opens a new file beside Target that no one else uses, into Name; -1 when none can be made.
int CreateFileBeside(const String& Target, String& Name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    Name = TemporaryPrefix(Target) + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Writes all of data; false, with errno set, when the disk takes less. A write past the file
// size limit raises SIGXFSZ, whose default ends the program: it is held back while writing and
// taken off again, so that the write fails with EFBIG like any other.
bool WriteAll(int fd, const char* data, size_t size) {
  sigset_t fileSize, previous;
  sigemptyset(&fileSize);
  sigaddset(&fileSize, SIGXFSZ);
  pthread_sigmask(SIG_BLOCK, &fileSize, &previous);
  TScopeExit restore([&] { pthread_sigmask(SIG_SETMASK, &previous, nullptr); });
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n == 0 ? ENOSPC : errno;
      sigset_t pending;
      const timespec now{0, 0};
      if (!sigismember(&previous, SIGXFSZ) && sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ))
        sigtimedwait(&fileSize, nullptr, &now);
      errno = error;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

TAtomicFileWriter::TAtomicFileWriter(const String& FileName) : FFileName(FileName), FTarget(FileBehind(FileName)) {
  if (IsReadOnlyFile(FTarget)) throw EFCreateError("Cannot create file " + FFileName);
  RemoveAbandoned(FTarget);
  FFd = CreateFileBeside(FTarget, FTemporary);
  if (FFd < 0) throw EFCreateError("Cannot create file " + FFileName);
  struct stat existing{};
  if (::stat(FTarget.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) ::fchmod(FFd, existing.st_mode & 07777);
  FBuffer.reserve(kBlockSize + kBlockSize / 4);
}

TAtomicFileWriter::~TAtomicFileWriter() { Discard(); }

void TAtomicFileWriter::Discard() noexcept {
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
  if (!FTemporary.empty()) ::unlink(FTemporary.c_str());
  FTemporary.clear();
}

void TAtomicFileWriter::FailWriting(int error) {
  Discard();
  throw EWriteError("Cannot write file " + FFileName + ": " + std::strerror(error));
}

void TAtomicFileWriter::Write(const char* data, size_t size) {
  if (FBuffer.size() + size > kBlockSize) Flush();
  if (size >= kBlockSize) {
    if (!WriteAll(FFd, data, size)) FailWriting(errno);
    return;
  }
  FBuffer.append(data, size);
}

void TAtomicFileWriter::Flush() {
  if (FFd < 0) throw EWriteError("Cannot write file " + FFileName + ": the file is already closed");
  if (!FBuffer.empty() && !WriteAll(FFd, FBuffer.data(), FBuffer.size())) FailWriting(errno);
  FBuffer.clear();
}

void TAtomicFileWriter::Commit() {
  Flush();
  const int fd = FFd;
  FFd = -1;
  if (::close(fd) != 0) FailWriting(errno);
  if (::rename(FTemporary.c_str(), FTarget.c_str()) != 0) {
    Discard();
    throw EFCreateError("Cannot create file " + FFileName);
  }
  FTemporary.clear();
}

void ReplaceFileContents(const String& FileName, const String& Text) {
  TAtomicFileWriter writer(FileName);
  writer.Write(Text);
  writer.Commit();
}
