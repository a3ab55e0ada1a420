#pragma once
// The script editor's logic: the source of the running script from the developer folder, the
// line at which the interpreter stands, what kind of line was edited, the line composer that
// builds a background or sprite command, inserting that line, and restarting ten lines
// earlier. The form holds the text widget and forwards to this class.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/ScriptSources.h"
#include "platform/Bitmap.h"
#include "platform/Files.h"

namespace qrl {

class Engine;
struct TScriptBuffer;

// The line composer's radio buttons (RadioButton9..RadioButton15).
enum class ComposerSlot { None, One, Left, Right, Three1, Three2, Three3, Bg };

// Bits of EditCategories, in the order of the save dialog's boxes.
enum EditCategory : int32_t {
  kEditPicture = 1,
  kEditCommand = 2,
  kEditVariable = 4,
  kEditText = 8,
  kEditBranch = 16,
  kEditOther = 32,
};

class ScriptEditor {
 public:
  static constexpr int kDefaultFontSize = 12;

  explicit ScriptEditor(Engine& engine) : engine_(engine) {}

  // FormShow: the running script's source and where it stands. `tag` is the script position.
  void Open(int32_t tag);
  // The ini file's font size and window position (nullopt: centred).
  int FontSize() const;
  [[nodiscard]] std::optional<int> WindowTop() const;
  [[nodiscard]] std::optional<int> WindowLeft() const;
  // The first text line shown: four lines above the line the interpreter has reached.
  int ScrollLine() const;

  // The script position at which each line of the running script begins.
  static std::vector<int32_t> LinePositions(const TScriptBuffer& script);
  // The first line (below `lineCount`) that begins at or after `position`, else `lineCount`.
  int LineAt(int32_t position, int lineCount) const;

  // Memo1Change: the caret's line changed to `text` (CP932).
  void NoteEdit(int caretLine, std::string_view text);
  static int32_t ClassifyLine(std::string_view text);

  // "埋め込み": where the composed line goes. Inside the text it is inserted above the caret
  // line; after the last line it replaces the line of the last matching scene command.
  struct Insertion {
    enum Kind { Nothing, InsertAt, ReplaceAt } kind = Nothing;
    int line = 0;
  };
  Insertion Insert(int caretLine, int lineCount);

  // "10行前からスタート": Tag becomes the position of the line ten above the current one.
  void RestartEarlier(int lineCount);

  // The line composer.
  void CheckComposer(ComposerSlot slot);
  // A left click on a thumbnail puts `name` into the checked slot's field and the scene.
  void PickPicture(std::string_view name);
  std::string& Field(ComposerSlot slot) { return fields_[static_cast<size_t>(slot)]; }
  const std::string& Field(ComposerSlot slot) const { return fields_[static_cast<size_t>(slot)]; }
  ComposerSlot Checked() const { return checked_; }
  const std::string& ComposedLine() const { return composed_; }  // Edit17
  // The editor's scene (background and sprites) composed and fitted into `preview`.
  void PreviewScene(Bitmap& preview);

  // What the editor found for the running script when it opened.
  enum class SourceState {
    Loaded,
    NoFolder,    // no script folder is set
    NoSource,    // the folder has no source of that name (a replay script, say)
    Unreadable,  // the source is there but cannot be read: it is left as it is
    LinkOut,     // the source is a link to no regular file inside the folder
  };
  SourceState Source = SourceState::NoFolder;
  std::string SourcePath;  // the source found for the running script, read or not
  // A save that never finished left the new text beside the source as "X.S.new".
  bool StagedLeftover = false;
  // The source's bytes as the editor read them, or as its last save wrote them: a save
  // compares them with the file to find an edit made meanwhile by another program.
  Bytes SourceBytes;
  // "読み直す": the source as it is on disk now, in place of the editor's text; false, with
  // the editor's text kept, when it cannot be read.
  [[nodiscard]] bool ReloadSource();

  // Saving needs the running script's own source; without one nothing may be written.
  [[nodiscard]] bool HasSource() const { return CurrentScriptIndex >= 0; }
  // After the save dialog: the script is loaded again from the archives.
  void ReloadScript();

  // "閉じる": the filters, the folder (a changed one is scanned anew) and the settings.
  void Close(std::string_view folderEdit, int fontSize, int top, int left,
             const ScriptSources::AskFolder& askFolder);

  // The scene commands tell the editor what they showed, at the line running now: the
  // composer starts from the last background and sprites and replaces their lines.
  void NoteBackground(std::string_view name);
  void NoteSprites(std::string_view list, int32_t count);
  void NoteSpritesCleared() { EditorSpriteCount = 0; }
  std::string EditorBackgroundName;
  int32_t EditorBackgroundMark = 0;
  std::string EditorSpriteList;
  int32_t EditorSpriteMark = 0;
  int32_t EditorSpriteCount = 0;

  int32_t Tag = 0;
  int32_t EditedLine = 0;
  int32_t EditCategories = 0;
  int CurrentScriptIndex = -1;
  std::vector<std::string> ScriptSourceLines;
  std::vector<int32_t> EditorLinePositions;

 private:
  void Compose();
  void LoadSource(const std::string& path);
  static std::optional<Bytes> ReadSource(const std::string& path);
  void TakeSource(Bytes bytes);

  Engine& engine_;
  std::array<std::string, 8> fields_;  // Edit11..Edit16 and Edit19, by slot
  ComposerSlot checked_ = ComposerSlot::None;
  std::string composed_;
};

// The largest text file the editor reads (a source, the edit log).
inline constexpr uint64_t kMaxTextFile = uint64_t{16} << 20;
// Reads a text file into lines (CR LF, LF or CR); a final line end adds no empty line.
// The lines of a text; CR LF, CR and LF each end a line.
std::vector<std::string> SplitTextLines(std::string_view text);
[[nodiscard]] std::optional<std::vector<std::string>> ReadTextLines(
    const std::string& path, files::Links links = files::Links::Follow);
// Lines joined with CR LF after each.
std::string JoinTextLines(const std::vector<std::string>& lines);

}  // namespace qrl
