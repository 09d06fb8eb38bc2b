// Writing a file whole or not at all.
#pragma once

#include <cstddef>

#include "platform/core/System.h"

// Writes a file in blocks through a new file beside it, which takes the file's name only at
// Commit, once every byte is on the disk. Any failure (a folder that cannot hold the file, a
// full disk, the file size limit) raises EFCreateError or EWriteError naming the file and
// removes the new file; a file already there keeps its old content. A file whose mode lets no
// one write it is refused as opening it for writing refuses it, even for the superuser.
// The writer is discarded without Commit when it goes out of scope (an error while the data
// is being produced writes nothing).
class TAtomicFileWriter {
 public:
  explicit TAtomicFileWriter(const String& FileName);
  ~TAtomicFileWriter();
  TAtomicFileWriter(const TAtomicFileWriter&) = delete;
  TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

  void Write(const char* data, size_t size);
  void Write(const String& text) { Write(text.data(), text.size()); }
  void Write(char c) {
    if (FBuffer.size() >= kBlockSize) Flush();
    FBuffer.push_back(c);
  }
  // Writes what is left and gives the file its name.
  void Commit();

  // The bytes kept in memory before they go to the disk.
  static constexpr size_t kBlockSize = size_t{256} << 10;

 private:
  void Flush();
  [[noreturn]] void FailWriting(int error);
  void Discard() noexcept;

  String FFileName;   // as the caller named it, for messages
  String FTarget;     // the file behind a link
  String FTemporary;  // the new file beside it
  int FFd = -1;
  String FBuffer;
};

// Makes Text the whole content of FileName, as one TAtomicFileWriter would.
void ReplaceFileContents(const String& FileName, const String& Text);
