/*
 * Lists fontconfig's outline fonts tagged as Japanese, turns each returned pattern into a display
 * name with its full name list, and merges them by display name.
 */
#include "platform/FontList.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

namespace qrl {
namespace {

struct FcDeleter {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
  void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
template <typename T>
using FcPtr = std::unique_ptr<T, FcDeleter>;

// Copies the text, since fontconfig's string belongs to the pattern and goes with it.
std::string Text(const FcChar8* s) {
  return reinterpret_cast<const char*>(s);
}

// Names and their languages are parallel lists: index i of one belongs to index i of the other.
// With languages "en", "ja", the second name becomes the display name.
FontFamily FamilyOf(FcPattern* font) {
  FontFamily family;
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    family.names.push_back(Text(name));
    FcChar8* lang = nullptr;
    if (family.name.empty() && FcPatternGetString(font, FC_FAMILYLANG, i, &lang) == FcResultMatch &&
        Text(lang) == "ja") {
      family.name = Text(name);
    }
  }
  if (family.name.empty() && !family.names.empty()) family.name = family.names.front();
  return family;
}

}  // namespace

std::vector<FontFamily> JapaneseFontFamilies() {
  // A configuration of our own, freed with the list (the library's default one never is).
  FcPtr<FcConfig> config(FcInitLoadConfigAndFonts());
  if (!config) return {};
  FcPtr<FcPattern> pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  // Listed patterns carry only the properties named here, and FamilyOf reads both.
  FcPtr<FcObjectSet> objects(FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr));
  FcPtr<FcFontSet> fonts(FcFontList(config.get(), pattern.get(), objects.get()));
  std::vector<FontFamily> families;
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    FontFamily family = FamilyOf(fonts->fonts[i]);
    if (family.name.empty()) continue;
    // Patterns with different name lists can share a display name; the first keeps its list, later
    // ones are dropped.
    const bool known = std::any_of(families.begin(), families.end(),
                                   [&](const FontFamily& f) { return f.name == family.name; });
    if (!known) families.push_back(std::move(family));
  }
  // Compares UTF-8 bytes, so Latin names precede kana and kanji.
  std::sort(families.begin(), families.end(),
            [](const FontFamily& a, const FontFamily& b) { return a.name < b.name; });
  return families;
}

}  // namespace qrl
