/*
 * Holds the rules for the three player names. IsValidPlayerName decides what counts as a name, and
 * AcceptPlayerNames applies it to the edited texts. An accepted name goes both to the script's
 * strings, where PlayerNamesInUse reads it back, and to the user settings, which are written out
 * under kNameValues once no edit has failed.
 */
#include "screens/NameEntry.h"

#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "screens/Screens.h"
#include "stage/sound/Sound.h"

namespace qrl {
namespace {

constexpr size_t kMaxNameBytes = 12;
constexpr const char* kNameValues[3] = {"PlayerName", "PlayerName2", "PlayerName3"};

}  // namespace

bool IsValidPlayerName(std::string_view cp932) {
  if (cp932.empty() || cp932.size() > kMaxNameBytes) return false;
  // Steps over whole two-byte characters, so an odd length fails at its last byte, and so does a
  // single-byte letter in a lead position.
  for (size_t i = 0; i < cp932.size(); i += 2) {
    // A lead byte without its second byte is a cut character, not a name.
    if (!IsLeadByte(static_cast<unsigned char>(cp932[i])) || i + 1 >= cp932.size()) return false;
    if (cp932[i + 1] == '\0') return false;
  }
  return true;
}

std::array<std::string, 3> PlayerNamesInUse(const Engine& engine) {
  std::array<std::string, 3> names;
  for (size_t i = 0; i < 3; ++i) names[i] = engine.script.ScriptStrings[i].str();
  return names;
}

std::array<std::string, 3> DefaultPlayerNameTexts(const Engine& engine) {
  std::array<std::string, 3> names;
  for (size_t i = 0; i < 3; ++i) names[i] = engine.config.DefaultPlayerNames[i];
  return names;
}

bool AcceptPlayerNames(Engine& engine, std::array<std::string, 3>& edits) {
  auto& strings = engine.script.ScriptStrings;
  auto& names = engine.settings.PlayerNames;
  for (size_t i = 0; i < 3; ++i) {
    if (engine.config.DefaultPlayerNames[i].empty()) continue;
    if (!IsValidPlayerName(edits[i])) {
      edits[i] = strings[i].str();
      return false;
    }
    names[i] = edits[i];
    strings[i] = edits[i];
  }
  // Reached after the whole loop has passed, so a rejected edit leaves the stored settings as they
  // were. A skipped name is written too, with the value the settings already held.
  for (size_t i = 0; i < 3; ++i) WriteSettingText(engine, kNameValues[i], names[i]);
  return true;
}

void NameEntry::ShowNameDialog() {
  const Sound::ActiveFormScope focused(engine_.sound, ActiveForm::Other);
  engine_.window->ShowNameDialog();
}

}  // namespace qrl
