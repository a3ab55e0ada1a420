#include "platform/GlyphSource.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/Files.h"
#include "platform/TextCodec.h"

namespace qrl {
namespace {

struct FtLibraryDeleter {
  void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FtFaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct FcConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct FcPatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
// A font file read with file reads. FreeType keeps the tables it needs and reads each outline
// when asked; a mapped file would keep every page ever touched resident, with its neighbours.
class FontFile {
 public:
  // The font configuration may name anything; only a regular file is read, and opening never
  // waits on a FIFO.
  explicit FontFile(const std::string& path) : file_(files::OpenForReading(path)) {
    if (!file_ || file_.size() == 0) return;
    stream_.size = static_cast<unsigned long>(file_.size());
    stream_.descriptor.value = file_.fd();
    stream_.read = Read;
  }
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;
  bool ok() const { return stream_.read != nullptr; }
  FT_Stream stream() { return &stream_; }

 private:
  // A count of 0 is a seek: 0 for success.
  static unsigned long Read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                            unsigned long count) {
    if (count == 0) return offset <= stream->size ? 0 : 1;
    unsigned long done = 0;
    while (done < count) {
      const ssize_t n = ::pread(static_cast<int>(stream->descriptor.value), buffer + done,
                                count - done, static_cast<off_t>(offset + done));
      if (n <= 0) break;
      done += static_cast<unsigned long>(n);
    }
    return done;
  }

  files::FileHandle file_;
  FT_StreamRec stream_{};
};

using FtLibraryPtr = std::unique_ptr<FT_LibraryRec_, FtLibraryDeleter>;
using FtFacePtr = std::unique_ptr<FT_FaceRec_, FtFaceDeleter>;
using FcConfigPtr = std::unique_ptr<FcConfig, FcConfigDeleter>;
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;

// The face that stands in for an unknown one; any Japanese face comes after it.
constexpr const char* kDefaultFamily = "IPAGothic";
// A face without this character (あ) cannot draw the engine's text.
constexpr FcChar32 kJapaneseProbe = 0x3042;

struct FaceLocation {
  std::string file;
  int index = 0;
  auto operator<=>(const FaceLocation&) const = default;
};

// Asks fontconfig for a scalable face of the family (any family when empty) that has
// Japanese glyphs.
std::optional<FaceLocation> MatchJapaneseFace(FcConfig* config, const std::string& familyUtf8) {
  FcPatternPtr pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  if (!familyUtf8.empty()) {
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(familyUtf8.c_str()));
  }
  // Without the language an unknown Japanese family name falls back to a Latin face.
  FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  FcPatternPtr match(FcFontMatch(config, pattern.get(), &result));
  if (!match) return std::nullopt;
  FcChar8* file = nullptr;
  FcCharSet* charset = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch ||
      FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &charset) != FcResultMatch ||
      !FcCharSetHasChar(charset, kJapaneseProbe)) {
    return std::nullopt;
  }
  FaceLocation location{reinterpret_cast<const char*>(file), 0};
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &location.index);
  return location;
}

// The Unicode character of a CP932 code, or 0 when the code is not a character.
char32_t CodeToUnicode(uint32_t code) {
  std::string bytes;
  if (code > 0xFF) {
    if (code > 0xFFFF || !IsLeadByte(static_cast<unsigned char>(code >> 8))) return 0;
    bytes.push_back(static_cast<char>(code >> 8));
  } else if (IsLeadByte(static_cast<unsigned char>(code))) {
    return 0;
  }
  bytes.push_back(static_cast<char>(code & 0xFF));
  const std::string utf8 = Cp932ToUtf8(bytes);
  if (utf8.empty() || (utf8 == "?" && bytes != "?")) return 0;
  // One UTF-8 sequence to one code point.
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  if (s[0] < 0x80) return n == 1 ? s[0] : 0;
  const size_t len = s[0] >= 0xF0 ? 4 : s[0] >= 0xE0 ? 3 : 2;
  if (n != len) return 0;
  char32_t cp = s[0] & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) cp = (cp << 6) | (s[i] & 0x3F);
  return cp;
}

}  // namespace

