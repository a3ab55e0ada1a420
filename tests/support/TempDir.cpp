/*
 * Creates a uniquely named folder on construction and deletes its whole tree on destruction.
 */
#include "tests/support/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace qrl::test {

TempDir::TempDir(Under under) {
  std::string base = std::filesystem::temp_directory_path().string();
  if (const char* t = std::getenv("QRL_TEST_TMP"); t && under == Under::TestFolder) {
    std::filesystem::create_directories(t);
    base = t;
  }
  std::string pattern = base + "/qrltest-XXXXXX";
  // mkdtemp fills in the X's in place, so `pattern` then holds the real path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code, a failed removal is ignored rather than thrown from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace qrl::test
