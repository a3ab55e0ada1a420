#include "platform/InstanceGuard.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Files.h"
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
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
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

// Two real engine processes: the second ends at once with exit code 1.
TEST(InstanceGuard, SecondEngineProcessEndsWithExitCodeOne) {
  const char* bin = std::getenv("QRL_BIN_DIR");
  if (!bin || !files::Exists(std::string(bin) + "/qrl")) GTEST_SKIP() << "engine program not built";
  test::TempDir dir;
  const std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir.path(), "QT_QPA_PLATFORM=offscreen",
                                        "XDG_CONFIG_HOME=" + dir.path(), "SDL_AUDIODRIVER=dummy"};
  const std::string program = std::string(bin) + "/qrl";
  const pid_t first = Spawn(program, env);
  ASSERT_GT(first, 0);
  // Wait until the first process holds the lock (it takes it before anything else).
  bool held = false;
  for (int i = 0; i < 500 && !held; ++i) {
    InstanceGuard probe("DUVEREDUZEDI", dir.path());
    held = !probe.acquired();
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
