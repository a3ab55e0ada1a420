// The gallery's views: the "view" data script, the lists read from it at start-up, the seen
// state of the entries and the drawing of a page.
#include <algorithm>
#include <optional>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/run/MenuState.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/ScriptSounds.h"
#include "platform/TextCodec.h"
#include "screens/Gallery.h"
#include "stage/Blend.h"
#include "stage/Scene.h"
#include "stage/SceneText.h"
#include "stage/Stage.h"

namespace qrl {
namespace {

constexpr int kSlotUnset = -999;
constexpr int kPageBlockLines = 51;
constexpr int kMaxNames = 50;

// Reads the auxiliary script line by line, upper-cased, and stops at its end.
class ViewReader {
 public:
  explicit ViewReader(const Archives& archives) : archives_(archives) {}
  bool AtEnd() const { return at_ >= archives_.AuxScriptText.length; }
  std::string Next() { return UpperCp932(archives_.ReadAuxLine(at_)); }
  // From the start, to the line after `label`; false when the script has no such line.
  bool Find(std::string_view label) {
    at_ = 0;
    while (!AtEnd())
      if (Next() == label) return true;
    return false;
  }

 private:
  const Archives& archives_;
  uint32_t at_ = 0;
};

struct BlockLine {
  std::string key, value;
};

// The lines of a block up to its "}" (or `limit` lines read, skipped ones included). Each
// key:value line goes to `use`, which returns false for a line it cannot read; a line
// without a key is one too. Returns false at the first such line.
template <typename Use>
bool ReadBlock(ViewReader& reader, int limit, Use use) {
  for (int n = 0; n < limit && !reader.AtEnd(); ++n) {
    const std::string line = reader.Next();
    if (line.empty() || line == "{") continue;
    if (line == "}") break;
    const size_t colon = line.find(':');
    if (colon == 0 || colon == std::string::npos) return false;
    if (!use(BlockLine{line.substr(0, colon), line.substr(colon + 1)})) return false;
  }
  return true;
}

constexpr int kNoLimit = 1 << 30;

// Leading decimal digits; none give 0.
int32_t Lenient(std::string_view field) {
  int64_t v = 0;
  for (size_t i = 0; i < field.size() && scene::IsDigit(field[i]) && v < INT32_MAX; ++i)
    v = v * 10 + (field[i] - '0');
  return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX));
}

std::optional<int32_t> Strict(std::string_view field) {
  int32_t v = 0;
  if (!scene::WholeNumber(field, v)) return std::nullopt;
  return v;
}

// Positions and sizes are kept to +-32767 where they are read, so no sum or difference of
// them in the drawing and hit tests can overflow.
constexpr int32_t kCoordinateLimit = 32767;
int32_t ClampCoordinate(int32_t v) {
  return std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
}
std::optional<int32_t> Coordinate(std::string_view field) {
  auto v = Strict(field);
  if (v) *v = ClampCoordinate(*v);
  return v;
}

bool StrictRect(std::string_view value, TGalleryRect& r) {
  auto x1 = Coordinate(GetField(value, 0)), y1 = Coordinate(GetField(value, 1));
  auto x2 = Coordinate(GetField(value, 2)), y2 = Coordinate(GetField(value, 3));
  if (!x1 || !y1 || !x2 || !y2) return false;
  r.x1 = *x1, r.y1 = *y1, r.x2 = *x2, r.y2 = *y2;
  return true;
}

// The entry number of a number line: 1..50, else nothing (a line for no entry is ignored).
std::optional<int> EntryNumber(std::string_view key) {
  auto k = Strict(key);
  if (k && *k >= 1 && *k <= TGalleryView::kEntries) return *k;
  return std::nullopt;
}

// The names of a CG entry: its fields up to the first empty one, at most 50.
std::vector<std::string> CgList(std::string_view value) {
  std::vector<std::string> names;
  for (int i = 0; i < kMaxNames; ++i) {
    std::string name = GetField(value, i);
    if (name.empty()) break;
    names.push_back(std::move(name));
  }
  return names;
}

