#pragma once
// Fakes of every platform interface, and an engine built on them in a temporary game folder.
#include <functional>
#include <memory>
#include <utility>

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

// Hands every presented picture to a function.
struct PresentHook final : Presenter {
  std::function<void(const Bitmap&)> onPresent;
  void Present(const Bitmap& picture, const Rect& /*area*/) override {
    if (onPresent) onPresent(picture);
  }
};

// An engine whose game folder is empty until the test fills it.
struct TestEngine : TestPlatform {
  PresentHook presents;
  std::unique_ptr<Engine> engine = std::make_unique<Engine>(platform);
  Engine& e = *engine;

  // Sees every picture the engine presents from now on.
  void OnPresent(std::function<void(const Bitmap&)> see) {
    presents.onPresent = std::move(see);
    e.PB.SetPresenter(&presents);
  }
};

}  // namespace qrl::test
