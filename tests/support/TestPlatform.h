#pragma once
// Fakes of every platform interface, and an engine built on them in a temporary game folder.
#include <memory>

#include "engine/Engine.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

namespace qrl::test {

struct TestPlatformBase {
  TempDir dir;
};

struct TestPlatform : TestPlatformBase, FakePlatform {
  TestPlatform();
};

// An engine whose game folder is empty until the test fills it.
struct TestEngine : TestPlatform {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>(platform);
  Engine& e = *engine;
};

}  // namespace qrl::test
