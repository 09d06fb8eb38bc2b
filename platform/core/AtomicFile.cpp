#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// Opens a new file beside Target that no one else uses, into Name; -1 when none can be made.
int CreateFileBeside(const String& Target, String& Name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    Name = Target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// False, with errno set, when the disk takes less than all of Text.
bool WriteAll(int fd, const String& Text) {
  for (size_t done = 0; done < Text.size();) {
    const ssize_t n = ::write(fd, Text.data() + done, Text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

void ReplaceFileContents(const String& FileName, const String& Text) {
  const String target = FileBehind(FileName);
  String temporary;
  int fd = CreateFileBeside(target, temporary);
  if (fd < 0) throw EFCreateError("Cannot create file " + FileName);
  bool placed = false;
  TScopeExit discard([&] {
    if (fd >= 0) ::close(fd);
    if (!placed) ::unlink(temporary.c_str());
  });
  struct stat existing{};
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) ::fchmod(fd, existing.st_mode & 07777);
  const bool written = WriteAll(fd, Text);
  const int closed = written ? ::close(fd) : 0;
  if (written) fd = -1;
  if (!written || closed != 0)
    throw EWriteError("Cannot write file " + FileName + ": " + std::strerror(errno));
  if (::rename(temporary.c_str(), target.c_str()) != 0) throw EFCreateError("Cannot create file " + FileName);
  placed = true;
}