// A script name the interpreter's 30-byte name fields can hold.
bool ScriptNameFits(std::string_view name) {
  return !name.empty() && name.size() <= FixedStr<30>::kCapacity;
}

// The start-up walk of a view: its SET, then every entry line of its pages.
template <typename Use>
void WalkViewEntries(Engine& e, std::string_view viewName, Use use) {
  if (!e.script.LoadScript("view", 2)) return;
  ViewReader reader(e.archives);
  if (!reader.Find(":" + UpperCp932(viewName))) return;
  int32_t pages = 0;
  (void)ReadBlock(reader, kNoLimit, [&](const BlockLine& l) {
    if (l.key == "SET") pages = std::min(Lenient(l.value), TGalleryView::kPages);
    return true;
  });
  for (int p = 0; p < pages && !reader.AtEnd(); ++p) {
    (void)ReadBlock(reader, kPageBlockLines, [&](const BlockLine& l) {
      if (scene::IsDigit(l.key[0]) && EntryNumber(l.key)) use(l.value);
      return true;
    });
  }
}

}  // namespace

// ---- Start-up lists ----

void Gallery::LoadGalleryCgNames(std::string_view viewName) {
  const bool first = UpperCp932(viewName) == "VIEW_1";
  if (first) CgNames.clear();
  WalkViewEntries(engine_, viewName, [&](const std::string& value) {
    for (std::string& name : CgList(value)) CgNames.push_back(std::move(name));
  });
  if (first) FirstViewCgCount = static_cast<int32_t>(CgNames.size());
}

void Gallery::LoadGallerySceneNames(std::string_view viewName) {
  ReplaySceneNames.clear();
  ReplaySceneFlags.clear();
  WalkViewEntries(engine_, viewName, [&](const std::string& value) {
    const std::string script = GetField(value, 1);
    auto flag = Strict(GetField(value, 0));
    if (!flag || !ScriptNameFits(script)) return;
    ReplaySceneFlags.push_back(*flag);
    ReplaySceneNames.push_back(script);
  });
}

void Gallery::NoteReplayScene(std::string_view name) {
  for (size_t i = 0; i < ReplaySceneNames.size(); ++i) {
    if (EqualNoCaseCp932(ReplaySceneNames[i], name)) {
      engine_.script.SetFlagE(ReplaySceneFlags[i]);
      return;
    }
  }
}

// ---- Opening a view ----

namespace {

// Parses the view into a copy of the open view; nothing changes unless all of it reads.
struct ViewParser {
  Engine& e;
  TGalleryView view;
  TGalleryPictures pictures;
  std::vector<int> cgBitsToSet;
  int32_t cgBit = 0;

  bool ViewButton(const BlockLine& l) {
    if (l.key.size() < 2 || !scene::IsDigit(l.key[1])) return true;  // no such button
    TGalleryViewButton& b = view.ViewButtons[static_cast<size_t>(l.key[1] - '0')];
    if (!StrictRect(l.value, b)) return false;
    if (GetField(l.value, 4).empty()) {
      b.FirstPage = 0, b.LastPage = 99;
      return true;
    }
    auto first = Strict(GetField(l.value, 4)), last = Strict(GetField(l.value, 5));
    if (!first || !last) return false;
    b.FirstPage = *first, b.LastPage = *last;
    return true;
  }

