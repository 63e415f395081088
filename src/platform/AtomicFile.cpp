#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Paths.h"

namespace vsk {

namespace fs = std::filesystem;

namespace {

std::string Describe(const char* what, const fs::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

class TDiskFileWriter final : public IFileWriter {
 public:
  bool Open(const fs::path& path, std::string& error) override {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      error = Describe("cannot create", path);
      return false;
    }
    path_ = path;
    return true;
  }

  bool Write(const uint8_t* data, size_t size, std::string& error) override {
    while (size > 0) {
      const ssize_t n = ::write(fd_, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        error = Describe("cannot write", path_);
        return false;
      }
      data += n;
      size -= size_t(n);
    }
    return true;
  }

  bool Close(std::string& error) override {
    const bool synced = ::fsync(fd_) == 0;
    if (!synced) error = Describe("cannot flush", path_);
    const bool closed = ::close(fd_) == 0;
    if (synced && !closed) error = Describe("cannot close", path_);
    fd_ = -1;
    return synced && closed;
  }

  void Abandon() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  bool Rename(const fs::path& from, const fs::path& to, std::string& error) override {
    if (::rename(from.c_str(), to.c_str()) != 0) {
      error = Describe("cannot replace", to);
      return false;
    }
    // The rename itself lives in the folder: flush it too, so that the new
    // name survives a power cut. A folder that cannot be flushed is no error.
    const int dir = ::open(to.parent_path().empty() ? "." : to.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    KeepWrittenFiles();
    return true;
  }

  void Remove(const fs::path& path) override {
    std::error_code ec;
    fs::remove(path, ec);
  }

 private:
  int fd_ = -1;
  fs::path path_;
};

}  // namespace

IFileWriter& DiskFileWriter() {
  static TDiskFileWriter writer;
  return writer;
}

bool ReplaceFileAtomically(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error,
                           IFileWriter& writer) {
  // A fixed name beside the target: the game runs on one thread, and a file
  // left over by a crash is simply written over by the next save.
  fs::path temp = path;
  temp += ".tmp";
  if (!writer.Open(temp, error)) return false;
  if (!writer.Write(bytes.data(), bytes.size(), error)) {
    writer.Abandon();
    writer.Remove(temp);
    return false;
  }
  if (!writer.Close(error) || !writer.Rename(temp, path, error)) {
    writer.Remove(temp);
    return false;
  }
  return true;
}

}  // namespace vsk