void LoadFontConfiguration() {
  // A failure here is met again, and handled, where the configuration is used.
  (void)FcInit();
}

struct FreeTypeGlyphSource::Impl {
  FtLibraryPtr library;
  FcConfigPtr config;
  // The face is closed before its file.
  struct OpenedFace {
    std::unique_ptr<FontFile> file;
    FtFacePtr face;
  };
  std::map<FaceLocation, OpenedFace> faces;
  std::map<std::string, FT_Face> faceByName;  // nullptr: nothing could be opened
  std::map<std::string, std::string> fileByName;
  std::unordered_map<uint32_t, char32_t> unicodeOf;

  // The last outline rendered: a size query and the fetch that follows render once.
  struct Rendered {
    FontSpec font;
    uint32_t code = 0;
    int32_t result = kError;
    GlyphMetrics metrics;
    std::vector<uint8_t> levels;
  };
  std::optional<Rendered> last;

  Impl() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) == 0) library.reset(lib);
  }

  FT_Face OpenFace(const FaceLocation& location) {
    auto it = faces.find(location);
    if (it != faces.end()) return it->second.face.get();
    if (!library) return nullptr;
    auto file = std::make_unique<FontFile>(location.file);
    if (!file->ok()) return nullptr;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = file->stream();
    FT_Face face = nullptr;
    if (FT_Open_Face(library.get(), &args, location.index, &face) != 0) return nullptr;
    OpenedFace& opened = faces[location];
    opened.file = std::move(file);
    opened.face.reset(face);
    return face;
  }

  FT_Face FaceFor(const std::string& name) {
    auto it = faceByName.find(name);
    if (it != faceByName.end()) return it->second;
    if (!config) config.reset(FcInitLoadConfigAndFonts());
    FT_Face face = nullptr;
    if (config) {
      std::optional<FaceLocation> location;
      if (!name.empty()) location = MatchJapaneseFace(config.get(), Cp932ToUtf8(name));
      if (!location) location = MatchJapaneseFace(config.get(), kDefaultFamily);
      if (!location) location = MatchJapaneseFace(config.get(), "");
      if (location) {
        face = OpenFace(*location);
        if (face) fileByName[name] = location->file;
      }
    }
    faceByName[name] = face;
    return face;
  }

  // Face at the font's pixel size, or nullptr.
  FT_Face SizedFace(const FontSpec& font) {
    FT_Face face = FaceFor(font.face);
    if (!face) return nullptr;
    const int px = std::clamp(PointsToPixels(font.size), 1, 1000);
    if (face->size->metrics.y_ppem != px &&
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) {
      return nullptr;
    }
    return face;
  }

  // Loads the glyph as an outline with the given hinting, thickened for a bold font, and
  // renders it into the face's slot; `extra` is the width bold added, `outlined` whether the
  // outline has any contour (a blank has none).
  static bool LoadAndRender(FT_Face face, FT_UInt index, FT_Int32 hinting, bool bold, FT_Pos& extra,
                            bool& outlined) {
    extra = 0;
    if (FT_Load_Glyph(face, index, hinting | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    outlined = slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_contours > 0;
    if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      // The face has no bold style of its own: thicken the outline as GDI does.
      extra = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
      FT_Outline_Embolden(&slot->outline, extra);
    }
    return FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0;
  }

  char32_t Unicode(uint32_t code) {
    auto it = unicodeOf.find(code);
    if (it != unicodeOf.end()) return it->second;
    return unicodeOf[code] = CodeToUnicode(code);
  }

  void Render(Rendered& out) {
    out.result = kError;
    out.metrics = {};
    out.levels.clear();
    const char32_t cp = Unicode(out.code);
    FT_Face face = cp ? SizedFace(out.font) : nullptr;
    if (!face) return;
    // A character the face lacks draws nothing rather than the face's missing-glyph box.
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    if (index == 0) return;
    FT_Pos extra = 0;
    // The face's hinting can snap a thin stroke lying on a pixel boundary (the low line at
    // some sizes) to no height at all; a glyph with an outline is then rendered again with
    // lighter hinting, so every character that has ink shows it.
    constexpr FT_Int32 kHintings[] = {FT_LOAD_DEFAULT, FT_LOAD_TARGET_LIGHT, FT_LOAD_NO_HINTING};
    for (const FT_Int32 hinting : kHintings) {
      bool outlined = false;
      if (!LoadAndRender(face, index, hinting, out.font.bold, extra, outlined)) return;
      if (!outlined || (face->glyph->bitmap.width > 0 && face->glyph->bitmap.rows > 0)) break;
    }
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int w = static_cast<int>(bitmap.width);
    const int h = static_cast<int>(bitmap.rows);
    out.metrics.cellIncX = static_cast<int>((slot->advance.x + extra + 32) >> 6);
    if (w == 0 || h == 0) {
      out.result = 0;
      return;
    }
    out.metrics.blackBoxX = w;
    out.metrics.blackBoxY = h;
    out.metrics.originX = slot->bitmap_left;
    out.metrics.originY = slot->bitmap_top;
    const size_t rowBytes = OutlineRowBytes(w);
    out.levels.assign(rowBytes * static_cast<size_t>(h), 0);
    for (int r = 0; r < h; ++r) {
      const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
      uint8_t* dst = out.levels.data() + rowBytes * static_cast<size_t>(r);
      for (int c = 0; c < w; ++c) dst[c] = static_cast<uint8_t>((src[c] * 64 + 127) / 255);
    }
    out.result = static_cast<int32_t>(out.levels.size());
  }
};