  bool PageTab(const BlockLine& l) {
    const std::string& k = l.key;
    if (k.size() < 2 || !scene::IsDigit(k[1])) return true;
    int n = k[1] - '0';
    if (k.size() == 3 && scene::IsDigit(k[2])) n = n * 10 + (k[2] - '0');
    if (n >= TGalleryView::kTabs) return true;  // no such tab
    TGalleryPageTab& t = view.PageTabs[static_cast<size_t>(n)];
    if (!StrictRect(l.value, t)) return false;
    if (GetField(l.value, 4).empty()) {
      t.FirstPage = 0, t.LastPage = 99, t.TargetPage = n;
      return true;
    }
    auto first = Strict(GetField(l.value, 4)), last = Strict(GetField(l.value, 5));
    if (!first || !last) return false;
    t.FirstPage = *first, t.LastPage = *last, t.TargetPage = n;
    if (!GetField(l.value, 6).empty()) {
      auto target = Strict(GetField(l.value, 6));
      if (!target) return false;
      t.TargetPage = *target;
    }
    return true;
  }

  bool Header(const BlockLine& l) {
    const std::string& k = l.key;
    const std::string& v = l.value;
    if (scene::IsDigit(k[0])) {
      auto x = Coordinate(GetField(v, 0)), y = Coordinate(GetField(v, 1));
      if (!x || !y) return false;
      if (auto entry = EntryNumber(k)) {
        view.SlotX[static_cast<size_t>(*entry)] = *x;
        view.SlotY[static_cast<size_t>(*entry)] = *y;
      }
      return true;
    }
    if (k == "TYPE") {
      auto t = Strict(GetField(v, 0));
      if (!t) return false;
      view.ViewType = *t;
    } else if (k == "GRA") {
      view.PagePictures[0] = v;
    } else if (k == "PLATE2") {
      if (!v.empty()) {
        view.NoPartialPlate = 0;
        e.archives.LoadPicture(v, pictures.PartialPlatePicture);
      }
    } else if (k == "PLATE") {
      e.archives.LoadPicture(v, pictures.PlatePicture);
    } else if (k == "SET") {
      view.PageCount = std::min(Lenient(v), TGalleryView::kPages);
    } else if (k == "MUSIC") {
      view.ViewMusic = Lenient(v);
    } else if (k == "THM_SIZE") {
      view.ThumbWidth = ClampCoordinate(Lenient(GetField(v, 0)));
      view.ThumbHeight = ClampCoordinate(Lenient(GetField(v, 1)));
    } else if (k == "NEXT" || k == "PREV" || k == "EXIT" || k == "CAPTION") {
      TGalleryRect& r = k == "NEXT"   ? view.NextRect
                        : k == "PREV" ? view.PrevRect
                        : k == "EXIT" ? view.ExitRect
                                      : view.CaptionRect;
      return StrictRect(v, r);
    } else if (k == "PER_NUM") {
      e.archives.LoadPicture(v, pictures.DigitStrip);
      view.DigitWidth = pictures.DigitStrip.width() / 2;
      view.DigitHeight = pictures.DigitStrip.height() / 10;
    } else if (k == "PER_POS") {
      auto x = Coordinate(GetField(v, 0)), y = Coordinate(GetField(v, 1));
      if (!x || !y) return false;
      view.PercentX = *x, view.PercentY = *y;
    } else if (k[0] == 'P') {
      return PageTab(l);
    } else if (k[0] == 'M') {
      return ViewButton(l);
    }
    return true;
  }

  bool PageLine(int page, const BlockLine& l) {
    const std::string& k = l.key;
    const size_t p = static_cast<size_t>(page);
    if (!scene::IsDigit(k[0])) {
      if (k == "GRA") view.PagePictures[p] = l.value;
      return true;
    }
    auto entry = EntryNumber(k);
    if (!entry) return Strict(k).has_value();
    const size_t n = static_cast<size_t>(*entry);
    switch (view.ViewType) {
      case 0:
        CgEntry(p, n, l.value);
        break;
      case 1: {
        auto flag = Strict(GetField(l.value, 0));
        if (!flag) return false;
        const std::string script = GetField(l.value, 1);
        if (!ScriptNameFits(script)) return true;  // a scene no replay could load
        view.EntryTexts[p][n] = script;
        view.EntryCaptions[p][n] = GetField(l.value, 2);
        view.TotalCount += 1;
        view.EntryStatus[p][n] = 1;
        if (e.script.TestFlagE(*flag)) {
          view.SeenCount += 1;
          view.EntryStatus[p][n] = 3;
        }
        break;
      }
      case 2:
        view.EntryStatus[p][n] = 2;
        view.EntryTexts[p][n] = l.value;
        break;
      default:
        break;
    }
    return true;
  }

