/*
 * Gives each dialog test a fresh engine whose config, settings and script strings hold the same
 * three names, so a change in any one of them shows what a dialog did.
 */
#pragma once
// An engine with a settings key, default names and window colours, for the dialogs' rules.
#include <gtest/gtest.h>

#include <string>

#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "tests/support/TestPlatform.h"

namespace qrl::test {

inline std::string J(const char* utf8) {
  return Utf8ToCp932(utf8);
}

struct DialogFixture : ::testing::Test {
  TestEngine t;
  // Bound to the engine inside t, so t has to stay declared before it.
  Engine& e = t.e;

  DialogFixture() {
    TGameConfig& c = e.config;
    c.RegistryKeyPath = "Software\\QrlTest";
    c.RegistrySection = "dialogs";
    c.DefaultPlayerNames = {J("ゆうと"), J("ゆう"), J("やまだ"), ""};
    c.LayoutValues[lv::TXW_COLOR_R] = 10;
    c.LayoutValues[lv::TXW_COLOR_G] = 20;
    c.LayoutValues[lv::TXW_COLOR_B] = 30;
    c.LayoutValues[lv::TXW_ALPHA] = 200;
    for (size_t i = 0; i < 3; ++i) {
      e.settings.PlayerNames[i] = c.DefaultPlayerNames[i];
      e.script.ScriptStrings[i] = c.DefaultPlayerNames[i];
    }
  }
  // Reads the store and not the settings in memory; no value means nothing was written under that
  // name.
  std::optional<std::string> Stored(const char* name) {
    return t.store.readString(e.config.RegistryKeyPath, e.config.RegistrySection, name);
  }
  void Store(const char* name, int value) { WriteSetting(e, name, value); }
};

}  // namespace qrl::test
