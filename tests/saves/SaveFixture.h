#pragma once
// An engine with a main script of numbered lines and a state in which every saved field holds a
// value of its own.
#include <cstring>
#include <filesystem>

#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/Choices.h"
#include "engine/script/Commands.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "screens/PageHistory.h"
#include "screens/SaveFormats.h"
#include "screens/Screens.h"
#include "stage/MessageWindow.h"
#include "stage/Scene.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"
#include "tests/script/CommandFixture.h"

namespace qrl::test {

struct SaveFixture : CommandFixture {
  SaveFixture() {
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i) lines.push_back("line " + std::to_string(i));
    Start(lines);
    e.archives.LoadedScriptName = "main";
    for (size_t i = 0; i < 3; ++i) {
      e.settings.PlayerNames[i] = "name" + std::to_string(i);
      e.config.DefaultPlayerNames[i] = "name" + std::to_string(i);
      s.ScriptStrings[i] = e.settings.PlayerNames[i];
    }
  }

  // The slot file the state would give now (a fixed clock: equal states give equal bytes).
  Bytes Snap() { return savefmt::BuildSlotFile(e, TimeOfDay{2026, 3, 4, 5, 6, 7, 0}); }
  // The same without the thumbnail, which is taken from the screen that a load composes anew.
  Bytes SnapState() {
    Bytes b = Snap();
    std::fill(b.begin() + savefmt::kThumbnail, b.end(), 0);
    return b;
  }

  std::string SlotFile(int slot) {
    char name[32];
    std::snprintf(name, sizeof name, "/save/save%02d.dat", slot);
    return e.platform.gameFolder + name;
  }

  // Every field of the slot file set to a value of its own.
  void SetEveryField() {
    auto& v = s.vars;
    for (int n = 0; n < 1000; ++n) v.V(n) = n * 7 + 1;
    for (int n = 0; n < 200; ++n) v.S(n) = n + 100;
    v.S(SysVar::BgmPlaying) = 0;          // no music: the music stubs do not set it back
    v.S(SysVar::SaveResumePosition) = 0;  // loading the script clears it
    v.S(SysVar::TransitionSpeed) = 0;     // the reload's transition uses up the transition speed
    v.S(SysVar::WaitCutByClick) = 0;      // and clears the cut-by-click mark
    v.S(SysVar::AutoLevel) = 0;
    v.S(SysVar::SkipButton) = 0;
    v.S(SysVar::PlayerNamesChanged) = 0;
    v.S(SysVar::PageProvisional) = 0;
    v.S(SysVar::ChoiceRecordMode) = 1;
    v.S(SysVar::ChoiceRecordCount) = 5;
    v.S(SysVar::ChoiceReplayIndex) = 2;
    v.S(SysVar::OverlayShown) = 0;
    s.FlagBitsF.Set(3);
    s.FlagBitsF.Set(1000);
    s.FlagBitsT.Set(9999);
    s.ReadMarks.Set(12345);
    for (int i = 0; i < 5; ++i)
      s.choices.ChoiceRecord[static_cast<size_t>(i)] = static_cast<uint8_t>(i + 1);
    s.interpreter.CallDepth = 2;
    for (int i = 0; i < 9; ++i) {
      s.interpreter.CallStackReturns[static_cast<size_t>(i)] = 11 * (i + 1);
      s.interpreter.CallStackNames[static_cast<size_t>(i)] = "caller" + std::to_string(i);
    }
    e.stage.messageWindow.SetWindowShown(true);
    s.interpreter.TextWaitTicks = 7;
    s.interpreter.CharDelay = 3;
    e.run.WaitFor(WaitKind::ClickInPage);
    e.stage.scene.TransitionDeferred = 1;
    s.messagePage.TextCursorColumn = 12;
    s.messagePage.TextCursorRow = 3;
    s.messagePage.WideText = 1;
    s.messagePage.TextColorCode = 4;
    s.messagePage.BacklogText.Append("first line");
    s.messagePage.BacklogText.Commit();
    s.messagePage.BacklogText.Append(J("いま"));
    e.run.ResumeInterpreter();
    s.interpreter.FetchNextLine = 0;
    s.interpreter.LineStart = static_cast<int32_t>(After(40));
    e.archives.ScriptText.position = After(41);
    s.interpreter.LineReadIndex = 5;
    std::strcpy(s.interpreter.LineBuffer.data(), "line 41");
    s.NovelMode() = 1;
    s.messagePage.TextGridEmpty = 0;
    s.interpreter.ScriptName = "main";
    e.stage.scene.BackgroundName = "bg_hill";
    e.stage.scene.SpriteListText = std::string(40, 'A');
    e.stage.scene.OverlayName = "ovr1";
    s.commands.RecScriptName = "recorded";
    e.sound.LoopSeName = "";
    s.interpreter.LastVoiceName = "v001";
    s.messagePage.SpeakerName = J("葵");
    for (size_t i = 0; i < 10; ++i)
      s.ScriptStrings[i] = i < 3 ? e.settings.PlayerNames[i] : "string" + std::to_string(i);
    s.messagePage.TextGrid.Put(1, 2, 'x', 3);
    s.messagePage.TextGrid.Put(19, 99, 'y', 5);
    e.stage.SceneImage.fill({10, 20, 30});
    for (int page = 0; page < 57; ++page) {
      s.messagePage.TextGrid.Put(0, 0, static_cast<char>('a' + page % 26), 1);
      v.S(SysVar::SpriteLayoutX) = page;
      s.interpreter.PageVoiceNames = "voice" + std::to_string(page) + " ";
      e.screens.pageHistory.PushPageHistory();
    }
  }

  // Another state everywhere the slot reaches.
  void Scramble() {
    for (int n = 0; n < 1000; ++n) s.vars.V(n) = -1;
    for (int n = 0; n < 200; ++n) s.vars.S(n) = 0;
    s.FlagBitsF.ClearAll();
    s.FlagBitsT.ClearAll();
    s.choices.ChoiceRecord.fill(9);
    s.interpreter.CallDepth = 0;
    s.interpreter.CallStackNames = {};
    s.messagePage.BacklogText.Clear();
    s.messagePage.TextGrid.Clear();
    s.interpreter.LineBuffer.fill(0);
    s.interpreter.ScriptName = "other";
    e.archives.LoadedScriptName = "other";
    e.stage.scene.BackgroundName.clear();
    e.stage.scene.SpriteListText.clear();
    e.stage.scene.OverlayName.clear();
    s.messagePage.SpeakerName.clear();
    for (size_t i = 3; i < 10; ++i) s.ScriptStrings[i].clear();
    e.screens.pageHistory.Pages = {};
    e.screens.pageHistory.PageHistoryCount = 0;
    s.messagePage.TextCursorColumn = s.messagePage.TextCursorRow = 0;
    e.archives.ScriptText.position = 0;
    e.run.BeginSelection(SelectMode::TextChoice);
    e.run.SkippingOn();
  }
};

}  // namespace qrl::test
