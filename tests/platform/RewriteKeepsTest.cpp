// A file written over keeps who may read it: its group, its ACL and other attributes, and its
// owner, or it is not written at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

namespace qrl {
namespace {

constexpr const char* kAcl = "system.posix_acl_access";

struct stat Stat(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st;
}

std::optional<std::string> Attribute(const std::string& path, const char* name) {
  std::string value(256, '\0');
  const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
  if (n < 0) return std::nullopt;
  value.resize(static_cast<size_t>(n));
  return value;
}

// An access ACL in the kernel's form: owner rw, user 2003 r, group r, mask r, others nothing.
std::string AclGivingUser2003Read() {
  struct Entry {
    uint16_t tag, perm;
    uint32_t id;
  };
  constexpr uint32_t kNone = UINT32_MAX;
  const Entry entries[] = {
      {0x01, 6, kNone}, {0x02, 4, 2003}, {0x04, 4, kNone}, {0x10, 4, kNone}, {0x20, 0, kNone}};
  std::string out(4, '\0');
  const uint32_t version = 2;
  std::memcpy(out.data(), &version, 4);
  out.append(reinterpret_cast<const char*>(entries), sizeof entries);
  return out;
}

// The writers of the program's files: whole at once, and piece by piece.
bool WriteWhole(const std::string& path) {
  return files::WriteAtomic(path, Bytes{'n', 'e', 'w'});
}
bool WriteInPieces(const std::string& path) {
  files::AtomicFileWriter file(path);
  const uint8_t text[] = {'n', 'e', 'w'};
  return file.Append(text, 3) && file.Commit();
}
using Writer = bool (*)(const std::string&);
constexpr Writer kWriters[] = {WriteWhole, WriteInPieces};

// A group this process may give its own file, other than the one the file got: any for a
// process with the power to change groups, else one of its other groups.
std::optional<gid_t> AnotherGroupFor(const std::string& file) {
  std::vector<gid_t> candidates = {3002};
  const int n = ::getgroups(0, nullptr);
  std::vector<gid_t> mine(static_cast<size_t>(n > 0 ? n : 0));
  if (n > 0 && ::getgroups(n, mine.data()) == n)
    candidates.insert(candidates.end(), mine.begin(), mine.end());
  const gid_t current = Stat(file).st_gid;
  for (const gid_t g : candidates)
    if (g != current && ::chown(file.c_str(), static_cast<uid_t>(-1), g) == 0) {
      ::chown(file.c_str(), static_cast<uid_t>(-1), current);
      return g;
    }
  return std::nullopt;
}

// In a shared folder whose set-group-id bit gives new files its group, a private file of
// another group stays in that group: the folder's group does not come to read it.
TEST(RewriteKeeps, TheGroupOfTheFileItReplaces) {
  test::TempDir dir;
  const std::string path = dir.file("save0.dat");
  std::ofstream(path) << "old";
  const std::optional<gid_t> group = AnotherGroupFor(path);
  if (!group) GTEST_SKIP() << "this user can give a file no group but its own";
  // The folder's group, where this process may set it: any other than the file's.
  if (::chown(dir.path().c_str(), static_cast<uid_t>(-1), *group + 1) == 0) {
    ASSERT_EQ(::chmod(dir.path().c_str(), 02775), 0);
  }
  for (const Writer write : kWriters) {
    ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), *group), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(write(path));
    EXPECT_EQ(Stat(path).st_gid, *group);
    EXPECT_EQ(Stat(path).st_mode & 07777, 0640u);
  }
}

// The ACL and the other attributes of the old file come with the new one; a file that had no
// ACL gets none from its folder's default either.
TEST(RewriteKeeps, TheAclAndAttributesOfTheFileItReplaces) {
  test::TempDir dir;
  const std::string path = dir.file("kaiso.dat");
  const std::string acl = AclGivingUser2003Read();
  for (const Writer write : kWriters) {
    std::ofstream(path) << "old";
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    if (::setxattr(path.c_str(), kAcl, acl.data(), acl.size(), 0) != 0)
      GTEST_SKIP() << "the test folder's file system holds no ACL: " << std::strerror(errno);
    const bool userAttribute = ::setxattr(path.c_str(), "user.origin", "mine", 4, 0) == 0;
    ASSERT_TRUE(write(path));
    EXPECT_EQ(Attribute(path, kAcl), acl);
    if (userAttribute) {
      EXPECT_EQ(Attribute(path, "user.origin"), "mine");
    }
    EXPECT_EQ(Stat(path).st_mode & 07777, 0640u);
    EXPECT_EQ(*files::ReadAll(path, 10), (Bytes{'n', 'e', 'w'}));
  }

  // A folder whose default ACL would open new files to user 2003.
  const std::string plain = dir.file("save01.dat");
  std::ofstream(plain) << "old";
  ASSERT_EQ(::chmod(plain.c_str(), 0600), 0);
  ASSERT_EQ(::setxattr(dir.path().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0),
            0);
  ASSERT_TRUE(WriteWhole(plain));
  EXPECT_EQ(Attribute(plain, kAcl), std::nullopt);
  EXPECT_EQ(Stat(plain).st_mode & 07777, 0600u);
}