FreeTypeGlyphSource::FreeTypeGlyphSource() : impl_(std::make_unique<Impl>()) {}
FreeTypeGlyphSource::~FreeTypeGlyphSource() = default;

int32_t FreeTypeGlyphSource::GetGlyphOutline(const FontSpec& font, uint32_t code,
                                             GlyphMetrics& metrics, uint8_t* buffer,
                                             size_t bufferSize) {
  auto& last = impl_->last;
  if (!last || last->code != code || !(last->font == font)) {
    if (!last) last = Impl::Rendered{};
    last->font = font;
    last->code = code;
    impl_->Render(*last);
  }
  metrics = last->metrics;
  if (last->result <= 0 || buffer == nullptr || bufferSize == 0) return last->result;
  if (bufferSize < last->levels.size()) return kError;
  std::memcpy(buffer, last->levels.data(), last->levels.size());
  return last->result;
}

TextMetrics FreeTypeGlyphSource::GetTextMetrics(const FontSpec& font) {
  TextMetrics tm;
  FT_Face face = impl_->SizedFace(font);
  if (!face) return tm;
  const FT_Size_Metrics& sm = face->size->metrics;
  const long ppem = sm.y_ppem;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && face->units_per_EM > 0) {
    // The Windows ascent and descent, as GDI reports them for TrueType faces.
    const long em = face->units_per_EM;
    tm.ascent = static_cast<int>((os2->usWinAscent * ppem + em / 2) / em);
    tm.descent = static_cast<int>((os2->usWinDescent * ppem + em / 2) / em);
    tm.aveCharWidth = static_cast<int>((os2->xAvgCharWidth * ppem + em / 2) / em);
  } else {
    tm.ascent = static_cast<int>((sm.ascender + 63) >> 6);
    tm.descent = static_cast<int>((-sm.descender + 63) >> 6);
    tm.aveCharWidth = static_cast<int>((sm.max_advance + 63) >> 6) / 2;
  }
  tm.height = tm.ascent + tm.descent;
  tm.maxCharWidth = static_cast<int>((sm.max_advance + 63) >> 6);
  return tm;
}

std::string FreeTypeGlyphSource::FaceFile(const FontSpec& font) {
  impl_->FaceFor(font.face);
  auto it = impl_->fileByName.find(font.face);
  return it == impl_->fileByName.end() ? std::string() : it->second;
}

// ---- Fake ----

}  // namespace qrl
