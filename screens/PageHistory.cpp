// The page history ring: the interpreter pushes each kept page (and the page so far at a
// click wait inside it).
#include "screens/PageHistory.h"

#include <cstring>

#include "engine/Engine.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "stage/Scene.h"
#include "stage/Stage.h"

namespace qrl {

void PageHistory::PushPageHistory() {
  Engine& e = engine_;
  ScriptRuntime& s = e.script;
  TPageHistory& h = Pages;
  // The count is never wrapped itself; the slot is. With 50 pages pushed, the next goes to slot 0
  // and replaces the oldest.
  const auto slot = static_cast<size_t>(HistorySlot(PageHistoryCount));

  for (size_t r = 0; r < TTextGrid::kRows; ++r)
    std::memcpy(h.HistoryText[slot].data() + TTextGrid::kColumns * r,
                s.messagePage.TextGrid.chars[r].data(), TTextGrid::kColumns);
  // ShowHistoryPage splits this at the first comma: the background before it, the sprite list
  // after it. The copy stops at 127 bytes so that a closing zero remains.
  const std::string names = e.stage.scene.BackgroundName + "," + e.stage.scene.SpriteListText;
  auto& field = h.HistorySceneNames[slot];
  field.fill('\0');
  std::memcpy(field.data(), names.data(), Cp932Prefix(names, field.size() - 1));

  h.HistoryOverlayLevel[slot] = s.vars.S(SysVar::OverlayAlpha);
  h.HistoryNovelMode[slot] = s.NovelMode();
  // The page now counts in PageHistoryCount instead. At count 7 with the flag set, a rewind starts
  // at position 7 + 1 - 2 = 6; after this push it is 8 + 0 - 2 = 6 again.
  s.PageProvisional() = 0;
  for (size_t k = 0; k < 10; ++k) {
    h.HistorySpriteX[slot][k] = s.vars.S(SysVar::SpriteLayoutX, static_cast<int>(k));
    h.HistorySpriteY[slot][k] = s.vars.S(SysVar::SpriteLayoutY, static_cast<int>(k));
  }
  auto& voices = h.HistoryVoices[slot];
  voices.fill('\0');
  const std::string_view pageVoices = s.interpreter.PageVoiceNames.view();
  std::memcpy(voices.data(), pageVoices.data(), std::min(pageVoices.size(), voices.size() - 1));
  // Emptied so that the next page collects its own voices.
  s.interpreter.PageVoiceNames.clear();
  ++PageHistoryCount;
}

}  // namespace qrl
