// "save0.dat" (what the player has seen in any game, with its CRC) and "kaiso.dat" (the
// recollection playlists): merged into memory and written back whole at every sync.
#include "screens/SystemData.h"

#include <cstdio>
#include <cstring>

#include "engine/Engine.h"
#include "engine/Texts.h"
#include "engine/resources/UserSettings.h"
#include "engine/script/Choices.h"
#include "engine/script/ScriptRuntime.h"
#include "screens/Recollection.h"
#include "screens/SaveFormats.h"
#include "screens/Screens.h"
#include "stage/Scene.h"
#include "stage/Stage.h"

namespace qrl {
namespace {

using savefmt::kSystemDataSize;

// The four blocks of "save0.dat" in file order.
struct SystemBlock {
  uint8_t* bytes;
  size_t size;
};

std::array<SystemBlock, 4> SystemBlocks(ScriptRuntime& s) {
  return {{{s.FlagBitsE.bytes().data(), s.FlagBitsE.bytes().size()},
           {s.CgSeenBits.bytes().data(), s.CgSeenBits.bytes().size()},
           {s.SceneSeenBits.bytes().data(), s.SceneSeenBits.bytes().size()},
           {s.ReadMarks.bytes().data(), s.ReadMarks.bytes().size()}}};
}

bool SystemFileValid(const std::optional<Bytes>& file) {
  if (!file || file->size() < kSystemDataSize) return false;
  const uint32_t crc = savefmt::UpdateCrc32(file->data(), kSystemDataSize - 4, savefmt::kCrcSeed);
  return crc == static_cast<uint32_t>(savefmt::ReadI32(file->data() + kSystemDataSize - 4));
}

void ReportWriteFailure(Engine& e) {
  e.platform.dialogs.message(texts::kSystemDataWriteFailed, texts::kErrorCaption, DialogIcon::Error,
                             DialogButtons::Ok);
}

Bytes RecollectionBytes(const Recollection& list) {
  Bytes out(savefmt::kRecollectionSize, 0);
  size_t at = 0;
  for (const auto& slot : list.RecollectionSlots)
    for (int32_t v : slot) savefmt::WriteI32(out.data() + (at++) * 4, v);
  std::memcpy(out.data() + 2000, list.RecollectionSlotNames.data(), 640);
  return out;
}

}  // namespace

void SystemData::SyncSystemData(int fromFile) {
  Engine& e = engine_;
  ScriptRuntime& s = e.script;
  const std::string folder = e.platform.gameFolder;
  const std::string systemPath = files::Resolve(folder, "save0.dat");
  auto blocks = SystemBlocks(s);

  // A kept file is not read again: memory is all this run knows of what the player has seen.
  if (!systemFileKept_) {
    const std::optional<Bytes> file = files::ReadHead(systemPath, kSystemDataSize);
    systemFileKept_ = !file && files::Present(systemPath);
    if (SystemFileValid(file)) {
      const uint8_t* in = file->data();
      for (const SystemBlock& b : blocks) {
        for (size_t i = 0; i < b.size; ++i) b.bytes[i] |= in[i];
        in += b.size;
      }
    } else {
      s.ReadMarks.ClearAll();
    }
  }
  uint8_t* changeCount = s.CgSeenBits.bytes().data() + s.CgSeenBits.bytes().size() - 4;
  if (fromFile)
    e.stage.scene.SpriteChangeCount = savefmt::ReadI32(changeCount);
  else
    savefmt::WriteI32(changeCount, e.stage.scene.SpriteChangeCount);

  Bytes out;
  out.reserve(kSystemDataSize);
  uint32_t reg = savefmt::kCrcSeed;
  for (const SystemBlock& b : blocks) {
    reg = savefmt::UpdateCrc32(b.bytes, b.size, reg);
    out.insert(out.end(), b.bytes, b.bytes + b.size);
  }
  out.resize(kSystemDataSize);
  savefmt::WriteI32(out.data() + kSystemDataSize - 4, static_cast<int32_t>(reg));
  bool written = !systemFileKept_ && files::WriteAtomicIfChanged(systemPath, out);

  for (int i = 0; i < 10; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "GV%02d", i);
    WriteSetting(e, name, s.vars.G(i));
  }
  written = !recollectionFileKept_ &&
            files::WriteAtomicIfChanged(files::Resolve(folder, "kaiso.dat"),
                                        RecollectionBytes(e.screens.recollection)) &&
            written;
  NoteWritten(written);
}

void SystemData::NoteWritten(bool written) {
  // Said once when writing starts to fail, not at every sync while it keeps failing.
  if (!written && !systemDataWriteFailed_) ReportWriteFailure(engine_);
  systemDataWriteFailed_ = !written;
}

void SystemData::LoadRecollectionFile() {
  Engine& e = engine_;
  const std::string path = files::Resolve(e.platform.gameFolder, "kaiso.dat");
  Recollection& list = e.screens.recollection;
  if (!files::Present(path)) {
    list.RecollectionSlots = {};
    list.RecollectionSlotNames = {};
    NoteWritten(files::WriteAtomic(path, RecollectionBytes(e.screens.recollection)));
  }
  const std::optional<Bytes> file = files::ReadHead(path, savefmt::kRecollectionSize);
  if (!file) {
    // Playlists that cannot be read are not empty ones: the file stays for the player.
    recollectionFileKept_ = files::Present(path);
    return;
  }
  // A shorter file fills the arrays from its start.
  const Bytes& f = *file;
  for (size_t i = 0; i < 500 && 4 * i + 4 <= f.size(); ++i)
    list.RecollectionSlots[i / 50][i % 50] = savefmt::ReadI32(f.data() + 4 * i);
  for (size_t i = 0; i < 640 && 2000 + i < f.size(); ++i)
    list.RecollectionSlotNames[i / 64][i % 64] = static_cast<char>(f[2000 + i]);
  for (auto& name : list.RecollectionSlotNames) name[63] = '\0';
}

void SystemData::ClearSaveBlock() {
  engine_.script.choices.ChoiceRecord.fill(0);
}

}  // namespace qrl
