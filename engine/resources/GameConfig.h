#pragma once
// TGameConfig: everything the game definition script "_config" sets. Unset values are 0 or empty.
#include <array>
#include <cstdint>
#include <string>

namespace qrl {

class Engine;

struct TGameConfig {
  // Indexes 51..111 are used (see the key table of the reader); 87 and 89 are texts, kept below.
  std::array<int32_t, 112> LayoutValues{};
  std::string FontName;  // FONT_NAME [87]
  std::string Gaiji;     // GAIJI [89]

  std::string RegistrySection;  // GAME_ID
  std::string MakerName;        // MAKER
  std::string RegistryKeyPath;  // MAKER_REG
  std::string GameTitle;        // TITLE
  std::array<std::string, 4> DefaultPlayerNames;

  // Filled by the reader of "_config"; the remaining members (speakers, settings-screen and
  // backlog layouts, quick buttons, prompt panel) are added with it.
};

// Reads "_config" into engine.config.
void ParseConfigScript(Engine& engine);

}  // namespace qrl
