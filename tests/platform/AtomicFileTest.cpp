/*
 * Checks that ReplaceFileAtomically swaps a file's whole content or leaves the old file as it was,
 * with no temporary beside it. Failures come from two sources: a writer that forwards to the disk
 * but breaks one chosen step, and a real folder that is read-only or missing. The fixture gives
 * the tests a scratch folder whose entry count reveals leftovers.
 */
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace vsk {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty vector, so a lost file shows up as a mismatch
// against the non-empty bytes expected here.
std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The disk writer with one step made to fail; a failing Write first writes
// half of what it was given, as a full disk does.
class TFailingWriter final : public IFileWriter {
 public:
  enum Step { kNone, kOpen, kWrite, kClose, kRename };
  explicit TFailingWriter(Step fail) : fail_(fail) {}
  bool Open(const fs::path& p, std::string& e) override { return fail_ == kOpen ? Fail(e) : disk_.Open(p, e); }
  bool Write(const uint8_t* d, size_t n, std::string& e) override {
    if (fail_ != kWrite) return disk_.Write(d, n, e);
    // The result of the half write is ignored and Fail then overwrites the error text, so the
    // caller sees the injected failure whatever the disk did. For 1000 bytes, 500 are handed to
    // the disk.
    disk_.Write(d, n / 2, e);
    return Fail(e);
  }
  bool Close(std::string& e) override {
    if (fail_ == kClose) {
      disk_.Abandon();
      return Fail(e);
    }
    return disk_.Close(e);
  }
  void Abandon() override { disk_.Abandon(); }
  bool Rename(const fs::path& a, const fs::path& b, std::string& e) override {
    // An injected failure returns before the disk is touched, so both paths stay as they were.
    return fail_ == kRename ? Fail(e) : disk_.Rename(a, b, e);
  }
  void Remove(const fs::path& p) override { disk_.Remove(p); }

 private:
  static bool Fail(std::string& e) {
    e = "injected failure";
    return false;
  }
  Step fail_;
  IFileWriter& disk_ = DiskFileWriter();
};

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("vsk_atomic_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The permission test takes write access away from this folder; without it, remove_all could
    // not delete the entries inside.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  size_t EntryCount() const { return size_t(std::distance(fs::directory_iterator(dir_), {})); }
  fs::path dir_;
};

TEST_F(AtomicFileTest, WritesANewFileAndReplacesAnOldOne) {
  const fs::path p = dir_ / "Save01.lsd";
  std::string error;
  ASSERT_TRUE(ReplaceFileAtomically(p, {1, 2, 3}, error)) << error;
  EXPECT_EQ(ReadAll(p), (std::vector<uint8_t>{1, 2, 3}));
  ASSERT_TRUE(ReplaceFileAtomically(p, {9}, error)) << error;
  EXPECT_EQ(ReadAll(p), (std::vector<uint8_t>{9}));
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(AtomicFileTest, AFailureAtAnyStepKeepsTheOldFileAndLeavesNoTemporary) {
  const std::vector<uint8_t> old{'o', 'l', 'd'};
  const std::vector<uint8_t> fresh(1000, 'n');
  for (auto step : {TFailingWriter::kOpen, TFailingWriter::kWrite, TFailingWriter::kClose, TFailingWriter::kRename}) {
    SCOPED_TRACE(int(step));
    const fs::path p = dir_ / "Save02.lsd";
    std::string error;
    ASSERT_TRUE(ReplaceFileAtomically(p, old, error));
    TFailingWriter writer(step);
    EXPECT_FALSE(ReplaceFileAtomically(p, fresh, error, writer));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadAll(p), old);
    EXPECT_EQ(EntryCount(), 1u);
  }
}

TEST_F(AtomicFileTest, AFolderWithoutWritePermissionIsAClearFailure) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  const fs::path p = dir_ / "Save03.lsd";
  std::string error;
  ASSERT_TRUE(ReplaceFileAtomically(p, {1}, error));
  // Creating or renaming an entry needs write permission on the folder, not on the file, and the
  // old file stays readable for the last check.
  fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_FALSE(ReplaceFileAtomically(p, {2}, error));
  EXPECT_NE(error.find("Save03.lsd"), std::string::npos) << error;
  EXPECT_EQ(ReadAll(p), (std::vector<uint8_t>{1}));
}

TEST_F(AtomicFileTest, AMissingFolderIsAClearFailure) {
  std::string error;
  EXPECT_FALSE(ReplaceFileAtomically(dir_ / "nowhere" / "Save04.lsd", {1}, error));
  EXPECT_NE(error.find("nowhere"), std::string::npos) << error;
}

}  // namespace
}  // namespace vsk
