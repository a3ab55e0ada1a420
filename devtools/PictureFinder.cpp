/*
 * Searches the archives' picture names for one or two words, draws the hits as a grid of
 * thumbnails and maps pointer positions back to hit names. SearchPictures fills FinderHits and
 * Layout picks the cell size from their count; drawing, MouseMove and HoveredName rely on that
 * layout, so a new hit list needs a new Layout. Saved searches are held as comma-separated
 * records: LoadFilters reads them from the developer ini file, StoreFilter and DeleteFilter change
 * them in memory only, and SaveFilters writes them back.
 */
#include "devtools/PictureFinder.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "devtools/DevTools.h"
#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "platform/TextCodec.h"
#include "stage/Scene.h"
#include "stage/Stage.h"

namespace qrl {

namespace {

// A list stops being scanned once it has brought the hits past this count.
constexpr size_t kHitLimit = 60;
constexpr Bgr kGridGrey{0x80, 0x80, 0x80};

struct GridRow {
  int maxHits, columns, cellWidth, cellHeight;
};
// Rows must ascend by maxHits, since Layout takes the first that fits. The columns of a row fill
// the 960 pixels of width (5 x 192, 12 x 80), and the last row takes every larger count.
constexpr GridRow kGrid[] = {
    {8, 5, 192, 150},
    {24, 8, 120, 100},
    {40, 10, 96, 75},
    {INT32_MAX, 12, 80, 60},
};

std::string FilterKey(int n) {
  char key[24];
  std::snprintf(key, sizeof key, "DBG_FILTER%02d", n);
  return key;
}

// The whole text must be a number: "12x" leaves 12 in value, so the fallback is put back. Empty or
// overflowing text falls back too, while a number out of range is clamped: 900 with a high of 600
// gives 600.
int ParseNumber(const std::string& text, int fallback, int low, int high) {
  int value = fallback;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) value = fallback;
  return std::clamp(value, low, high);
}

}  // namespace

void StretchDraw(Bitmap& dest, Rect cell, const Bitmap& src) {
  if (src.empty() || cell.w <= 0 || cell.h <= 0) return;
  for (int y = std::max(cell.y, 0); y < std::min(cell.y + cell.h, dest.height()); ++y) {
    // Row 10 of a cell 150 high reads row 40 of a picture 600 high. Measuring from cell.y, not
    // from the clipped start, keeps a partly hidden cell from shifting.
    const int sy = static_cast<int>(int64_t{y - cell.y} * src.height() / cell.h);
    for (int x = std::max(cell.x, 0); x < std::min(cell.x + cell.w, dest.width()); ++x) {
      const int sx = static_cast<int>(int64_t{x - cell.x} * src.width() / cell.w);
      dest.setPixel(x, y, src.pixel(sx, sy));
    }
  }
}

bool PictureFinder::IsHit(std::string_view name, std::string_view word, std::string_view second,
                          int mode) {
  const bool hasWord = name.find(word) != std::string_view::npos;
  // Without a second word the mode plays no part; with one, a mode of -1 matches nothing.
  if (second.empty()) return hasWord;
  const bool hasSecond = name.find(second) != std::string_view::npos;
  switch (mode) {
    case And:
      return hasWord && hasSecond;
    case Or:
      return hasWord || hasSecond;
    case Not:
      return hasWord && !hasSecond;
    default:
      return false;
  }
}

void PictureFinder::Layout() {
  for (const GridRow& row : kGrid) {
    if (ThumbnailCount > row.maxHits) continue;
    ThumbnailColumns = row.columns;
    ThumbnailCellWidth = row.cellWidth;
    ThumbnailCellHeight = row.cellHeight;
    return;
  }
}

int PictureFinder::DrawnCount() const {
  // FinderHits may outnumber the cells: 12 columns and 300 / 60 = 5 rows draw 60 of 62 hits.
  const int cells = ThumbnailColumns * (kGridHeight / ThumbnailCellHeight);
  return std::min(static_cast<int>(FinderHits.size()), cells);
}

