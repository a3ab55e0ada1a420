// The qrltool program itself: what it says and how it ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "engine/resources/Archives.h"
#include "engine/resources/JpegLoader.h"
#include "tests/support/BmpHeader.h"
#include "tests/support/TempDir.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/ImageFiles.h"

namespace qrl::test {
namespace {

const std::string kQrltool = QRL_BIN_DIR "/qrltool";

// qrltool started with these arguments, its standard error going to `errFile`.
pid_t Start(const std::vector<std::string>& args, const std::string& errFile) {
  std::vector<std::string> strings = {kQrltool};
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = -1;
  if (posix_spawn(&pid, kQrltool.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

struct Outcome {
  int exitCode = -1;  // -1 when it did not exit by itself
  std::string err;
};

Outcome RunQrltool(const TempDir& dir, const std::vector<std::string>& args) {
  const std::string errFile = dir.file("stderr.txt");
  const pid_t pid = Start(args, errFile);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return {};
  const auto err = files::ReadAll(errFile, files::kAnySize);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          err ? std::string(err->begin(), err->end()) : std::string()};
}

class Qrltool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!files::Exists(kQrltool)) GTEST_SKIP() << "qrltool not built";
  }
  TempDir dir;
};

Bitmap Squares() {
  Bitmap b(16, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x)
      b.setPixel(x, y, {static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 20), 90});
  return b;
}

// "picture" shows what the game draws: an entry in the one format its archive is read in.
TEST_F(Qrltool, PictureDecodesAsTheEngineDoesForItsArchive) {
  const Bytes jpeg = gamedata::EncodeJpeg(Squares());
  const Bytes bmp = BmpHeader16x16();
  const Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2));
  const Bytes archive = gamedata::WriteArchive(
      IndexLayout::Resource, {{"bg_hill", jpeg}, {"bg_bmp", bmp}, {"bg_cut", cut}});
  gamedata::WriteFile(dir.file("zv_gra.qrl"), archive);
  gamedata::WriteFile(dir.file("zv_gjp.qrl"), archive);
  gamedata::WriteFile(dir.file("other.qrl"), archive);
  const std::string png = dir.file("out.png");

  Outcome r = RunQrltool(dir, {"picture", dir.file("zv_gjp.qrl"), "BG_HILL", png});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Bitmap expected;
  ASSERT_TRUE(DecodeJpeg(jpeg, expected));
  const Bitmap shown = gamedata::ReadPng(png);
  EXPECT_TRUE(shown.width() == 16 &&
              std::equal(shown.data(), shown.data() + 16 * 12 * 3, expected.data()));
  std::remove(png.c_str());

  const struct {
    const char* archive;
    const char* entry;
    std::string says;
  } refused[] = {
      {"zv_gra.qrl", "bg_hill",
       dir.file("zv_gra.qrl") +
           ": entry \"bg_hill\": not a picture the engine can draw: the engine reads only "
           "pictures of its own format from zv_gra.qrl"},
      {"zv_gra.qrl", "bg_bmp",
       dir.file("zv_gra.qrl") +
           ": entry \"bg_bmp\": read as a picture of 0 x 124 pixels, which shows nothing"},
      {"zv_gjp.qrl", "bg_bmp", dir.file("zv_gjp.qrl") + ": entry \"bg_bmp\": not a picture"},
      {"zv_gjp.qrl", "bg_cut",
       dir.file("zv_gjp.qrl") + ": entry \"bg_cut\": a JPEG the engine cannot decode: cut short"},
      {"other.qrl", "bg_hill",
       dir.file("other.qrl") + ": the engine draws no pictures from other.qrl"},
  };
  for (const auto& c : refused) {
    r = RunQrltool(dir, {"picture", dir.file(c.archive), c.entry, png});
    EXPECT_EQ(r.exitCode, 1) << c.archive << " " << c.entry;
    EXPECT_TRUE(r.err.starts_with("qrltool: " + c.says)) << r.err;
    EXPECT_FALSE(files::Exists(png)) << c.archive << " " << c.entry;
  }
}

// Each message names its file, in UTF-8, with the system's reason where the system refused.
TEST_F(Qrltool, MessagesNameTheFileWithTheReason) {
  const std::string longName = dir.file(
      "\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042"
      "\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042");
  gamedata::WriteFile(longName + ".txt", {'x', '\n'});
  gamedata::WriteFile(dir.file("cp932.txt"), {0x82, 0xA0, '\n'});  // あ in CP932
  gamedata::WriteFile(dir.file("ok.txt"), {'x', '\n'});
  gamedata::WriteFile(dir.file("caf\xE9.txt"), {'x', '\n'});  // a name in Latin-1
  const std::string out = dir.file("zv_data.qrl"), nowhere = dir.file("none/zv_data.qrl");
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"pack", "--layout", "script", out, longName + ".txt"},
       longName + ".txt: the entry name \"" + longName.substr(dir.path().size() + 1) +
           "\" (56 bytes in CP932) does not fit a name field of 56 bytes with its NUL"},
      {{"pack", "--layout", "script", out, dir.file("caf\xE9.txt")},
       dir.file("caf") + "\\xE9.txt: the name is not UTF-8 text"},
      {{"pack", "--layout", "script", out, dir.file("cp932.txt")},
       dir.file("cp932.txt") + ": line 1 is not UTF-8 text, the encoding of script sources"},
      {{"pack", "--layout", "script", nowhere, dir.file("ok.txt")},
       "cannot write " + nowhere + ": No such file or directory"},
      {{"pack", "--layout", "script", out, dir.file("none.txt")},
       "cannot read " + dir.file("none.txt") + ": No such file or directory"},
      {{"pack", "--layout", "script", out, dir.path()},
       "cannot read " + dir.path() + ": not a regular file"},
  };
  for (const auto& c : cases) {
    const Outcome r = RunQrltool(dir, c.args);
    EXPECT_EQ(r.exitCode, 1) << c.says;
    EXPECT_TRUE(r.err.starts_with("qrltool: " + c.says)) << r.err;
  }
}

