#pragma once
// Archive and picture fixtures for the resource tests, built with the game-data library.
#include <string>
#include <vector>

#include "engine/resources/PictureDecoder.h"
#include "tests/support/TestPlatform.h"
#include "tools/gamedata/ArchiveWriter.h"

namespace qrl::test {

inline Bytes Text(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// Writes a file (an archive or anything else) at `path` inside `folder`.
inline void PutFile(const std::string& folder, const std::string& name, const Bytes& bytes) {
  gamedata::WriteFile(files::Join(folder, name), bytes);
}

inline void PutArchive(const std::string& folder, const std::string& name, IndexLayout layout,
                       const std::vector<gamedata::ArchiveEntry>& entries) {
  PutFile(folder, name, gamedata::WriteArchive(layout, entries));
}

// A picture entry from its header fields and packed data.
inline Bytes PictureEntry(uint8_t flags, uint16_t w, uint16_t h, const Bytes& packed,
                          uint32_t lzSize = 0, uint8_t bpp = 3) {
  Bytes e(16);
  e[2] = flags;
  e[3] = bpp;
  for (int i = 0; i < 4; ++i) e[4 + i] = static_cast<uint8_t>(packed.size() >> (8 * i));
  for (int i = 0; i < 4; ++i) e[8 + i] = static_cast<uint8_t>(lzSize >> (8 * i));
  e[12] = static_cast<uint8_t>(w), e[13] = static_cast<uint8_t>(w >> 8);
  e[14] = static_cast<uint8_t>(h), e[15] = static_cast<uint8_t>(h >> 8);
  e.insert(e.end(), packed.begin(), packed.end());
  return e;
}

// LZ data of literals only: a zero flag byte before every eight bytes.
inline Bytes LiteralLz(const Bytes& data) {
  Bytes out;
  for (size_t i = 0; i < data.size(); ++i) {
    if (i % 8 == 0) out.push_back(0);
    out.push_back(data[i]);
  }
  return out;
}

// A picture whose pixels all differ: good for spotting a misplaced byte.
inline Bitmap Gradient(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      b.setPixel(x, y,
                 {static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 5),
                  static_cast<uint8_t>(x ^ y)});
    }
  }
  return b;
}

inline bool SamePixels(const Bitmap& a, const Bitmap& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::equal(a.data(), a.data() + a.byteSize(), b.data());
}

}  // namespace qrl::test
