#pragma once
// What the fuzz targets share: a game folder of their own on a memory file system, archives
// written into it from fuzz input, and an engine on the fake platform playing from it.
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "platform/Files.h"
#include "tests/support/FakePlatform.h"

namespace qrl::fuzz {

// The folder, made on first use (under /dev/shm when there) and removed at exit.
const std::string& Folder();
std::string PathOf(const std::string& name);
void WriteFile(const std::string& name, std::span<const uint8_t> bytes);

// Script archive entries from raw script bytes (stored as the engine stores them).
void WriteScripts(const std::vector<std::pair<std::string, Bytes>>& scripts,
                  const std::string& archive = "zv_data.qrl");
// Picture archive entries in the engine's own picture format.
void WritePictures(const std::vector<std::pair<std::string, Bitmap>>& pictures,
                   const std::string& archive = "zv_gra.qrl");

// An archive file holding `bytes` as its one entry `name`, with its index made by hand (so
// the entry is exactly the fuzz input).
TArchiveIndex OneEntryArchive(const std::string& file, const std::string& name,
                              std::span<const uint8_t> bytes);

// The lines of a script as the loader leaves them: each ended by a NUL.
Bytes ScriptBytes(const std::vector<std::string>& lines);

// An engine on the fakes, in Folder(), with a small page layout and its archive indexes read;
// with `glyphs` the glyph renderer is made ready as start-up does (it costs most of the time
// of a run, so only targets that draw text ask for it).
struct FuzzEngine {
  explicit FuzzEngine(bool glyphs = false);
  test::FakePlatform fakes;
  std::unique_ptr<Engine> engine;
  Engine& e;
};

// One engine for the whole run, made on first use: targets that drive one parser reuse it
// rather than make an engine for every input. Its pump moves the fake clock on by half a
// second, so that fades and waits end within a frame or two.
FuzzEngine& SharedEngine(bool glyphs = false);
// The data archive holds just these scripts from now on, and the engine has read its index.
void ReplaceScripts(FuzzEngine& f, const std::vector<std::pair<std::string, Bytes>>& scripts);

// A small game: pictures for the choice boxes and a background, the `_config` given, and a
// "main" script with a named speaker, pages and a choice.
void WriteSmallGame(const Bytes& config);
// The engine's start-up, then "main" loaded as the first script.
void StartGame(FuzzEngine& f);
// Runs the script for up to `calls` interpreter calls: every page wait is clicked through and
// every choice answered with its first option.
void PlayPages(FuzzEngine& f, int calls);

}  // namespace qrl::fuzz
