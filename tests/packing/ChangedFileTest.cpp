// A file that changes while it is packed fails the pack: never an entry torn between two
// versions, nor one cut short or filled out with zeros.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "tests/support/TempDir.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/Pack.h"

namespace qrl::test {
namespace {

constexpr size_t kSize = 256 * 1024;

Bytes Pattern(uint8_t seed) {
  Bytes b(kSize);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 13 + seed);
  return b;
}

// Writes `bytes` at `offset` of the file as it is, with the open flags given.
void WriteInto(const std::string& path, int flags, off_t offset, const Bytes& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | flags);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

TEST(PackChangedFile, AFileChangedWhileReadFailsThePackByName) {
  TempDir dir;
  const std::string steady = dir.file("steady.jpg"), changing = dir.file("changing.jpg");
  const std::string out = dir.file("zv_anim.qrl");
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"rewritten in place at its size", [&] { WriteInto(changing, 0, 0, Pattern(9)); }},
      {"emptied and written again", [&] { WriteInto(changing, O_TRUNC, 0, Pattern(9)); }},
      {"cut short", [&] { ASSERT_EQ(::truncate(changing.c_str(), kSize / 2), 0); }},
      {"grown", [&] { WriteInto(changing, O_APPEND, 0, Pattern(9)); }},
  };
  for (const auto& c : cases) {
    gamedata::WriteFile(steady, Pattern(1));
    gamedata::WriteFile(changing, Pattern(2));
    // Written an hour ago: a write now moves the time whatever the clock's step.
    const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, changing.c_str(), anHourAgo, 0), 0);
    gamedata::WriteFile(out, Pattern(3));  // the archive of an earlier pack
    try {
      gamedata::PackFiles(out, {steady, changing}, IndexLayout::Resource, 0,
                          [&](const std::string& path) {
                            if (path == changing) c.change();
                          });
      ADD_FAILURE() << c.what << ": packed";
    } catch (const gamedata::Error& e) {
      EXPECT_EQ(std::string(e.what()).find(changing + ": the file changed while it was read"), 0u)
          << c.what << ": " << e.what();
    }
    EXPECT_EQ(gamedata::ReadFile(out), Pattern(3)) << c.what << ": the old archive stays whole";
  }
  // Left alone, the same files pack.
  gamedata::WriteFile(changing, Pattern(2));
  gamedata::PackFiles(out, {steady, changing}, IndexLayout::Resource, 0, [](const std::string&) {});
  EXPECT_GT(gamedata::ReadFile(out).size(), 2 * kSize);
}

// A file of /proc gives its size as 0 whatever it holds, and nothing changes it while it is
// read: the pack fails for what it is, not for a change.
TEST(PackChangedFile, AFileWhoseSizeIsNotItsLengthIsToldAsSuch) {
  const std::string pseudo = "/proc/self/status";
  if (!files::Exists(pseudo)) GTEST_SKIP() << "no /proc";
  TempDir dir;
  try {
    gamedata::PackFiles(dir.file("zv_anim.qrl"), {pseudo}, IndexLayout::Resource);
    ADD_FAILURE() << "packed";
  } catch (const gamedata::Error& e) {
    EXPECT_EQ(std::string(e.what()).find(pseudo + ": the system gives its size as 0 bytes but its "
                                                  "content is longer, as for a file of /proc"),
              0u)
        << e.what();
  }
  EXPECT_FALSE(files::Exists(dir.file("zv_anim.qrl")));
}

}  // namespace
}  // namespace qrl::test
