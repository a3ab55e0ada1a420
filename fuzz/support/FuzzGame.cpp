/*
 * Builds the small game world the fuzz harnesses run in: a scratch folder per process, archives
 * written into it, and an engine on fake platform services that reads them. Data goes to disk
 * first and reaches an engine only when its archive indexes are loaded, in the constructor, by
 * ReplaceScripts or by start-up. Harnesses either share one engine across inputs, whose state then
 * carries over, or build their own. For whole-game runs the order is WriteSmallGame, StartGame,
 * PlayPages.
 */
#include "fuzz/support/FuzzGame.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/resources/Archives.h"
#include "engine/resources/GameConfig.h"
#include "engine/run/RunState.h"
#include "engine/script/Choices.h"
#include "engine/script/Commands.h"
#include "engine/script/Interpreter.h"
#include "engine/script/MessagePage.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "stage/Glyphs.h"
#include "tools/gamedata/ArchiveWriter.h"
#include "tools/gamedata/PictureEncoder.h"
#include "tools/gamedata/ScriptCodec.h"

namespace qrl::fuzz {

const std::string& Folder() {
  // The process id keeps fuzzers running side by side out of each other's files; /dev/shm is
  // preferred because it is held in memory.
  static const std::string folder = [] {
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string path = std::string(base) + "/qrl-fuzz-" + std::to_string(::getpid());
    std::filesystem::create_directories(path + "/save");
    return path;
  }();
  // Registered once the name exists, so it runs before the name is destroyed.
  static const bool removedAtExit = std::atexit([] {
                                      // With an error code the removal cannot throw during exit. A
                                      // run ended by a trap skips this handler and leaves the
                                      // folder behind.
                                      std::error_code ec;
                                      std::filesystem::remove_all(Folder(), ec);
                                    }) == 0;
  (void)removedAtExit;
  return folder;
}

std::string PathOf(const std::string& name) {
  return files::Join(Folder(), name);
}

void WriteFile(const std::string& name, std::span<const uint8_t> bytes) {
  gamedata::WriteFile(PathOf(name), Bytes(bytes.begin(), bytes.end()));
}

// Rewrites the whole archive, so a script missing from the list is gone afterwards. Negation works
// on a copy because callers keep their plain text, as WriteSmallGame does with its static main
// script.
void WriteScripts(const std::vector<std::pair<std::string, Bytes>>& scripts,
                  const std::string& archive) {
  std::vector<gamedata::ArchiveEntry> entries;
  for (const auto& [name, text] : scripts) {
    Bytes stored = text;
    gamedata::Negate(stored);
    entries.push_back({name, std::move(stored)});
  }
  gamedata::WriteFile(PathOf(archive), gamedata::WriteArchive(IndexLayout::Script, entries));
}

void WritePictures(const std::vector<std::pair<std::string, Bitmap>>& pictures,
                   const std::string& archive) {
  std::vector<gamedata::ArchiveEntry> entries;
  for (const auto& [name, picture] : pictures)
    entries.push_back({name, gamedata::EncodePicture(picture)});
  gamedata::WriteFile(PathOf(archive), gamedata::WriteArchive(IndexLayout::Resource, entries));
}

// The file is the bare entry without any archive header, hence offset 0 and a size equal to the
// file's; the index that would normally be read from disk is filled in by hand.
TArchiveIndex OneEntryArchive(const std::string& file, const std::string& name,
                              std::span<const uint8_t> bytes) {
  WriteFile(file, bytes);
  TArchiveIndex index;
  index.path = PathOf(file);
  index.names = {name};
  index.offsets = {0};
  index.sizes = {static_cast<uint32_t>(bytes.size())};
  index.count = 1;
  index.lookup.emplace(name, 0);
  return index;
}

// Ends every line with a zero byte, the last one too: {"the end"} becomes 8 bytes.
Bytes ScriptBytes(const std::vector<std::string>& lines) {
  Bytes out;
  for (const std::string& line : lines) {
    out.insert(out.end(), line.begin(), line.end());
    out.push_back(0);
  }
  return out;
}

FuzzEngine::FuzzEngine(bool glyphs)
    : fakes(Folder(), PathOf("registry.ini")),
      engine(std::make_unique<Engine>(fakes.platform)),
      e(*engine) {
  auto& layout = e.config.LayoutValues;
  layout[lv::MOJI_MAX_X] = 20;
  layout[lv::MOJI_MAX2_X] = 20;
  layout[lv::TX_PITCH_X] = 12;
  layout[lv::TX_PITCH_Y] = 26;
  layout[lv::TX2_PITCH_X] = 12;
  layout[lv::TX2_PITCH_Y] = 26;
  layout[lv::SPD_MAX] = 5;
  if (glyphs) InitGlyphRenderer(e);
  // Picks up the archives in the folder at this moment, so pictures must be written before the
  // engine is built.
  e.archives.LoadDataArchiveIndex();
  e.archives.LoadArchiveIndexes();
}

// The glyphs argument counts only on the first call in a process; later calls return the same
// engine whatever they pass.
FuzzEngine& SharedEngine(bool glyphs) {
  static FuzzEngine* shared = [glyphs] {
    static FuzzEngine f(glyphs);
    // Moves the fake clock on half a second per pump, so loops that wait for time to pass can end.
    // A harness may install its own hook instead.
    f.fakes.pump.hook = [] { shared->fakes.clock.advance(500); };
    return &f;
  }();
  return *shared;
}

void ReplaceScripts(FuzzEngine& f, const std::vector<std::pair<std::string, Bytes>>& scripts) {
  WriteScripts(scripts);
  f.e.archives.LoadDataArchiveIndex();
}

// Pictures are written once per process, but the script archive is written on each call, as the
// config differs per input.
void WriteSmallGame(const Bytes& config) {
  static const bool pictures = [] {
    Bitmap box(400, 80), wide(600, 80), bg(800, 600);
    box.fillRect({0, 40, 400, 40}, {255, 255, 255});
    wide.fillRect({0, 40, 600, 40}, {255, 255, 255});
    bg.fill({90, 60, 30});
    WritePictures(
        {{"SYS_SW", box}, {"SYS_SW2", box}, {"SYS_SWW", wide}, {"SYS_SWW2", wide}, {"BG", bg}});
    return true;
  }();
  (void)pictures;
  static const Bytes main =
      ScriptBytes({"!S028=1", "@bg bg,1", ">Aoi",
                   "Morning light on the hill, and a long line of text that wraps.", "\\",
                   "@select", "{Left", "!V001=1", "A", "{Right", "!V001=2", "B", "}", "joined",
                   "\\", "the second page", "\\", "the end"});
  WriteScripts({{"_config", config}, {"main", main}});
}

// The archive on disk must already hold "main".
void StartGame(FuzzEngine& f) {
  f.e.loop.InitEngine();
  // The harness wrote this script itself; without it every run would test nothing.
  if (!f.e.script.commands.LoadMainScript("main")) std::abort();
}

// Plays without a user: answers choices, ends waits and runs the script until its end, or for the
// given number of calls, since a script may loop forever.
void PlayPages(FuzzEngine& f, int calls) {
  Engine& e = f.e;
  ScriptRuntime& s = e.script;
  for (int call = 0; call < calls; ++call) {
    if (e.run.SelectMode() == SelectMode::TextChoice ||
        e.run.SelectMode() == SelectMode::NovelChoice) {
      // Points one pixel inside the menu's top left corner before committing. If the choice is
      // still open after that, the same click would only repeat, so play stops.
      s.choices.ChoiceMouseMove(s.choices.ChoiceMenuLeft + 1, s.choices.ChoiceMenuTop + 1);
      s.choices.CommitChoice(MouseButton::Left);
      if (e.run.SelectMode() != SelectMode::None) return;  // nothing under the pointer
    }
    if (e.run.WaitKind() != WaitKind::None) {
      e.run.EndWait();
      s.messagePage.StartNewPage();
    }
    const TScriptBuffer& b = e.archives.ScriptText;
    if (b.position >= b.length) return;
    s.interpreter.TextWaitTicks = 0;
    s.interpreter.RunScript();
  }
}

}  // namespace qrl::fuzz
