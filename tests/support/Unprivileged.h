#pragma once
// Permission cases as an ordinary user sees them: the tests run as root, to whom every file
// permission check passes, so a refusal is shown from a child process that became user 65534.
#include <functional>
#include <string>

namespace qrl::test {

inline constexpr unsigned kNobody = 65534;

// True when this process may become another user (it runs as root).
[[nodiscard]] bool CanDropPrivileges();

// Runs `run` in a child process as user and group 65534 and returns what it returned (0..255);
// -1 when the child could not become that user or did not end normally.
[[nodiscard]] int RunAsNobody(const std::function<int()>& run);

// Makes `folder` (and the folders above it up to `top`) reachable by others and gives
// `folder` to user 65534.
void GiveToNobody(const std::string& top, const std::string& folder);

}  // namespace qrl::test