  // A CG entry's bits are its names' places in the view's CG sequence, in script order.
  void CgEntry(size_t p, size_t n, const std::string& value) {
    view.EntryTexts[p][n] = value;
    const int32_t count = static_cast<int32_t>(CgList(value).size());
    int32_t seen = 0;
    for (int32_t i = 0; i < count; ++i) seen += e.script.TestCgSeen(cgBit + i) ? 1 : 0;
    // Without a plate for partly seen entries, one seen CG completes its entry for good.
    if (view.NoPartialPlate && seen > 0) {
      for (int32_t i = 0; i < count; ++i) cgBitsToSet.push_back(cgBit + i);
      seen = count;
    }
    cgBit += count;
    view.TotalCount += count;
    view.SeenCount += seen;
    view.EntryStatus[p][n] = seen == 0 ? 1 : seen == count ? 3 : 2;
  }

  bool Parse(std::string_view viewName, int32_t firstViewCgCount) {
    for (auto& b : view.ViewButtons) b.Unset();
    for (auto& t : view.PageTabs) t.Unset();
    view.CaptionRect.Unset();
    view.NoPartialPlate = 1;
    ViewReader reader(e.archives);
    if (!reader.Find(":VIEW_0")) return false;
    if (!ReadBlock(reader, kNoLimit,
                   [&](const BlockLine& l) { return l.key[0] != 'M' || ViewButton(l); }))
      return false;
    view.PlayingTrack = 0, view.LastTrack = 0;
    view.ViewName = UpperCp932(viewName);

    if (!reader.Find(":" + view.ViewName)) return false;
    view.ViewType = 0, view.PageCount = 0;
    view.PercentX = view.PercentY = view.DigitWidth = view.DigitHeight = 0;
    view.NextRect.Unset(), view.PrevRect.Unset(), view.ExitRect.Unset();
    for (auto& t : view.PageTabs) t.Unset();
    // Entries 0..49, as the layout always reset them; entry 50 keeps its slot.
    std::fill(view.SlotX.begin(), view.SlotX.begin() + TGalleryView::kEntries, kSlotUnset);
    if (!ReadBlock(reader, kNoLimit, [&](const BlockLine& l) { return Header(l); })) return false;

    view.TotalCount = 0, view.SeenCount = 0;
    cgBit = view.ViewName == "2_VIEW_1" ? firstViewCgCount : 0;
    for (int p = 0; p < view.PageCount; ++p) {
      view.EntryStatus[static_cast<size_t>(p)].fill(0);
      if (!ReadBlock(reader, kPageBlockLines,
                     [&](const BlockLine& l) { return view.ViewType == 3 || PageLine(p, l); }))
        return false;
    }
    return true;
  }
};

}  // namespace

void Gallery::OpenGalleryView(std::string_view name) {
  Engine& e = engine_;
  if (!e.script.LoadScript("view", 2)) return;
  ViewParser parser{e, View, {}, {}, 0};
  if (!parser.Parse(name, FirstViewCgCount)) return;

  RunState& run = e.run;
  for (MenuItem item : {MenuItem::N5, MenuItem::N8, MenuItem::N9, MenuItem::N10})
    run.Menus.Enable(item, false);
  e.script.SavePermission() = 2;  // no saving or loading while the gallery is open
  run.UpdateMenuState();

  View = std::move(parser.view);
  Pictures = std::move(parser.pictures);
  for (int bit : parser.cgBitsToSet) e.script.SetCgSeen(bit);
  if (View.ViewType != 3) e.script.sounds.ChangeBgm(View.ViewMusic);
  View.CurrentPage = 0;
  View.CgViewerOpen = 0;
  View.PlayingTrack = 0;
  View.HoveredItem = 0;
  run.EnterScreen(ScreenMode::Gallery);
  DrawGalleryPage();
  View.GalleryBusy = false;
}