// A folder anyone may write, as a shared game folder is, that user 65534 can reach.
class SharedFolder {
 public:
  SharedFolder() { ::chmod(dir_.path().c_str(), 0777); }
  std::string file(const std::string& name) const { return dir_.file(name); }

 private:
  test::TempDir dir_{test::TempDir::Under::SystemTemp};
};

// Whether this process may give a file to another user.
bool CanGiveAway(const std::string& file) {
  struct stat st = Stat(file);
  if (::chown(file.c_str(), test::kNobody, test::kNobody) != 0) return false;
  return ::chown(file.c_str(), st.st_uid, st.st_gid) == 0;
}

// Another user's file in a shared folder is never taken over by a user who cannot give the
// new file its owner: the old file stays.
TEST(RewriteKeeps, AFileOfAnotherUserIsNotTakenOver) {
  if (!test::CanDropPrivileges()) GTEST_SKIP() << "needs to act as a second user";
  const SharedFolder game;
  const std::string others = game.file("save03.dat");
  for (const Writer write : kWriters) {
    std::ofstream(others) << "old";
    ASSERT_EQ(::chmod(others.c_str(), 0666), 0);
    const uid_t owner = Stat(others).st_uid;
    EXPECT_EQ(test::RunAsNobody([&] { return write(others) ? 1 : 0; }), 0);
    EXPECT_EQ(*files::ReadAll(others, 10), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(Stat(others).st_uid, owner);
  }
}

// A writer that may give files away keeps the old file's owner and group.
TEST(RewriteKeeps, TheOwnerWhereTheWriterMayGiveIt) {
  test::TempDir dir;
  const std::string others = dir.file("save03.dat");
  std::ofstream(others) << "old";
  if (!CanGiveAway(others)) GTEST_SKIP() << "this user may not give a file to another";
  for (const Writer write : kWriters) {
    std::filesystem::remove(others);
    std::ofstream(others) << "old";
    ASSERT_EQ(::chmod(others.c_str(), 0666), 0);
    ASSERT_EQ(::chown(others.c_str(), test::kNobody, test::kNobody), 0);
    ASSERT_TRUE(write(others));
    EXPECT_EQ(Stat(others).st_uid, test::kNobody);
    EXPECT_EQ(Stat(others).st_gid, test::kNobody);
    EXPECT_EQ(*files::ReadAll(others, 10), (Bytes{'n', 'e', 'w'}));
  }
}

// While the new text is written, no one the old file kept out may read it: the temporary file
// opens to its writer alone until it takes the old file's mode. A new file keeps the usual mode.
TEST(RewriteKeeps, TheNewTextIsPrivateWhileItIsWritten) {
  test::TempDir dir;
  const std::string path = dir.file("save01.dat"), fresh = dir.file("save02.dat");
  std::ofstream(path) << "old";
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  const uint8_t text[] = {'n', 'e', 'w'};
  files::AtomicFileWriter writer(path);
  ASSERT_TRUE(writer.Append(text, 3));
  EXPECT_EQ(Stat(files::TempNameFor(path, ::getpid())).st_mode & 077, 0u);
  ASSERT_TRUE(writer.Commit());
  EXPECT_EQ(Stat(path).st_mode & 07777, 0644u);

  const mode_t mask = ::umask(022);
  ::umask(mask);
  ASSERT_TRUE(files::WriteAtomic(fresh, Bytes{'n'}));
  EXPECT_EQ(Stat(fresh).st_mode & 07777, 0644u & ~mask);
}

// A copy (a backup) is the writer's own, but a group it cannot keep does not come to read it.
TEST(RewriteKeeps, ACopyOpensToNoGroupTheOriginalDidNot) {
  if (!test::CanDropPrivileges()) GTEST_SKIP() << "needs to act as a second user";
  const SharedFolder game;
  const std::string source = game.file("main.S"), copy = game.file("main.BK1");
  std::ofstream(source) << "old";
  ASSERT_EQ(::chown(source.c_str(), static_cast<uid_t>(-1), 3001), 0);
  ASSERT_EQ(::chmod(source.c_str(), 0664), 0);
  const Bytes text{'o', 'l', 'd'};
  EXPECT_EQ(test::RunAsNobody([&] {
              return files::WriteAtomicLike(copy, source, files::Ownership::Copy, text.data(),
                                            text.size()) == files::WriteResult::Written
                         ? 1
                         : 0;
            }),
            1);
  EXPECT_EQ(Stat(copy).st_uid, test::kNobody);
  EXPECT_EQ(Stat(copy).st_gid, test::kNobody);
  EXPECT_EQ(Stat(copy).st_mode & 07777, 0604u);
}

}  // namespace
}  // namespace qrl