bool PictureFinder::SearchPictures(std::string_view secondWord, int mode, int trimStart,
                                   int trimSize,
                                   const std::function<void(int done, int total)>& progress) {
  if (FinderSearchWord.empty()) return false;
  FinderSecondWord = UpperCp932(secondWord);
  const bool trim = FinderSearchWord.front() == '#';
  // The "#" is erased from the member itself, so the word must be set again before another trimmed
  // search. A lone "#" leaves an empty word, which is found in every name.
  if (trim) FinderSearchWord.erase(0, 1);

  const Archives& archives = engine_.archives;
  const TArchiveIndex* lists[] = {&archives.JpegPictureIndex, &archives.PictureArchiveIndexes[0],
                                  &archives.PictureArchiveIndexes[1],
                                  &archives.PictureArchiveIndexes[2]};
  FinderHits.clear();
  for (const TArchiveIndex* list : lists) {
    for (const std::string& name : list->names) {
      if (IsHit(name, FinderSearchWord, FinderSecondWord, mode)) FinderHits.push_back(name);
      // The break leaves only the current list. Each of the three later lists can still add its
      // first name, so up to 64 hits are possible.
      if (FinderHits.size() > kHitLimit) break;
    }
  }
  // Layout reads this count and DrawnCount reads the layout, so the order of these steps matters.
  ThumbnailCount = static_cast<int>(FinderHits.size());
  HoveredThumbnail = -1;
  Layout();

  Image1.fill(kGridGrey);
  const int drawn = DrawnCount();
  // Fills the cells until a first picture loads.
  Bitmap picture(100, 100);
  for (int k = 0; k < drawn; ++k) {
    // Told before the cell is drawn, so `done` runs from 0 to total - 1.
    if (progress) progress(k, drawn);
    // A picture that does not load leaves the previous one in its cell.
    Bitmap loaded;
    if (engine_.archives.LoadPicture(FinderHits[static_cast<size_t>(k)], loaded))
      picture = std::move(loaded);
    // With 5 columns of 192 x 150, hit 7 is in column 2 of row 1, at (384, 150).
    const Rect cell{(k % ThumbnailColumns) * ThumbnailCellWidth,
                    (k / ThumbnailColumns) * ThumbnailCellHeight, ThumbnailCellWidth,
                    ThumbnailCellHeight};
    StretchDraw(Image1, cell, Thumbnail(picture, trim, trimStart, trimSize));
  }
  return true;
}

// A sprite picture holds its mask in the right half. The bust-up box is 1.333 times as wide as
// it is high, centred, from the trim start down; what lies outside the picture stays black.
Bitmap PictureFinder::Thumbnail(const Bitmap& picture, bool trim, int trimStart,
                                int trimSize) const {
  // A copy, because the caller may need the whole picture again for the next cell.
  Bitmap shown = picture;
  if (engine_.config.TachiType == 1) shown.resize(shown.width() / 2, shown.height());
  if (!trim) return shown;
  const int h = trimSize;
  // A trim size of 200 gives a box 266 wide; in a picture 640 wide it starts at 320 - 133.3, cut
  // to 186.
  const int w = static_cast<int>(h * 1.333);
  const int left = static_cast<int>(shown.width() / 2 - h * 1.333 / 2);
  Bitmap box(w, h);
  box.copyFrom(shown, 0, 0, left, trimStart, w, h);
  return box;
}

void PictureFinder::MouseMove(int x, int y) {
  if (ThumbnailCount == 0) return;
  const bool inside = x >= 0 && y >= 0 && x < kGridWidth && y < kGridHeight;
  // With 5 columns of 192 x 150, the point (200, 160) is column 1 of row 1, index 6.
  HoveredThumbnail =
      inside ? x / ThumbnailCellWidth + (y / ThumbnailCellHeight) * ThumbnailColumns : -1;
}

// The hover index comes from raw pointer positions and may be left over from an earlier
// search; only a drawn cell names a picture.
std::optional<std::string> PictureFinder::HoveredName() const {
  if (HoveredThumbnail < 0 || HoveredThumbnail >= DrawnCount()) return std::nullopt;
  return FinderHits[static_cast<size_t>(HoveredThumbnail)];
}

