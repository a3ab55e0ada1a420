// Start-up's reads of the archive indexes, with the install disc's folder as a fallback.
#include "engine/resources/Archives.h"

#include <cstdio>
#include <string>

#include "engine/Engine.h"
#include "engine/resources/GameConfig.h"
#include "engine/resources/UserSettings.h"

namespace qrl {
namespace {

std::string Numbered(const char* pattern, int n) {
  char name[32];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

// The path of an archive: in the game folder, else (when allowed) in the disc folder, else "".
std::string FindArchive(const Engine& engine, const std::string& file, bool discAllowed) {
  const std::string& game = engine.platform.gameFolder;
  std::string path = files::Resolve(game, file);
  if (files::Exists(path)) return path;
  const std::string& disc = engine.settings.CdFolder;
  // "NULL" is the value of a machine the game was never installed on from a disc.
  if (!discAllowed || disc.empty() || disc == "NULL") return "";
  // A relative folder is taken from the game folder, the program's current folder.
  const std::string folder = disc.front() == '/' ? disc : files::Join(game, disc);
  path = files::Resolve(folder, file);
  return files::Exists(path) ? path : "";
}

// An empty index keeps the path it was looked for at, so start-up can tell found from not.
TArchiveIndex LoadIndex(const std::string& path, IndexLayout layout) {
  if (path.empty()) return {};
  auto index = ReadArchiveIndex(path, layout);
  if (index) return std::move(*index);
  TArchiveIndex empty;
  empty.path = path;
  empty.damaged = true;
  return empty;
}

std::string FileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void Archives::LoadDataArchiveIndex() {
  // Scripts are never taken from the disc.
  ScriptArchiveIndex = LoadIndex(FindArchive(engine_, "zv_data.qrl", false), IndexLayout::Script);
  ScriptArchive2Index = LoadIndex(FindArchive(engine_, "zv_data2.qrl", false), IndexLayout::Script);
}

bool Archives::ScriptArchiveReadable() const {
  // An archive without a single script is no game's: a file of zeros reads as one.
  const TArchiveIndex& index = ScriptArchiveIndex;
  return !index.path.empty() && !index.damaged && index.count > 0;
}

std::vector<std::string> Archives::DamagedArchiveNames() const {
  std::vector<const TArchiveIndex*> all = {&ScriptArchiveIndex, &ScriptArchive2Index};
  for (const auto& i : PictureArchiveIndexes) all.push_back(&i);
  all.push_back(&JpegPictureIndex);
  for (const auto& i : WavArchiveIndexes) all.push_back(&i);
  for (const auto& i : SeArchiveIndexes) all.push_back(&i);
  for (const auto& i : OggVoiceIndexes) all.push_back(&i);
  all.insert(all.end(), {&BgmArchiveIndex, &AnimArchiveIndex, &AnimArchive2Index});
  std::vector<std::string> names;
  for (const TArchiveIndex* index : all)
    if (index->damaged) names.push_back(FileName(index->path));
  return names;
}

void Archives::LoadArchiveIndexes() {
  const auto& counts = engine_.config.LayoutValues;
  const int gra = counts[101], gjp = counts[102], wav = counts[104], ogg = counts[105];
  const int se = counts[106], anim = counts[107];
  const bool onDisc = engine_.settings.CdFolderIsDisc != 0;
  auto load = [&](TArchiveIndex& index, const std::string& file, bool discAllowed) {
    index = LoadIndex(FindArchive(engine_, file, discAllowed), IndexLayout::Resource);
  };
  for (int i = 0; i < 3; ++i)
    load(PictureArchiveIndexes[i], std::string(kPictureArchives[i].fileName), i < gra);
  load(JpegPictureIndex, std::string(kJpegPictureArchive.fileName), gjp != 0);
  for (int i = 0; i < 5; ++i) load(WavArchiveIndexes[i], Numbered("zv_wav%d.qrl", i + 1), i < wav);
  for (int i = 0; i < 3; ++i) load(SeArchiveIndexes[i], Numbered("zv_se%d.qrl", i), i < se);
  for (int i = 0; i < 3; ++i) {
    load(OggVoiceIndexes[i], Numbered("zv_ogg%d.qrl", i + 1), i < ogg && onDisc);
  }
  load(BgmArchiveIndex, "zv_bgm.qrl", true);
  load(AnimArchiveIndex, "zv_anim.qrl", anim > 0);
  load(AnimArchive2Index, "zv_anim2.qrl", anim > 1);
}

}  // namespace qrl
