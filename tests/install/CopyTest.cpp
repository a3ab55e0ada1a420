/*
 * Runs the file copier and the disk space functions on real files in a temporary folder, while the
 * dialogs and the progress interface only record what they are asked. Faults are injected by
 * overriding the copier's two hooks, readAt and writeSome, so its retry, chunk and message logic
 * runs unchanged. Most copies use chunks of 16 bytes, which keeps the expected counts easy to work
 * out by hand. Expected messages are converted to CP932 first, because the dialogs receive them in
 * that encoding.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "install/common/Copy.h"
#include "install/common/Space.h"
#include "install/common/Texts.h"
#include "platform/TextCodec.h"
#include "tests/install/InstallFixture.h"
#include "tests/support/Fakes.h"

namespace qrl::test {
namespace {

// Counts the copier's calls. Assigning an empty value sets all three counters back to 0 between
// rows.
struct CountingUi : InstallUi {
  int steps = 0, pumps = 0, reports = 0;
  void stepProgress() override { ++steps; }
  void processEvents() override { ++pumps; }
  void reportCopyProgress() override { ++reports; }
};

// Reads or writes come up short on chosen calls.
class FaultyCopier : public FileCopier {
 public:
  using FileCopier::FileCopier;
  // This fault wears off, as each failed read lowers the count by one, while failFrom is permanent
  // for its offsets. One suits tests of the retries, the other a part of the file that cannot be
  // read at all.
  int failedReads = 0;  // how many of the next reads fail
  off_t failFrom = -1;  // reads at or past this offset always fail
  bool writesFail = false;
  bool firstWriteShort = false;

 protected:
  ssize_t readAt(int fd, void* buf, size_t size, off_t offset) override {
    if (failedReads > 0 || (failFrom >= 0 && offset >= failFrom)) {
      if (failedReads > 0) --failedReads;
      errno = EIO;
      return -1;
    }
    return FileCopier::readAt(fd, buf, size, offset);
  }
  ssize_t writeSome(int fd, const void* buf, size_t size) override {
    // Zero bytes written without an error code: the copier must treat this as a failure, or it
    // would loop without getting any further.
    if (writesFail) return 0;
    if (firstWriteShort) {
      firstWriteShort = false;
      // Only half is accepted, for example 8 of 16 bytes, so the copier has to go on from the
      // ninth byte.
      return FileCopier::writeSome(fd, buf, size / 2);
    }
    return FileCopier::writeSome(fd, buf, size);
  }
};

struct CopyTest : testing::Test {
  TempDir dir;
  ScriptedDialogs dialogs;
  CountingUi ui;
  bool abort = false;
  std::string source = dir.file("source.qrl");
  std::string target = dir.file("target.qrl");
};

TEST_F(CopyTest, ChunksStepsAndEventsFollowTheFileSize) {
  struct Case {
    size_t size;
    int steps, pumps;
  };
  // Steps count every chunk, a short last one included, and pumps only the full ones: 33 bytes are
  // two chunks of 16 and one byte, so 3 steps and 2 pumps. An empty file gives neither.
  for (const Case c :
       {Case{0, 0, 0}, Case{1, 1, 0}, Case{32, 2, 2}, Case{33, 3, 2}, Case{16 * 9, 9, 9}}) {
    std::string data(c.size, '\0');
    // Neighbouring chunks start 16 * 7 = 112 apart in value, so a chunk that was repeated or
    // misplaced would show up in the comparison.
    for (size_t i = 0; i < c.size; ++i) data[i] = static_cast<char>(i * 7);
    WriteFile(source, data);
    // Makes the counts those of one row. After the loop they belong to the last one, with its 9
    // chunks.
    ui = {};
    FileCopier copier(dialogs, ui, abort, 16);
    ASSERT_TRUE(copier.copyChunked(source, target, "x", 0644)) << c.size;
    EXPECT_EQ(ReadText(target), data);
    EXPECT_EQ(ui.steps, c.steps) << c.size;
    EXPECT_EQ(ui.pumps, c.pumps) << c.size;
  }
  EXPECT_EQ(ui.reports, 2);  // after chunks 0 and 8
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(CopyTest, ReadOrWriteFaultsFailWithAMessage) {
  WriteFile(source, std::string(40, 'a'));
  const std::string readFailed = Utf8ToCp932(std::string(texts::kDiscReadFailed) + "src");
  const std::string writeFailed = Utf8ToCp932(texts::kWriteFailed);
  struct Case {
    int failedReads;
    bool writesFail, firstWriteShort, ok;
    std::string message;
  };
  const Case cases[] = {
      {1, false, false, true, ""},                    // one failed read is read again
      {kReadTries, false, false, false, readFailed},  // ten failed reads fail the copy
      {0, true, false, false, writeFailed},           // a write that stops
      {0, false, true, true, ""},                     // a partial write is carried on
  };
  for (const Case& c : cases) {
    // The recorder is shared by the rows, so it is emptied to let each one count its own messages.
    dialogs.shown.clear();
    FaultyCopier copier(dialogs, ui, abort, 16);
    copier.failedReads = c.failedReads;
    copier.writesFail = c.writesFail;
    copier.firstWriteShort = c.firstWriteShort;
    EXPECT_EQ(copier.copyChunked(source, target, "src", 0644), c.ok) << c.failedReads;
    if (c.ok) {
      EXPECT_EQ(ReadText(target), std::string(40, 'a'));
      EXPECT_TRUE(dialogs.shown.empty());
    } else {
      ASSERT_EQ(dialogs.shown.size(), 1u);
      EXPECT_EQ(dialogs.shown[0].text, c.message);
    }
  }
}

TEST_F(CopyTest, TheTailIsCheckedToo) {
  WriteFile(source, std::string(20, 'a'));  // one chunk and a 4-byte tail
  FaultyCopier copier(dialogs, ui, abort, 16);
  // The first chunk, bytes 0 to 15, reads normally and only the read at 16 fails, so the failure
  // can come from the tail alone.
  copier.failFrom = 16;
  EXPECT_FALSE(copier.copyChunked(source, target, "src", 0644));
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(CopyTest, FullDiskFailsInsteadOfReportingSuccess) {
  if (!Exists("/dev/full")) GTEST_SKIP();
  WriteFile(source, std::string(10, 'a'));
  std::filesystem::create_symlink("/dev/full", target);
  // The copy deletes the old target first, so the link never receives data; write straight
  // into the full device through a copier that opens it instead.
  class FullDiskCopier : public FileCopier {
   public:
    using FileCopier::FileCopier;
    // Every write to this device fails for lack of space. It is opened once here and closed by the
    // destructor.
    int full = ::open("/dev/full", O_WRONLY);
    ~FullDiskCopier() override { ::close(full); }

   protected:
    ssize_t writeSome(int, const void* buf, size_t size) override {
      return ::write(full, buf, size);
    }
  } copier(dialogs, ui, abort, 16);
  EXPECT_FALSE(copier.copyChunked(source, target, "src", 0644));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, Utf8ToCp932(texts::kWriteFailed));
}

TEST_F(CopyTest, WholeFileCopyAsksToRetry) {
  EXPECT_FALSE(FileCopier(dialogs, ui, abort).copyWhole(source, target, "src", 0644));
  EXPECT_EQ(dialogs.shown.back().text, Utf8ToCp932(std::string(texts::kCdReadFailed) + "src"));

  WriteFile(source, "abc");
  FaultyCopier copier(dialogs, ui, abort, 16);
  copier.failedReads = kReadTries;  // the first attempt fails, the retry succeeds
  dialogs.answers = {DialogResult::Yes};
  EXPECT_TRUE(copier.copyWhole(source, target, "src", 0600));
  // The retry question is still the last dialog, so the second attempt raised no message of its
  // own.
  EXPECT_EQ(dialogs.shown.back().text, Utf8ToCp932(texts::kRetryCopy));
  EXPECT_EQ(ReadText(target), "abc");
  EXPECT_EQ(ui.steps, 0);
}

// Sizes beyond 32 bits count in full (a sparse file takes no space).
TEST_F(CopyTest, SizesAre64Bit) {
  WriteFile(dir.file("disc/zv_bgm.qrl"), "");
  std::filesystem::resize_file(dir.file("disc/zv_bgm.qrl"), (5ull << 30) + 1);
  EXPECT_EQ(GetSourceFileSize(dir.file("disc/zv_bgm.qrl")), (5ll << 30) + 1);
  // A size is rounded up to whole megabytes: 5 GB are 5120, and the single extra byte makes it
  // 5121. Clearing the first flag leaves this file out, which gives 0.
  EXPECT_EQ(RequiredSpaceMB(dir.file("disc"), {true, true, true, true, true}), 5 * 1024 + 1);
  EXPECT_EQ(RequiredSpaceMB(dir.file("disc"), {false, true, true, true, true}), 0);
  EXPECT_EQ(GetSourceFileSize(dir.file("disc/missing")), -1);
  // A folder that is yet to be created still gets an answer, while a relative or empty path gives
  // -1, which cannot be mistaken for a full disk.
  EXPECT_GT(FreeSpaceMB(dir.file("not/yet/made")), 0);
  EXPECT_EQ(FreeSpaceMB("relative/path"), -1);
  EXPECT_EQ(FreeSpaceMB(""), -1);
}

}  // namespace
}  // namespace qrl::test