void PictureFinder::PreviewPicture(std::string_view name, Bitmap& preview) {
  // This is the stage's own background layer, so a preview replaces the background held there.
  Bitmap& layer = engine_.stage.scene.BackgroundLayer;
  (void)engine_.archives.LoadPicture(name, layer);
  StretchDraw(preview, {0, 0, preview.width(), preview.height()}, layer);
  PreviewPending = 1;
}

void PictureFinder::LoadFilters() {
  SavedFilters.clear();
  const DebugIni& ini = engine_.dev.DebugIniFile;
  for (int n = 0; n < kMaxFilters; ++n) {
    const std::optional<std::string> record = ini.Read("DBG", FilterKey(n));
    // The first missing or empty key ends the list, so records must be numbered without a gap.
    if (!record || record->empty()) break;
    SavedFilters.push_back(*record);
  }
}

void PictureFinder::SaveFilters() {
  DebugIni& ini = engine_.dev.DebugIniFile;
  const int count = static_cast<int>(SavedFilters.size());
  for (int n = 0; n < count; ++n)
    ini.Write("DBG", FilterKey(n), SavedFilters[static_cast<size_t>(n)]);
  // Keys left from a longer list are erased; otherwise deleted searches would come back at the
  // next LoadFilters.
  for (int n = count; n < kMaxFilters; ++n)
    if (ini.Read("DBG", FilterKey(n))) ini.Erase("DBG", FilterKey(n));
}

std::string PictureFinder::EncodeFilter(const Filter& filter) {
  // Field order is name, eight words, second word, mode, trim start, trim size; DecodeFilter reads
  // by these positions. Name "A" with the one word "X" and defaults gives "A,X,,,,,,,,,0,50,200".
  std::string record = filter.name;
  for (const std::string& word : filter.words) record.append(",").append(word);
  record.append(",").append(filter.second);
  for (const int n : {filter.mode, filter.trimStart, filter.trimSize})
    record.append(",").append(std::to_string(n));
  return record;
}

PictureFinder::Filter PictureFinder::DecodeFilter(std::string_view record) {
  Filter filter;
  filter.name = GetField(record, 0);
  for (int i = 0; i < 8; ++i) filter.words[static_cast<size_t>(i)] = GetField(record, 1 + i);
  filter.second = GetField(record, 9);
  // A mode of "7" parses and is clamped to Not, while "x" becomes And.
  filter.mode = ParseNumber(GetField(record, 10), And, And, Not);
  filter.trimStart = ParseNumber(GetField(record, 11), 50, 0, 300);
  filter.trimSize = ParseNumber(GetField(record, 12), 200, 100, 600);
  return filter;
}

bool PictureFinder::StoreFilter(const Filter& filter) {
  if (filter.name.empty()) return false;
  const auto unsafe = [](const std::string& s) { return s.find_first_of(",:") != s.npos; };
  if (unsafe(filter.name) || unsafe(filter.second) ||
      std::any_of(filter.words.begin(), filter.words.end(), unsafe))
    return false;
  const std::string record = EncodeFilter(filter);
  // FilterNames keeps the order of SavedFilters, so a position found in one is valid in the other.
  const std::vector<std::string> names = FilterNames();
  const auto it = std::find(names.begin(), names.end(), filter.name);
  if (it != names.end())
    SavedFilters[static_cast<size_t>(it - names.begin())] = record;
  else
    SavedFilters.push_back(record);
  return true;
}

bool PictureFinder::DeleteFilter(int index) {
  if (index < 0 || static_cast<size_t>(index) >= SavedFilters.size()) return false;
  // Later records move down by one, so indices taken before the call no longer fit.
  SavedFilters.erase(SavedFilters.begin() + index);
  return true;
}

std::optional<PictureFinder::Filter> PictureFinder::FilterAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= SavedFilters.size()) return std::nullopt;
  return DecodeFilter(SavedFilters[static_cast<size_t>(index)]);
}

std::vector<std::string> PictureFinder::FilterNames() const {
  std::vector<std::string> names;
  for (const std::string& record : SavedFilters) names.push_back(GetField(record, 0));
  return names;
}

}  // namespace qrl
