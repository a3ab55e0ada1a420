#pragma once
// The commands of "@" and "*" lines: the keyword table and the handlers.
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/script/FixedStr.h"
#include "engine/script/Interpreter.h"

namespace qrl {

class Engine;

class Commands {
 public:
  explicit Commands(Engine& engine) : engine_(engine) {}

  using Step = Interpreter::Step;

  // The command table index of the keyword that opens `text`, or -1.
  static int FindCommand(std::string_view text);
  // Runs the command at table index `index` on `line` (the line with its "@" or "*").
  [[nodiscard]] Step ExecuteCommand(int index, char* line);
  bool TextAlreadyRead = false;
  FixedStr<30> RecScriptName;
  // Loads a script from the archives into the main (mode 1) or auxiliary (mode 2) buffer.
  // Tests may set LoadScriptOverride to stand in for the archives.
  [[nodiscard]] bool LoadScriptBuffer(std::string_view name, int mode);
  [[nodiscard]] bool LoadMainScript(std::string_view name) { return LoadScriptBuffer(name, 1); }
  std::function<bool(std::string_view name, int mode)> LoadScriptOverride;
  // Starts the video of a file inside the game folder; anything else is refused.
  void PlayMovie(std::string_view file);
  // The quit question after a picture command cut by a close request.
  void AskQuitAfterPicture();

 private:
  friend struct CommandHandlers;

  // One command line as its handler sees it.
  struct CommandLine {
    char* line;                // the whole line, with its "@" or "*"
    std::string_view text;     // the line after its "@" or "*"
    std::string_view keyword;  // the keyword it opens with
    std::string_view arg;      // what follows the keyword
    bool argFollows;           // anything was written after the keyword
  };
  struct CommandRow {
    std::string_view keyword;
    Step (*run)(Commands&, Engine&, const CommandLine&);
  };
  // Its length is that of its initializer, so a row removed or added needs nothing else.
  static const CommandRow kCommandTable[];

  Step CallScript(std::string_view argument);
  Step ChainScript(std::string_view argument);
  Step ReturnFromScript();
  void EndOfReplay();
  Step IfCommand(const char* line);
  void VoiceCommand(std::string_view name);
  void ModeCommand(int32_t n);
  void GameCleared();
  void ReadMark(int32_t n);
  void Shake(std::string_view argument);
  void CaseJump(const char* line, std::string_view argument);
  void SetNameCommand();
  void SoundEffect(std::string_view name);
  void RecordCommand();
  [[nodiscard]] bool EffectCut();

  Engine& engine_;
};

}  // namespace qrl
