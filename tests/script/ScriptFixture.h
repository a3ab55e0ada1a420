#pragma once
// An engine with a small page layout and a main script filled straight from lines of text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/run/RunState.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "stage/MessageWindow.h"
#include "stage/Stage.h"
#include "tests/support/TestPlatform.h"

namespace qrl::test {

// UTF-8 test text to the engine's CP932.
inline std::string J(const std::string& utf8) {
  return Utf8ToCp932(utf8);
}

struct ScriptFixture : ::testing::Test {
  TestEngine t;
  Engine& e = t.e;
  ScriptRuntime& s = e.script;

  ScriptFixture() {
    auto& v = e.config.LayoutValues;
    v[lv::MOJI_MAX_X] = 10;
    v[lv::MOJI_MAX2_X] = 10;
    v[lv::TX_PITCH_X] = 12;
    v[lv::TX_PITCH_Y] = 26;
    v[lv::TX2_PITCH_X] = 12;
    v[lv::TX2_PITCH_Y] = 26;
    v[lv::SPD_MAX] = 5;
    e.stage.messageWindow.SetWindowShown(true);
    e.run.ResumeInterpreter();
  }

  // Lines of CP932 text, each ended by a NUL, as the script loader leaves them.
  void Load(const std::vector<std::string>& lines) {
    TScriptBuffer& b = e.archives.ScriptText;
    std::fill(b.text.begin(), b.text.end(), '\0');
    uint32_t n = 0;
    for (const std::string& line : lines) {
      std::copy(line.begin(), line.end(), b.text.begin() + n);
      n += static_cast<uint32_t>(line.size()) + 1;
    }
    b.length = n;
    b.position = 0;
    s.interpreter.FetchNextLine = 1;
  }

  void Run(int calls = 1) {
    for (int i = 0; i < calls; ++i) s.interpreter.RunScript();
  }

  // A row of the page with empty cells as blanks and trailing blanks dropped.
  std::string Row(int row) const {
    std::string text(s.messagePage.TextGrid.chars[row].data(), TTextGrid::kColumns);
    for (char& c : text)
      if (c == '\0') c = ' ';
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

}  // namespace qrl::test
