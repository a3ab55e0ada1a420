// Loading a script into one of the two script buffers, and reading the auxiliary one by line.
#include <algorithm>
#include <cstring>

#include "engine/Engine.h"
#include "engine/Texts.h"
#include "engine/resources/Archives.h"
#include "platform/TextCodec.h"

namespace qrl {
namespace {

// Script bytes are stored negated (256 - b); 0 stays 0.
void Negate(uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(-p[i]);
}

// A script cut to the buffer would play on from the middle of a line, and one left out in
// silence shows only a black screen: the author is told which one it is.
void TellScriptTooLarge(Engine& engine, std::string_view name, uint32_t size) {
  std::string text(texts::kScriptTooLarge);
  text += "\n" + std::string(name) + ": " + std::to_string(size) + " " +
          std::string(texts::kBytes) + " (" + std::string(texts::kUpperLimit) + " " +
          std::to_string(TScriptBuffer::kCapacity) + ")";
  engine.platform.dialogs.message(text, texts::kErrorCaption, DialogIcon::Error, DialogButtons::Ok);
}

}  // namespace

bool Archives::LoadScript(std::string_view name, int mode) {
  if (mode != 1 && mode != 2) return false;

  const std::string upper = UpperCp932(name);
  const TArchiveIndex* index = &ScriptArchive2Index;
  int k = index->find(upper);
  if (k < 0) {
    index = &ScriptArchiveIndex;
    k = index->find(upper);
  }
  if (k < 0) return false;
  // An entry that does not fit the buffer, or cannot be read whole, is treated as missing.
  const uint32_t size = index->sizes[static_cast<size_t>(k)];
  if (size > TScriptBuffer::kCapacity) {
    TellScriptTooLarge(engine_, name, size);
    return false;
  }
  const auto bytes = index->read(k);
  if (!bytes) return false;

  TScriptBuffer& buffer = mode == 1 ? ScriptText : AuxScriptText;
  if (mode == 1) LoadedScriptName = std::string(name);
  auto* text = reinterpret_cast<uint8_t*>(buffer.text.data());
  std::copy(bytes->begin(), bytes->end(), text);  // an empty entry has no data pointer
  Negate(text, bytes->size());
  // A last line without its NUL still ends here, not in the rest of an older script.
  text[bytes->size()] = 0;
  buffer.length = static_cast<uint32_t>(bytes->size());
  buffer.position = 0;
  return true;
}

std::string Archives::ReadAuxLine(uint32_t& position) const {
  const uint32_t length = AuxScriptText.length;
  if (position >= length) return {};  // readers stop at the length; nothing lies beyond it
  const char* start = AuxScriptText.text.data() + position;
  const size_t n = strnlen(start, length - position);
  position += static_cast<uint32_t>(n) + 1;
  return std::string(start, n);
}

}  // namespace qrl
