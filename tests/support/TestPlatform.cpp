/*
 * Roots the fakes in a temporary folder, whose base class is constructed before FakePlatform.
 */
#include "tests/support/TestPlatform.h"

#include <filesystem>

namespace qrl::test {

TestPlatform::TestPlatform() : FakePlatform(dir.file("game"), dir.file("config/registry.ini")) {
  std::filesystem::create_directories(platform.gameFolder);
}

}  // namespace qrl::test
