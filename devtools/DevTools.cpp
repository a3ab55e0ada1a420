#include "devtools/DevTools.h"

#include <algorithm>
#include <filesystem>

#include "devtools/ScriptSelector.h"
#include "engine/Engine.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "stage/Scene.h"
#include "stage/Stage.h"

namespace qrl {

namespace fs = std::filesystem;

namespace {

// Beside the player's settings, in a file of its own.
std::string DefaultDebugIniPath(const Engine& engine) {
  return (fs::path(engine.platform.store.path()).parent_path() / "debug.ini").string();
}

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

DevTools::DevTools(Engine& engine)
    : DebugIniPath(DefaultDebugIniPath(engine)),
      DebugIniFile(DebugIniPath),
      watch(engine),
      sources(engine),
      editor(engine),
      finder(engine),
      engine_(engine) {}

void DevTools::CreateAliasLists() {
  sources.Clear();
}

void DevTools::RefreshWatchList() {
  watch.Refresh(engine_.loop.TimerTicks);
}

int32_t DevTools::BeginScriptEditor() {
  engine_.loop.InterpreterEnabled = 0;
  return static_cast<int32_t>(engine_.archives.ScriptText.position);
}

void DevTools::EndScriptEditor(int32_t tag) {
  TScriptBuffer& script = engine_.archives.ScriptText;
  if (tag != static_cast<int32_t>(script.position)) {
    engine_.script.ClearTextGrid();
    engine_.script.FetchNextLine = 1;
    script.position = static_cast<uint32_t>(std::clamp<int64_t>(tag, 0, script.length));
  }
  engine_.loop.InterpreterEnabled = 1;
}

void DevTools::CheckBox3Click(bool checked) {
  DebugIniFile.WriteInt("DBG", "DBG_EDIT_ENA", checked ? 1 : 0);
}

void DevTools::Button6Click() {
  ExhaustiveRunMode = 1;
  ExhaustiveRunList.clear();
}

// Only the dropped file's name counts: the script itself comes from the archives.
bool DevTools::DropFile(std::string_view path) {
  std::string name = UpperCp932(Utf8ToCp932(path.substr(path.rfind('/') + 1)));
  if (name.size() < 2 || !name.ends_with(".S")) return false;
  name.resize(name.size() - 2);
  return ScriptSelector::StartScript(engine_, name);
}

void DevTools::RenderBackgroundSets(const std::vector<std::string>& blocks) {
  if (!DeveloperMode) return;
  const std::string folder = files::Join(engine_.platform.gameFolder, "BMP");
  std::error_code ec;
  fs::create_directory(folder, ec);
  // A link in place of the folder would send the pictures elsewhere.
  if (!fs::is_directory(fs::symlink_status(folder, ec))) return;
  Scene& scene = engine_.stage.scene;
  for (const std::string& block : blocks) {
    std::string name = block;
    std::erase(name, ':');
    const std::optional<std::string> file = SafeFileName(name);
    if (!file) continue;
    std::string picture = block;
    std::replace(picture.begin(), picture.end(), ':', '#');
    scene.LoadBackground(picture);
    const std::string bmp = EncodeBmp(scene.BackgroundLayer);
    (void)files::WriteAtomic(files::Join(folder, *file + ".bmp"),
                             reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size());
  }
}

std::optional<std::string> SafeFileName(std::string_view cp932) {
  std::string name = Cp932ToUtf8(cp932);
  for (char& c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  return name;
}

std::string EncodeBmp(const Bitmap& picture) {
  const uint32_t rowBytes = (static_cast<uint32_t>(picture.width()) * 3 + 3) & ~3u;
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(picture.height());
  std::string out = "BM";
  PutLe(out, 54 + imageBytes, 4);
  PutLe(out, 0, 4);
  PutLe(out, 54, 4);
  PutLe(out, 40, 4);
  PutLe(out, static_cast<uint32_t>(picture.width()), 4);
  PutLe(out, static_cast<uint32_t>(picture.height()), 4);
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  PutLe(out, 0, 4);
  PutLe(out, imageBytes, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);  // colours used
  PutLe(out, 0, 4);  // important colours
  for (int y = picture.height() - 1; y >= 0; --y) {
    const char* row = reinterpret_cast<const char*>(picture.row(y));
    out.append(row, picture.stride());
    out.append(rowBytes - picture.stride(), '\0');
  }
  return out;
}

}  // namespace qrl
