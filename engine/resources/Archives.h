#pragma once
// The resource archives: their indexes, the script and picture loaders.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/resources/CodedPicture.h"
#include "platform/Bitmap.h"
#include "platform/Files.h"
#include "platform/ZeroedBuffer.h"

namespace qrl {

class Engine;

// One archive's index. Names are upper-cased; lookups take the first entry of a name.
struct TArchiveIndex {
  std::vector<std::string> names;
  std::vector<uint32_t> offsets;
  std::vector<uint32_t> sizes;
  int nameWidth = 0;
  int count = 0;
  std::string path;  // "" when the archive was found nowhere
  // Found, but its index could not be read, or it names data beyond the end of the file (an
  // archive cut short): what it holds is missing in part or whole.
  bool damaged = false;

  // The entry number of an upper-cased name, or -1.
  int find(std::string_view upperName) const;
  // Reads entry `k` from the archive file; nullopt when it cannot be read whole.
  [[nodiscard]] std::optional<Bytes> read(int k) const;

  std::unordered_map<std::string, int> lookup;  // name -> first entry number
};

// The two on-disk index layouts: 64-byte records of scripts, or records with a name width W.
enum class IndexLayout { Script, Resource };

// The layout the engine uses for an archive file name: "zv_data*.qrl" are script archives.
IndexLayout LayoutForArchiveName(std::string_view fileName);

// Reads an index from the start of an archive of `fileSize` bytes whose first bytes are
// `head`. nullopt when the index is truncated or its count or width does not fit the file.
[[nodiscard]] std::optional<TArchiveIndex> ParseArchiveIndex(std::span<const uint8_t> head,
                                                             uint64_t fileSize, IndexLayout layout);
// Reads the index of an archive file; nullopt when it cannot be opened or is malformed. An
// index whose entries reach past the file's end is read, marked damaged.
[[nodiscard]] std::optional<TArchiveIndex> ReadArchiveIndex(const std::string& path,
                                                            IndexLayout layout);

// The bytes of the first entry of `name` (any letter case); nullopt when it is missing or
// cannot be read whole. For the sound and movie readers.
[[nodiscard]] std::optional<Bytes> ReadEntry(const TArchiveIndex& index, std::string_view name);

// A loaded script: NUL-terminated lines in a buffer of 0x40000 bytes.
struct TScriptBuffer {
  static constexpr uint32_t kCapacity = 0x40000;
  ZeroedBuffer<char> text = ZeroedBuffer<char>(kCapacity + 1);  // one spare NUL ends any line
  uint32_t length = 0;
  uint32_t position = 0;
};

class Archives {
 public:
  explicit Archives(Engine& engine) : engine_(engine) {}

  void LoadDataArchiveIndex();
  void LoadArchiveIndexes();
  // True when the main script archive was found and read whole, with entries in it.
  [[nodiscard]] bool ScriptArchiveReadable() const;
  // The file names of the archives found but damaged, in the order they were read.
  [[nodiscard]] std::vector<std::string> DamagedArchiveNames() const;

  // mode 1: the main buffer (ScriptText), mode 2: the auxiliary buffer (AuxScriptText). Only
  // the bytes: the game's side of a load is the script runtime's LoadScript.
  [[nodiscard]] bool LoadScript(std::string_view name, int mode);
  bool LoadPicture(std::string_view name, Bitmap& bitmap);
  // The entry LoadPicture would decode, read now and left coded.
  CodedPicture ReadCodedPicture(std::string_view name) const;
  [[nodiscard]] bool PictureExists(std::string_view name) const;

  // The NUL-terminated line of AuxScriptText at `position`; advances past it.
  std::string ReadAuxLine(uint32_t& position) const;

  TArchiveIndex ScriptArchiveIndex, ScriptArchive2Index;
  TArchiveIndex PictureArchiveIndexes[3];
  TArchiveIndex JpegPictureIndex;
  TArchiveIndex WavArchiveIndexes[5];
  TArchiveIndex SeArchiveIndexes[3];
  TArchiveIndex OggVoiceIndexes[3];
  TArchiveIndex BgmArchiveIndex;
  TArchiveIndex AnimArchiveIndex, AnimArchive2Index;

  TScriptBuffer ScriptText;     // the main script, run by the interpreter
  TScriptBuffer AuxScriptText;  // definition scripts
  std::string LoadedScriptName;

 private:
  [[maybe_unused]] Engine& engine_;
};

// Field n (from 0) of a text split at "," or ":"; empty when there are fewer fields.
std::string GetField(std::string_view text, int n);
// The same with "," as the only separator.
std::string GetCommaField(std::string_view text, int n);

}  // namespace qrl