void Gallery::FreeGalleryImages() {
  Pictures = {};
}

// ---- Drawing a page ----

void Gallery::Present() {
  engine_.PB.picture().copyFrom(engine_.stage.ScreenImage);
  engine_.PB.present();
}

void Gallery::DrawGalleryPage() {
  Engine& e = engine_;
  Stage& stage = e.stage;
  Bitmap& hover = stage.scene.BackgroundLayer;
  TGalleryView& v = View;
  std::fill(v.FadeLevels.begin(), v.FadeLevels.begin() + 54, 0);
  const size_t page = static_cast<size_t>(std::clamp(v.CurrentPage, 0, TGalleryView::kPages - 1));
  e.archives.LoadPicture(GetField(v.PagePictures[page], 0), stage.SceneImage);
  e.archives.LoadPicture(GetField(v.PagePictures[page], 1), hover);
  stage.WorkImage = hover;

  if (v.ViewType == 3) {
    std::fill(v.EntryStatus[0].begin() + 1, v.EntryStatus[0].end(), 2);
    stage.ScreenImage = stage.SceneImage;
    Present();
    return;
  }
  for (size_t k = 1; k <= TGalleryView::kEntries; ++k) {
    const int status = v.EntryStatus[page][k];
    if (status == 1) {
      DrawSpriteRightMask(stage.SceneImage, v.SlotX[k], Pictures.PlatePicture, v.SlotY[k]);
    } else if (status == 2) {
      DrawSpriteRightMask(stage.SceneImage, v.SlotX[k], Pictures.PartialPlatePicture, v.SlotY[k]);
      DrawSpriteRightMask(hover, v.SlotX[k], Pictures.PartialPlatePicture, v.SlotY[k]);
    }
  }
  if (v.ViewType == 0) {
    const int w = v.DigitWidth;
    if (v.SeenCount < v.TotalCount) {
      const int q = static_cast<int>(static_cast<int64_t>(v.SeenCount) * 100 / v.TotalCount);
      if (q >= 10) DrawGalleryDigit(v.PercentX + w, v.PercentY, q / 10);
      DrawGalleryDigit(v.PercentX + 2 * w, v.PercentY, q % 10);
    } else {
      DrawGalleryDigit(v.PercentX, v.PercentY, 1);
      DrawGalleryDigit(v.PercentX + w, v.PercentY, 0);
      DrawGalleryDigit(v.PercentX + 2 * w, v.PercentY, 0);
    }
  }
  stage.ScreenImage = stage.SceneImage;
  Present();
}

// The digit's left half is drawn through its right half. A digit that does not lie within
// the page across is left out, and its rows outside the page are.
void Gallery::DrawGalleryDigit(int x, int y, int digit) {
  const Bitmap& strip = Pictures.DigitStrip;
  Bitmap& page = engine_.stage.SceneImage;
  const int w = View.DigitWidth, h = View.DigitHeight;
  if (strip.empty() || digit < 0 || digit > 9 || h <= 0) return;
  const int groups = w * 3 / 8;
  const size_t from = static_cast<size_t>(x) * 3;
  if (x < 0 || from + static_cast<size_t>(groups) * kGroupBytes > page.stride()) return;
  for (int i = 0; i < h; ++i) {
    const int row = digit * h + i;
    if (y + i < 0 || y + i >= page.height() || row >= strip.height()) continue;
    uint8_t* dst = page.row(y + i) + from;
    const uint8_t* src = strip.row(row);
    MaskBlendRun(dst, src, dst, src + 3 * w, groups);
  }
}

}  // namespace qrl
