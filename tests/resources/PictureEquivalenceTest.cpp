// The picture decoder against a plain byte-by-byte decoder of the same format, on random entries:
// valid ones of every token and record kind, and the same cut short or with bytes changed. The
// decoder's chunked copies and its checks once per group must give the same bytes and the same
// refusals, above all near the end of each buffer, where it changes over to checked copies.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "tests/resources/Fixtures.h"
#include "tools/gamedata/PictureEncoder.h"

namespace qrl::test {
namespace {

// The reference: one byte at a time, every read and write checked as it happens.
std::optional<Bytes> ReferenceLz(const Bytes& in, size_t outSize) {
  Bytes out;
  size_t ip = 0;
  unsigned flags = 0, flagsLeft = 0;
  const auto next = [&](uint8_t& b) {
    if (ip >= in.size()) return false;
    b = in[ip++];
    return true;
  };
  while (out.size() < outSize) {
    uint8_t u = 0, b = 0, t = 0;
    if (flagsLeft == 0) {
      if (!next(b)) return std::nullopt;
      flags = b;
      flagsLeft = 8;
    }
    const bool token = flags & 0x80;
    flags <<= 1;
    --flagsLeft;
    if (!next(u)) return std::nullopt;
    if (!token) {
      out.push_back(u);
      continue;
    }
    size_t distance = 0, length = 0;
    if (u < 0x80 && (u & 3) == 3) {
      for (size_t n = (u >> 2) + 9u; n > 0; --n) {
        if (!next(b)) return std::nullopt;
        out.push_back(b);
      }
      if (out.size() > outSize) return std::nullopt;
      continue;
    }
    if (u < 0x80) {
      distance = (u >> 2) + 1u, length = (u & 3) + 2u;
    } else if (u < 0xC0) {
      if (!next(b)) return std::nullopt;
      distance = ((u & 0x3Fu) << 4 | b >> 4) + 1, length = (b & 0x0Fu) + 3;
    } else {
      if (!next(b) || !next(t)) return std::nullopt;
      distance = ((u & 0x3Fu) << 8 | b) + 1;
      length = t == 255 ? 4096 : t == 254 ? 1024 : t == 253 ? 256 : t + 3u;
    }
    if (distance > out.size() || length > outSize - out.size()) return std::nullopt;
    for (size_t i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
  }
  return out;
}

std::optional<Bytes> ReferenceRle(const Bytes& in, size_t outSize) {
  Bytes out;
  size_t ip = 0;
  while (out.size() < outSize) {
    if (ip >= in.size()) return std::nullopt;
    const uint8_t x = in[ip++];
    if (x & 0x80) {
      if (ip >= in.size()) return std::nullopt;
      size_t count = ((x & 0x1Fu) << 8 | in[ip++]) + 1;
      const size_t unit = ((x >> 5) & 3u) + 1;
      if (unit > in.size() - ip) return std::nullopt;
      count = std::min(count, (outSize - out.size()) / unit);
      for (size_t k = 0; k < count; ++k)
        out.insert(out.end(), in.begin() + ip, in.begin() + ip + unit);
      ip += unit;
    } else {
      const size_t run = (x & 0x7Fu) + 1;
      if (run > in.size() - ip || run > outSize - out.size()) return std::nullopt;
      out.insert(out.end(), in.begin() + ip, in.begin() + ip + run);
      ip += run;
    }
  }
  return out;
}

std::optional<Bytes> ReferenceDecode(const Bytes& entry) {
  TPictureHeader h;
  if (!ReadPictureHeader(entry, h) || h.bytesPerPixel != 3) return std::nullopt;
  if (h.packedSize > entry.size() - TPictureHeader::kSize) return std::nullopt;
  const Bytes packed(entry.begin() + 16, entry.begin() + 16 + h.packedSize);
  const size_t outSize = size_t{h.width} * h.height * 3;
  const bool rle = h.flags & TPictureHeader::kRleFlag;
  // The decoder refuses an LZ output longer than any RLE stage could need.
  if (rle && h.lzSize > outSize * 3 + 3) return std::nullopt;
  std::optional<Bytes> out = ReferenceLz(packed, rle ? h.lzSize : outSize);
  if (out && rle) out = ReferenceRle(*out, outSize);
  if (out && (h.flags & TPictureHeader::kDeltaFlag)) {
    for (size_t i = 3; i < out->size(); ++i)
      (*out)[i] = static_cast<uint8_t>((*out)[i] + (*out)[i - 3]);
  }
  return out;
}

class RandomEntries {
 public:
  explicit RandomEntries(unsigned seed) : rng_(seed) {}

  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  // Mostly short, as in pictures, sometimes up to `most`.
  size_t Length(size_t least, size_t most) {
    return Below(4) ? least + Below(std::min<size_t>(most - least, 20) + 1)
                    : least + Below(most - least + 1);
  }

  // LZ items making `size` bytes: every token kind, distances of every size class (small ones
  // overlap what they make); with `wild`, some reach before the start or past the end.
  Bytes Lz(size_t size, bool wild) {
    Bytes out;
    size_t made = 0, flagAt = 0;
    for (int item = 0; made < size; ++item) {
      if (item % 8 == 0) {
        flagAt = out.size();
        out.push_back(0);
      }
      const auto distance = [&](size_t most) {
        if (wild && Below(50) == 0) return std::min(most, made + 1);
        const size_t far = std::min(std::max<size_t>(made, 1), most);
        if (Below(10) == 0) return far;  // as far back as the token can say
        return 1 + Below(Below(3) ? std::min<size_t>(far, 40) : far);
      };
      Bytes token;
      size_t length = 1;
      switch (made == 0 && !wild ? 0 : Below(6)) {
        case 0:  // a literal
          break;
        case 1:  // a literal run
          length = 9 + Below(32);
          token.push_back(static_cast<uint8_t>((length - 9) << 2 | 3));
          for (size_t i = 0; i < length; ++i) token.push_back(static_cast<uint8_t>(rng_()));
          break;
        case 2: {  // a short copy
          const size_t d = distance(32);
          length = 2 + Below(3);
          token = {static_cast<uint8_t>((d - 1) << 2 | (length - 2))};
          break;
        }
        case 3: {  // a medium copy
          const size_t d = distance(1024);
          length = 3 + Below(16);
          token = {static_cast<uint8_t>(0x80 | (d - 1) >> 4),
                   static_cast<uint8_t>(((d - 1) & 15) << 4 | (length - 3))};
          break;
        }
        default: {  // a long copy, now and then of one of the three long lengths
          const size_t d = distance(16384);
          const uint8_t t = static_cast<uint8_t>(Below(10) ? Length(0, 252) : 253 + Below(3));
          length = t == 255 ? 4096 : t == 254 ? 1024 : t == 253 ? 256 : t + 3u;
          token = {static_cast<uint8_t>(0xC0 | (d - 1) >> 8), static_cast<uint8_t>(d - 1), t};
        }
      }
      // Past the end only when wild; a literal instead otherwise.
      if (token.empty() || (made + length > size && !wild)) {
        token = {static_cast<uint8_t>(rng_())};
        length = 1;
      } else {
        out[flagAt] |= static_cast<uint8_t>(0x80 >> (item % 8));
      }
      out.insert(out.end(), token.begin(), token.end());
      made += length;
    }
    lzMade_ = made;
    return out;
  }
  size_t lzMade() const { return lzMade_; }

  // One RLE record, appended to `out`, that makes at most `size` - `made` bytes (a fill may be
  // cut at the end): a fill of any unit size, short or long, or a copy.
  void Record(Bytes& out, size_t& made, size_t size, bool shortRuns) {
    if (Below(2)) {
      const size_t count = shortRuns ? 1 + Below(20) : Length(1, 8192);
      size_t unit = Below(3) ? 1 : 1 + Below(4);
      if (made + count * unit > size) unit = 1;  // so that the cut run ends at the end
      out.push_back(static_cast<uint8_t>(0x80 | (unit - 1) << 5 | (count - 1) >> 8));
      out.push_back(static_cast<uint8_t>(count - 1));
      for (size_t i = 0; i < unit; ++i) out.push_back(static_cast<uint8_t>(rng_()));
      made += count * unit;
    } else {
      const size_t run = std::min(Length(1, 128), size - made);
      out.push_back(static_cast<uint8_t>(run - 1));
      for (size_t i = 0; i < run; ++i) out.push_back(static_cast<uint8_t>(rng_()));
      made += run;
    }
  }

  // RLE records making `size` bytes. With `shortRuns`, many records for the bytes made, and
  // half the time they start with a block of nearly 16 KB of records repeated, which the LZ
  // stage then copies from as far back as its copies reach.
  Bytes Rle(size_t size, bool shortRuns) {
    Bytes out;
    size_t made = 0;
    if (shortRuns && Below(2)) {
      Bytes block;
      size_t blockMade = 0;
      while (block.size() < 16300) Record(block, blockMade, SIZE_MAX, true);
      for (; made + blockMade <= size; made += blockMade)
        out.insert(out.end(), block.begin(), block.end());
    }
    while (made < size) Record(out, made, size, shortRuns);
    return out;
  }

  // A picture entry of random size and stages, mostly valid. Some are large enough for the LZ
  // output of the RLE stage to pass through the decoder's window more than once.
  Bytes Entry() {
    const bool large = Below(25) == 0;
    const uint16_t w = static_cast<uint16_t>(large ? 300 + Below(700) : 1 + Below(300)),
                   h = static_cast<uint16_t>(large ? 60 + Below(100) : 1 + Below(40));
    const size_t size = size_t{w} * h * 3;
    const uint8_t delta = Below(2) ? 0x80 : 0;
    const bool wild = Below(4) == 0;
    if (Below(2)) {
      const Bytes lz = Lz(size, wild);
      return PictureEntry(delta, w, h, lz);
    }
    const Bytes rle = Rle(size, large);
    const Bytes lz = Below(2) ? gamedata::EncodeLz(rle) : Lz(rle.size(), wild);
    return PictureEntry(0x40 | delta, w, h, lz,
                        static_cast<uint32_t>(Below(8) ? rle.size() : lzMade()));
  }

  // The entry cut short, or with a few bytes changed.
  Bytes Damaged(Bytes entry) {
    if (Below(2)) {
      entry.resize(16 + Below(entry.size() - 15));
      if (entry.size() >= 8) {
        const uint32_t packed = static_cast<uint32_t>(entry.size() - 16);
        for (int i = 0; i < 4; ++i) entry[4 + i] = static_cast<uint8_t>(packed >> (8 * i));
      }
    } else {
      for (size_t n = 1 + Below(4); n > 0; --n)
        entry[16 + Below(entry.size() - 16)] = static_cast<uint8_t>(rng_());
    }
    return entry;
  }

 private:
  std::mt19937 rng_;
  size_t lzMade_ = 0;
};

void ExpectSameAsReference(const Bytes& entry, const std::string& what) {
  Bitmap b;
  const bool decoded = DecodePicture(entry, b);
  const std::optional<Bytes> expected = ReferenceDecode(entry);
  ASSERT_EQ(decoded, expected.has_value()) << what;
  if (decoded) {
    ASSERT_EQ(Bytes(b.data(), b.data() + b.byteSize()), *expected) << what;
  }
}

TEST(DecodePicture, SameAsAByteByByteDecoderOnRandomEntries) {
  RandomEntries random(26);
  int decoded = 0;
  for (int i = 0; i < 1000; ++i) {
    const Bytes entry = random.Entry();
    Bitmap b;
    decoded += DecodePicture(entry, b);
    ExpectSameAsReference(entry, "entry " + std::to_string(i));
    if (entry.size() > 16)
      ExpectSameAsReference(random.Damaged(entry), "damaged entry " + std::to_string(i));
  }
  // Most entries are whole, so the comparison covers decoded pictures, not only refusals.
  EXPECT_GT(decoded, 400);
}

}  // namespace
}  // namespace qrl::test