// What stands at an output path and is no file (a FIFO here, /dev/null for root) stays as it
// is: the write would put a file in its place.
TEST_F(Qrltool, AnOutputThatIsNoFileIsNeverReplaced) {
  const Bytes archive = gamedata::WriteArchive(IndexLayout::Resource, {{"data", {1, 2, 3}}});
  gamedata::WriteFile(dir.file("zv_anim.qrl"), archive);
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::string> commands[] = {
      {"extract", dir.file("zv_anim.qrl"), "data", fifo},
      {"pack", "--layout", "resource", fifo, dir.file("zv_anim.qrl")},
  };
  for (const auto& args : commands) {
    const Outcome r = RunQrltool(dir, args);
    EXPECT_EQ(r.exitCode, 1) << args[0];
    EXPECT_TRUE(r.err.starts_with("qrltool: cannot write " + fifo + ": not a regular file"))
        << r.err;
    struct stat st {};
    EXPECT_TRUE(::stat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << args[0];
  }
}

// A read-only file at the output is never replaced, by root either, and stays as it was.
TEST_F(Qrltool, AReadOnlyOutputStaysAsItWas) {
  const std::string out = dir.file("op.mpg");
  const Bytes old = {1, 2, 3};
  gamedata::WriteFile(out, old);
  ASSERT_EQ(::chmod(out.c_str(), 0444), 0);
  const Outcome r = RunQrltool(dir, {"encode-video", out, "#ff0000x3"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(gamedata::ReadFile(out), old);
}

// Stops the child and waits until it has, so that what is seen of it holds; false when it
// ended instead.
bool Pause(pid_t pid, int& status) {
  ::kill(pid, SIGSTOP);
  return waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
}

// Sends the signal to qrltool, run with `args`, while it writes `out`; checks what is left.
void InterruptWhileWriting(const std::vector<std::string>& args, const std::string& out,
                           int signal) {
  const Bytes old = {1, 2, 3};
  gamedata::WriteFile(out, old);
  const pid_t pid = Start(args, out + ".stderr");
  ASSERT_GT(pid, 0);
  const std::string temp = files::TempNameFor(out, pid);
  int status = 0;
  bool sent = false;
  while (!sent && Pause(pid, status)) {
    if (files::Present(temp)) sent = ::kill(pid, signal) == 0;
    ::kill(pid, SIGCONT);
  }
  ASSERT_TRUE(sent) << args[0] << " ended before it was seen writing";
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << args[0] << ": " << status;
  EXPECT_FALSE(files::Present(temp)) << args[0] << " " << signal;
  EXPECT_EQ(gamedata::ReadFile(out), old) << args[0] << " " << signal;
}

// Ctrl-C or SIGTERM while a file is written (a pack, an extracted entry): the program ends as
// the signal asks, the old file stays whole and nothing is left beside it. The program is held
// still each time it is looked at, so the signal comes while its temporary file is there.
TEST_F(Qrltool, AnInterruptedWriteLeavesNoTemporaryFile) {
  std::vector<std::string> pack = {"pack", "--layout", "resource", dir.file("zv_anim.qrl")};
  for (int k = 0; k < 8; ++k) {
    pack.push_back(dir.file("part" + std::to_string(k) + ".bin"));
    gamedata::WriteFile(pack.back(), Bytes(4 << 20, static_cast<uint8_t>(k)));
  }
  gamedata::WriteFile(dir.file("zv_bgm.qrl"),
                      gamedata::WriteArchive(IndexLayout::Resource, {{"m01", Bytes(16 << 20)}}));
  const struct {
    std::vector<std::string> args;
    std::string out;
  } writes[] = {
      {pack, dir.file("zv_anim.qrl")},
      {{"extract", dir.file("zv_bgm.qrl"), "m01", dir.file("m01.viri")}, dir.file("m01.viri")},
  };
  for (const auto& [args, out] : writes) {
    for (const int signal : {SIGTERM, SIGINT}) InterruptWhileWriting(args, out, signal);
  }
}

}  // namespace
}  // namespace qrl::test
