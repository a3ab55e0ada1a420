/*
 * Ties the running script's position to lines of its source text and builds scene commands to put
 * into that text. Open comes first: it finds and reads the source, builds the line table from the
 * loaded script and fills the composer from the last background and sprites noted by the scene
 * commands. LineAt then turns script positions into line numbers for scrolling, inserting and
 * restarting. CurrentScriptIndex is the key shared state: it is negative whenever there is no
 * readable source, and reloading depends on it. Close writes the filters and settings back to the
 * developer ini file.
 */
#include "devtools/ScriptEditor.h"

#include <algorithm>
#include <filesystem>

#include "devtools/DevTools.h"
#include "devtools/PictureFinder.h"
#include "devtools/ScriptSave.h"
#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "stage/Scene.h"
#include "stage/Stage.h"

namespace qrl {

namespace {

constexpr int kEditorFontMin = 8, kEditorFontMax = 36;

}  // namespace

std::optional<std::vector<std::string>> ReadTextLines(const std::string& path, files::Links links) {
  const std::optional<Bytes> bytes = files::ReadAll(path, kMaxTextFile, links);
  // An unreadable file gives nullopt, an empty one an empty list, so callers can tell them apart.
  if (!bytes) return std::nullopt;
  return SplitTextLines(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    // With no further line end the search gives npos, which min turns into the end of the text.
    const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    // CR LF counts as one line end: "a\r\nb" gives two lines, while "a\n\nb" keeps its empty
    // middle line.
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++start;
  }
  return lines;
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
  std::string text;
  // The original line ends are not kept: a text read with LF comes out with CR LF.
  for (const std::string& line : lines) text.append(line).append("\r\n");
  return text;
}

std::vector<int32_t> ScriptEditor::LinePositions(const TScriptBuffer& script) {
  std::vector<int32_t> positions;
  const uint32_t length = std::min(script.length, TScriptBuffer::kCapacity);
  if (length == 0) return positions;
  positions.push_back(0);
  // Lines of the loaded script end in a zero byte. The last byte is left out, as no line follows
  // it: "ab\0cd\0" has length 6 and gives 0 and 3.
  for (uint32_t i = 0; i + 1 < length; ++i)
    if (script.text[i] == '\0') positions.push_back(static_cast<int32_t>(i + 1));
  return positions;
}

// The table covers only the lines the running script has; a longer source finds no line
// beyond it.
int ScriptEditor::LineAt(int32_t position, int lineCount) const {
  const int known = std::min(lineCount, static_cast<int>(EditorLinePositions.size()));
  for (int i = 0; i < known; ++i)
    if (EditorLinePositions[static_cast<size_t>(i)] >= position) return i;
  return lineCount;
}

void ScriptEditor::NoteBackground(std::string_view name) {
  EditorBackgroundName = std::string(name);
  // The start of the running line, on the same scale as EditorLinePositions, so that Insert can
  // find the command's line again.
  EditorBackgroundMark = engine_.script.interpreter.LineStart;
}

void ScriptEditor::NoteSprites(std::string_view list, int32_t count) {
  EditorSpriteList = std::string(list);
  EditorSpriteMark = engine_.script.interpreter.LineStart;
  EditorSpriteCount = count;
}

void ScriptEditor::Open(int32_t tag) {
  Tag = tag;
  EditCategories = 0;
  EditedLine = 0;
  engine_.dev.finder.LoadFilters();

  // The running script's source is looked up by name on every opening: the folder may have
  // been scanned again, or may not hold that script at all.
  const ScriptSources& sources = engine_.dev.sources;
  // Negative when the folder has no source for the loaded script.
  CurrentScriptIndex = sources.IndexOf(engine_.archives.LoadedScriptName);
  // A save cut short by a kill leaves its writers' temporary files (the edit log's in the
  // folder, the new text's beside the source); nothing else would ever remove them.
  if (!sources.ScriptFolder.empty())
    files::RemoveStaleTemps(sources.ScriptFolder, ScriptSave::WritesName);
  // Cleared before the lookup is acted on, so a script without a source does not show the text of
  // the one before.
  ScriptSourceLines.clear();
  SourceBytes.clear();
  StagedLeftover = false;
  SourcePath.clear();
  if (CurrentScriptIndex >= 0) {
    const std::string& path = sources.SourceScriptPaths[static_cast<size_t>(CurrentScriptIndex)];
    SourcePath = path;
    // A linked-to source's own name need not end in ".S": its staged text is ours by name.
    const std::string staged = std::filesystem::path(ScriptSave::StagedPath(path)).filename();
    files::RemoveStaleTemps(
        std::filesystem::path(path).parent_path().string(),
        [&](std::string_view name) { return ScriptSave::WritesName(name) || name == staged; });
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as a leftover, and so
    // does a file whose state cannot be read.
    StagedLeftover = std::filesystem::symlink_status(ScriptSave::StagedPath(path), ec).type() !=
                     std::filesystem::file_type::not_found;
    // May set CurrentScriptIndex back to -1 when the read fails; SourcePath stays set.
    LoadSource(path);
  } else {
    Source = sources.ScriptFolder.empty()                           ? SourceState::NoFolder
             : sources.IsLinkOut(engine_.archives.LoadedScriptName) ? SourceState::LinkOut
                                                                    : SourceState::NoSource;
  }
  // Built from the loaded script and not from the source file, because Tag and the marks are
  // positions in the loaded script.
  EditorLinePositions = LinePositions(engine_.archives.ScriptText);

  // The fields are filled before CheckComposer, which composes the line from them at once.
  fields_ = {};
  Field(ComposerSlot::Bg) = EditorBackgroundName;
  const std::string& list = EditorSpriteList;
  switch (EditorSpriteCount) {
    case 0:
      CheckComposer(ComposerSlot::Bg);
      break;
    case 1:
      Field(ComposerSlot::One) = list;
      CheckComposer(ComposerSlot::One);
      break;
    case 2:
      Field(ComposerSlot::Left) = GetField(list, 0);
      Field(ComposerSlot::Right) = GetField(list, 1);
      CheckComposer(ComposerSlot::Left);
      break;
    case 3:
      Field(ComposerSlot::Three1) = GetField(list, 0);
      Field(ComposerSlot::Three2) = GetField(list, 1);
      Field(ComposerSlot::Three3) = GetField(list, 2);
      CheckComposer(ComposerSlot::Three1);
      break;
    default:
      checked_ = ComposerSlot::None;
      break;
  }
}

int ScriptEditor::FontSize() const {
  const int size = engine_.dev.DebugIniFile.ReadInt("DBG", "EDIT_FONTSIZE", kDefaultFontSize);
  // Close stores the size as given, so the range is enforced here: 100 in the ini file gives 36.
  return std::clamp(size, kEditorFontMin, kEditorFontMax);
}

std::optional<int> ScriptEditor::WindowTop() const {
  const DebugIni& ini = engine_.dev.DebugIniFile;
  // Asked first because 0 is a valid stored position and must not be taken for a missing one.
  if (!ini.Read("DBG", "WinTop")) return std::nullopt;
  return ini.ReadInt("DBG", "WinTop", 0);
}

std::optional<int> ScriptEditor::WindowLeft() const {
  const DebugIni& ini = engine_.dev.DebugIniFile;
  if (!ini.Read("DBG", "WinLeft")) return std::nullopt;
  return ini.ReadInt("DBG", "WinLeft", 0);
}

int ScriptEditor::ScrollLine() const {
  const int line = LineAt(Tag, static_cast<int>(ScriptSourceLines.size()));
  return std::max(line - 4, 0);
}

int32_t ScriptEditor::ClassifyLine(std::string_view text) {
  if (text.empty()) return 0;
  const std::string upper = UpperCp932(text);
  const std::string_view rest = std::string_view(upper).substr(1);
  switch (upper[0]) {
    case '@':
    case '*':
      // Only the beginning is compared, after upper-casing: "@spr a" is a picture line, "@if" a
      // branch and a bare "@" a command. A line that starts with a space falls through to text.
      if (rest.starts_with("SPR") || rest.starts_with("GR") || rest.starts_with("BG"))
        return kEditPicture;
      return rest.starts_with("IF") ? kEditBranch : kEditCommand;
    case '!':
      return kEditVariable;
    case '{':
    case '}':
      return kEditBranch;
    case ';':
      return kEditOther;
    default:
      return kEditText;
  }
}

void ScriptEditor::NoteEdit(int caretLine, std::string_view text) {
  // Counted from 1, as Open uses 0 for no edit yet.
  EditedLine = caretLine + 1;
  // Kinds add up over the session: a picture line and then a text line give 1 | 8 = 9.
  EditCategories |= ClassifyLine(text);
}

ScriptEditor::Insertion ScriptEditor::Insert(int caretLine, int lineCount) {
  EditCategories |= kEditPicture;
  if (caretLine < lineCount) {
    EditedLine = caretLine + 1;
    return {Insertion::InsertAt, caretLine};
  }
  const int32_t mark = checked_ == ComposerSlot::Bg ? EditorBackgroundMark : EditorSpriteMark;
  const int line = LineAt(mark, lineCount);
  EditedLine = line + 1;
  // The command's line is not within the text, so there is nothing to replace.
  if (line >= lineCount) return {};
  return {Insertion::ReplaceAt, line};
}

void ScriptEditor::RestartEarlier(int lineCount) {
  if (EditorLinePositions.empty()) return;
  const int line = std::max(LineAt(Tag, lineCount) - 10, 0);
  const size_t known = EditorLinePositions.size() - 1;
  // LineAt returns lineCount when it finds nothing, and the source may have more lines than the
  // table: 50 - 10 = 40 is cut to 19 in a table of 20.
  Tag = EditorLinePositions[std::min(static_cast<size_t>(line), known)];
}

void ScriptEditor::CheckComposer(ComposerSlot slot) {
  checked_ = slot;
  Compose();
}

void ScriptEditor::Compose() {
  // Slots of one group share a line, so checking Left or Right composes both names. An unfilled
  // slot still keeps its comma, and None leaves the last composed line as it was.
  const auto f = [this](ComposerSlot slot) -> const std::string& { return Field(slot); };
  using enum ComposerSlot;
  switch (checked_) {
    case None:
      return;
    case Bg:
      composed_ = "@bg " + f(Bg);
      return;
    case One:
      composed_ = "@spr " + f(One);
      return;
    case Left:
    case Right:
      composed_ = "@spr " + f(Left) + "," + f(Right);
      return;
    case Three1:
    case Three2:
    case Three3:
      composed_ = "@spr " + f(Three1) + "," + f(Three2) + "," + f(Three3);
      return;
  }
}

void ScriptEditor::PickPicture(std::string_view name) {
  if (checked_ == ComposerSlot::None) return;
  Field(checked_) = name;
  // Must run before the sprite list is cut out of composed_: "@spr A,B" gives "A,B". The marks
  // stay, so Insert still finds the line of the last command shown.
  Compose();
  if (checked_ == ComposerSlot::Bg)
    EditorBackgroundName = name;
  else
    EditorSpriteList = composed_.substr(5);  // the list after "@spr "
}

void ScriptEditor::PreviewScene(Bitmap& preview) {
  Scene& scene = engine_.stage.scene;
  (void)engine_.archives.LoadPicture(EditorBackgroundName, scene.BackgroundLayer);
  // Works on the game's own scene, not a copy. Background and sprites are set before ComposeScene,
  // and SceneImage is read only after it.
  scene.SetSpriteList(EditorSpriteList);
  scene.ComposeScene();
  StretchDraw(preview, {0, 0, preview.width(), preview.height()}, engine_.stage.SceneImage);
}

std::optional<Bytes> ScriptEditor::ReadSource(const std::string& path) {
  // The folder's scan takes no link for a source; one put there since is not followed.
  return files::ReadAll(path, kMaxTextFile, files::Links::Refuse);
}

void ScriptEditor::TakeSource(Bytes bytes) {
  // Split before the move below empties `bytes`. The raw bytes are kept as well, because the lines
  // no longer tell which line ends the file had.
  ScriptSourceLines =
      SplitTextLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  SourceBytes = std::move(bytes);
}

void ScriptEditor::LoadSource(const std::string& path) {
  ScriptSourceLines.clear();
  SourceBytes.clear();
  std::optional<Bytes> bytes = ReadSource(path);
  if (bytes) {
    TakeSource(std::move(*bytes));
  } else {
    // Makes HasSource false, which blocks reloading for a source that was never read.
    CurrentScriptIndex = -1;
  }
  // A source deleted since the folder was scanned is missing, not unreadable.
  std::error_code ec;
  const bool there =
      std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
  // Moving the contents out leaves the optional engaged, so `bytes` still tells whether the read
  // succeeded.
  Source = bytes ? SourceState::Loaded : there ? SourceState::Unreadable : SourceState::NoSource;
}

bool ScriptEditor::ReloadSource() {
  if (!HasSource()) return false;
  std::optional<Bytes> bytes = ReadSource(SourcePath);
  if (!bytes) return false;  // nothing to put in place of the editor's text: it stays
  // The line table is left alone, as the running script has not changed.
  TakeSource(std::move(*bytes));
  return true;
}

void ScriptEditor::ReloadScript() {
  // The index comes from Open, so the lists in `sources` must be the same ones it was looked up
  // in.
  if (!HasSource()) return;
  const ScriptSources& sources = engine_.dev.sources;
  (void)engine_.script.LoadScript(
      sources.SourceScriptNames[static_cast<size_t>(CurrentScriptIndex)], 1);
}

void ScriptEditor::Close(std::string_view folderEdit, int fontSize, int top, int left,
                         const ScriptSources::AskFolder& askFolder) {
  engine_.dev.finder.SaveFilters();
  DebugIni& ini = engine_.dev.DebugIniFile;
  ScriptSources& sources = engine_.dev.sources;
  // The new folder is set and written to the ini file before the old lists are cleared and a
  // folder is chosen. An unchanged folder skips all this and keeps its lists.
  if (folderEdit != sources.ScriptFolder) {
    sources.ScriptFolder = folderEdit;
    ini.Write("DBG", "DBG_SCRIPT_PATH", sources.ScriptFolder);
    sources.Clear();
    ScriptSourceLines.clear();
    sources.ChooseScriptFolder(askFolder);
  }
  ini.WriteInt("DBG", "EDIT_FONTSIZE", fontSize);
  ini.WriteInt("DBG", "WinTop", top);
  ini.WriteInt("DBG", "WinLeft", left);
}

}  // namespace qrl
