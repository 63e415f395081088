#pragma once
// Replacing a file so that a crash, a full disk or a refused write at any
// moment leaves either the old file whole or the new one whole: the bytes go
// to a temporary file in the same folder, are flushed to the disk, and the
// temporary file is then renamed over the old one.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vsk {

// The file operations the replacement is made of. Each answers false (with
// `error` filled) instead of throwing, so that a test can fail any step.
class IFileWriter {
 public:
  virtual ~IFileWriter() = default;
  // Creates `path` afresh for writing; false when it cannot be created.
  virtual bool Open(const std::filesystem::path& path, std::string& error) = 0;
  virtual bool Write(const uint8_t* data, size_t size, std::string& error) = 0;
  // Flushes what was written to the disk and closes the file.
  virtual bool Close(std::string& error) = 0;
  // Drops an open file without flushing (after a failure).
  virtual void Abandon() = 0;
  virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) = 0;
  virtual void Remove(const std::filesystem::path& path) = 0;
};

// The writer over the real file system (POSIX descriptors, fsync on the file
// and on its folder).
IFileWriter& DiskFileWriter();

// Replaces `path` with `bytes`. False with `error` set when any step failed;
// the old file is then untouched and no temporary file is left behind.
bool ReplaceFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error,
                           IFileWriter& writer = DiskFileWriter());

}  // namespace vsk
