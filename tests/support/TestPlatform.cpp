#include "tests/support/TestPlatform.h"

#include <filesystem>

namespace qrl::test {

TestPlatform::TestPlatform() {
  std::filesystem::create_directories(platform.gameFolder);
}

}  // namespace qrl::test
