/*
 * Launches programs with posix_spawn and hands web addresses to the desktop through the same path.
 * Each start first collects ended children, then checks the program, and returns without waiting;
 * exit statuses are not kept.
 */
#include "platform/Shell.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qrl {
namespace {

// Ties the init and destroy calls together, so the early return in start releases the actions too.
struct FileActions {
  posix_spawn_file_actions_t actions;
  FileActions() { posix_spawn_file_actions_init(&actions); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

// Children we start run on their own; collect the ones that have ended so they do not
// linger as zombies while we run.
void ReapEndedChildren() {
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

}  // namespace

bool IsWebUrl(std::string_view url) {
  const auto hasPrefix = [&](std::string_view p) {
    return url.size() > p.size() && strncasecmp(url.data(), p.data(), p.size()) == 0;
  };
  if (!hasPrefix("http://") && !hasPrefix("https://")) return false;
  for (const unsigned char c : url) {
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool PosixShell::start(const std::string& program, const std::vector<std::string>& args,
                       const std::string& workFolder) {
  ReapEndedChildren();
  if (program.empty() || program.front() != '/') return false;
  if (::access(program.c_str(), X_OK) != 0) return false;
  FileActions fa;
  if (!workFolder.empty() &&
      posix_spawn_file_actions_addchdir_np(&fa.actions, workFolder.c_str()) != 0) {
    return false;
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  // The pointers borrow the caller's strings, which outlive the spawn call.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawn(&pid, program.c_str(), &fa.actions, nullptr, argv.data(), environ) == 0;
}

bool PosixShell::openUrl(std::string_view url) {
  if (!IsWebUrl(url)) return false;
  return start("/usr/bin/xdg-open", {std::string(url)}, {});
}

}  // namespace qrl
