#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/InstanceGuard.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace qrl {
namespace {

TEST(InstanceGuard, SecondHolderIsRefusedUntilTheFirstGoes) {
  test::TempDir dir;
  {
    InstanceGuard first("GUARD", dir.path());
    ASSERT_TRUE(first.acquired());
    InstanceGuard second("GUARD", dir.path());
    EXPECT_FALSE(second.acquired());
    InstanceGuard other("OTHER", dir.path());
    EXPECT_TRUE(other.acquired());
  }
  InstanceGuard again("GUARD", dir.path());
  EXPECT_TRUE(again.acquired());
}

pid_t Spawn(const std::string& program, const std::vector<std::string>& env) {
  std::vector<std::string> envStrings;
  auto overridden = [&](std::string_view entry) {
    for (const auto& e : env)
      if (entry.substr(0, entry.find('=')) == std::string_view(e).substr(0, e.find('=')))
        return true;
    return false;
  };
  for (char** e = environ; *e; ++e)
    if (!overridden(*e)) envStrings.emplace_back(*e);
  for (const auto& e : env) envStrings.push_back(e);
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  return pid;
}

bool HoldsFile(pid_t pid, const std::string& path) {
  const std::string fdFolder = "/proc/" + std::to_string(pid) + "/fd";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(fdFolder, ec)) {
    std::error_code linkError;
    if (std::filesystem::read_symlink(entry.path(), linkError) == path) return true;
  }
  return false;
}

// Two real engine processes: the second ends at once with exit code 1.
TEST(InstanceGuard, SecondEngineProcessEndsWithExitCodeOne) {
  const std::string bin = QRL_BIN_DIR;
  if (!files::Exists(bin + "/qrl")) GTEST_SKIP() << "engine program not built";
  test::TempDir dir;
  const std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir.path(),
                                        "QT_QPA_PLATFORM=offscreen",
                                        "XDG_CONFIG_HOME=" + dir.path(), "SDL_AUDIODRIVER=dummy"};
  // A copy of its own: beside the build's installer the engine would hand off to it.
  const std::string program = dir.file("qrl");
  std::filesystem::copy_file(bin + "/qrl", program);
  const pid_t first = Spawn(program, env);
  ASSERT_GT(first, 0);
  // Wait until the first process has the lock file open (it locks it before anything else).
  // Looking at its open files, rather than trying the lock, cannot steal it from a slow start.
  const std::string lockPath = dir.path() + "/DUVEREDUZEDI.lock";
  bool held = false;
  for (int i = 0; i < 500 && !held; ++i) {
    held = HoldsFile(first, lockPath);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, WNOHANG), 0) << "the first engine ended early: " << status;
    if (!held) usleep(10000);
  }
  ASSERT_TRUE(held);
  const pid_t second = Spawn(program, env);
  ASSERT_GT(second, 0);
  int status = 0;
  ASSERT_EQ(waitpid(second, &status, 0), second);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // The first is unaffected: still running.
  EXPECT_EQ(waitpid(first, &status, WNOHANG), 0);
  kill(first, SIGKILL);
  waitpid(first, &status, 0);
}

}  // namespace
}  // namespace qrl
