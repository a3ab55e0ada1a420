#pragma once
// The font families of the system that can draw Japanese, as fontconfig lists them.
#include <string>
#include <vector>

namespace qrl {

struct FontFamily {
  std::string name;                // UTF-8: the family's Japanese name where it has one
  std::vector<std::string> names;  // every family name it answers to, in fontconfig's order
};

// Outline families with Japanese coverage (lang=ja), each once, sorted by name.
std::vector<FontFamily> JapaneseFontFamilies();

}  // namespace qrl
