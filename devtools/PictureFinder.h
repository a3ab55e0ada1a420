#pragma once
// The script editor's picture finder: picture names of the engine's archives that match a
// search word (and a second word with AND, OR or NOT), drawn as a grid of thumbnails, and
// the saved searches kept in the developer ini file.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"

namespace qrl {

class Engine;

// Stretches the whole of `src` into `cell` of `dest` (nearest pixel), clipped to `dest`.
void StretchDraw(Bitmap& dest, Rect cell, const Bitmap& src);

class PictureFinder {
 public:
  static constexpr int kGridWidth = 960, kGridHeight = 300;
  static constexpr int kMaxFilters = 100;
  // RadioGroup1's items; -1 when none is selected.
  enum Mode { And = 0, Or = 1, Not = 2 };

  // One saved search (a SearchFilterRecord).
  struct Filter {
    std::string name;
    std::array<std::string, 8> words;
    std::string second;
    int mode = And;
    int trimStart = 50;
    int trimSize = 200;
  };

  explicit PictureFinder(Engine& engine) : engine_(engine) {}

  // SearchPictures: the hits for FinderSearchWord and `secondWord`, drawn into Image1. A word
  // that begins with "#" loses the "#" and trims every thumbnail to a bust-up box. `progress`
  // is told each drawn cell. False when there is no search word.
  bool SearchPictures(std::string_view secondWord, int mode, int trimStart, int trimSize,
                      const std::function<void(int done, int total)>& progress = {});
  [[nodiscard]] static bool IsHit(std::string_view name, std::string_view word,
                                  std::string_view second, int mode);
  // The thumbnails drawn: every hit, but at most the 60 cells of the finest grid.
  int DrawnCount() const;

  // Image1MouseMove and Image1MouseDown: the name under the pointer, when a drawn cell is.
  void MouseMove(int x, int y);
  [[nodiscard]] std::optional<std::string> HoveredName() const;
  // A right or middle click: the picture alone, fitted into `preview`.
  void PreviewPicture(std::string_view name, Bitmap& preview);

  // The saved searches: read on every opening, written by "閉じる".
  void LoadFilters();
  void SaveFilters();
  // "→": a name that exists is replaced, else appended. Refused when the name is empty or a
  // word holds "," or ":", which would shift the record's fields.
  [[nodiscard]] bool StoreFilter(const Filter& filter);
  [[nodiscard]] bool DeleteFilter(int index);
  [[nodiscard]] std::optional<Filter> FilterAt(int index) const;
  std::vector<std::string> FilterNames() const;
  static std::string EncodeFilter(const Filter& filter);
  // Numbers that do not parse take their defaults; all are kept in their ranges.
  static Filter DecodeFilter(std::string_view record);

  std::string FinderSearchWord, FinderSecondWord;
  std::vector<std::string> FinderHits;
  int ThumbnailCount = 0;
  int ThumbnailColumns = 5;
  int ThumbnailCellWidth = 192;
  int ThumbnailCellHeight = 150;
  int HoveredThumbnail = -1;
  uint8_t PreviewPending = 0;
  std::vector<std::string> SavedFilters;
  Bitmap Image1{kGridWidth, kGridHeight};

 private:
  void Layout();
  Bitmap Thumbnail(const Bitmap& picture, bool trim, int trimStart, int trimSize) const;

  Engine& engine_;
};

}  // namespace qrl
