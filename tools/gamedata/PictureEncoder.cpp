/*
 * Packs a bitmap into a header followed by an LZ stream. The pixels pass through an optional delta
 * step, then an optional run-length step, and the result of those goes to the LZ step. There,
 * Matcher looks up earlier copies of the data, and LzWriter mixes literals and tokens behind
 * shared flag bytes. The first bits of a token tell its form, so the value ranges of the forms
 * must stay apart. Each step works on whole buffers in memory.
 */
#include "tools/gamedata/PictureEncoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace qrl::gamedata {
namespace {

constexpr size_t kWindow = 16384;   // the long token's farthest distance
constexpr size_t kMaxMatch = 4096;  // the long token's longest length
// Bounds the candidates tried per position. A larger value costs time and may find longer matches,
// while the output format stays the same.
constexpr int kChainDepth = 48;
constexpr int kHashBits = 16;

// Appends items behind flag bytes: each flag byte says, most significant bit first, whether
// each of the next eight items is a literal (0) or a token (1).
class LzWriter {
 public:
  explicit LzWriter(Bytes& out) : out_(out) {}

  void Literal(uint8_t b) {
    Flag(false);
    out_.push_back(b);
  }
  // A token: its first byte `u`, then `rest` (further token bytes or a literal run).
  void Token(uint8_t u, std::span<const uint8_t> rest = {}) {
    Flag(true);
    out_.push_back(u);
    out_.insert(out_.end(), rest.begin(), rest.end());
  }

 private:
  void Flag(bool token) {
    // used_ starts at 8, so the first item opens a flag byte, and no flag byte is written for
    // empty input. The byte is kept as an index because out_ may reallocate while it grows.
    if (used_ == 8) {
      flagAt_ = out_.size();
      out_.push_back(0);
      used_ = 0;
    }
    if (token) out_[flagAt_] = static_cast<uint8_t>(out_[flagAt_] | (0x80 >> used_));
    ++used_;
  }

  Bytes& out_;
  size_t flagAt_ = 0;
  int used_ = 8;
};

// Literals are written as runs of 9 to 40 where there are enough of them, else one by one.
void FlushLiterals(LzWriter& w, std::span<const uint8_t> lits) {
  while (lits.size() >= 9) {
    // The low two bits are 3, a value the short copy token never has there, and n = 40 gives 127,
    // still below 0x80 where the other copies begin. For example, 45 literals become a run of 40
    // and five single ones. At 9 bytes a run costs 81 bits with its flag, the same as nine flagged
    // literals, so shorter runs would not pay.
    const size_t n = std::min<size_t>(40, lits.size());
    w.Token(static_cast<uint8_t>(((n - 9) << 2) | 3), lits.first(n));
    lits = lits.subspan(n);
  }
  for (uint8_t b : lits) w.Literal(b);
}

// Reads three bytes, so the caller must have that many left. Different prefixes may share a hash,
// which is why MatchLength compares the real bytes afterwards.
uint32_t Hash3(const uint8_t* p) {
  const uint32_t v = p[0] | p[1] << 8 | p[2] << 16;
  return (v * 2654435761u) >> (32 - kHashBits);
}

// The two ranges may overlap when the distance is shorter than the match. In six equal bytes,
// position 1 matches position 0 for five bytes at distance 1, which relies on the copy being done
// byte by byte from the front.
size_t MatchLength(const uint8_t* a, const uint8_t* b, size_t limit) {
  size_t n = 0;
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

// The longest length the long token can say that is no more than `n`.
size_t LongTokenLength(size_t n) {
  if (n >= 4096) return 4096;
  if (n >= 1024) return 1024;
  if (n >= 256) return 256;
  return std::min<size_t>(n, 255);
}

// Writes a copy of up to `length` bytes from `distance` back with the cheapest token that
// says it; returns how many bytes the token copies.
size_t WriteCopy(LzWriter& w, size_t distance, size_t length) {
  // Distances are stored less one. Distance 5 with length 3 gives the single byte 17, that is 4 <<
  // 2 | 1.
  const size_t d = distance - 1;
  if (distance <= 32 && length <= 4) {
    w.Token(static_cast<uint8_t>((d << 2) | (length - 2)));
    return length;
  }
  // A length of 2 must not get here, since length - 3 would wrap. Find reports such matches only
  // within 32 bytes, which the branch above takes. Distance 100 with length 10 gives 0x86, 0x37.
  if (distance <= 1024 && length <= 18) {
    const std::array<uint8_t, 1> b{static_cast<uint8_t>(((d & 0xF) << 4) | (length - 3))};
    w.Token(static_cast<uint8_t>(0x80 | (d >> 4)), b);
    return length;
  }
  // The length may be cut here: 700 is written as 256, and the caller searches again for the other
  // 444 bytes. Lengths 3 to 255 map to 0 to 252, which leaves 253 to 255 free for the three large
  // ones.
  const size_t n = LongTokenLength(length);
  const uint8_t t = n == 4096   ? 255
                    : n == 1024 ? 254
                    : n == 256  ? 253
                                : static_cast<uint8_t>(n - 3);
  const std::array<uint8_t, 2> bt{static_cast<uint8_t>(d & 0xFF), t};
  w.Token(static_cast<uint8_t>(0xC0 | (d >> 8)), bt);
  return n;
}

struct Match {
  size_t distance = 0;
  size_t length = 0;
};

// Greedy matching over hash chains of 3-byte prefixes, plus a direct look for 2-byte matches
// within the short token's reach.
class Matcher {
 public:
  explicit Matcher(std::span<const uint8_t> data)
      : data_(data), head_(size_t{1} << kHashBits, kNone), prev_(data.size(), kNone) {}

  // head_ holds the newest position for a hash and prev_ links each position to the next older
  // one. Insert positions in rising order and only after Find has run for them, or Find would meet
  // the position itself at distance 0.
  void Insert(size_t i) {
    if (i + 3 > data_.size()) return;
    const uint32_t h = Hash3(&data_[i]);
    prev_[i] = head_[h];
    head_[h] = i;
  }

  Match Find(size_t i) const {
    Match best;
    const size_t limit = std::min(kMaxMatch, data_.size() - i);
    if (limit < 2) return best;
    if (limit >= 3) {
      size_t candidate = head_[Hash3(&data_[i])];
      for (int depth = 0; depth < kChainDepth && candidate != kNone; ++depth) {
        // Chains run from near to far, so once one candidate is out of reach the older ones are
        // too.
        if (i - candidate > kWindow) break;
        const size_t n = MatchLength(&data_[candidate], &data_[i], limit);
        // The strict comparison keeps the nearest of equally long matches, which can fit a cheaper
        // token.
        if (n > best.length) best = {i - candidate, n};
        if (n == limit) break;
        candidate = prev_[candidate];
      }
    }
    // A hash collision can leave a 2-byte match at a distance that no token can express, so it is
    // dropped and the search is redone within 32 bytes.
    if (best.length < 3) {
      best = {};
      for (size_t d = 1; d <= std::min<size_t>(32, i); ++d) {
        if (data_[i - d] == data_[i] && data_[i - d + 1] == data_[i + 1]) {
          best = {d, 2};
          break;
        }
      }
    }
    return best;
  }

 private:
  static constexpr size_t kNone = SIZE_MAX;
  std::span<const uint8_t> data_;
  std::vector<size_t> head_;
  std::vector<size_t> prev_;
};

void PutU32(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// Bytes without a match wait between literalStart and i until a token or the end of the data
// forces them out, which keeps the output in order. For "abcabcabc" the result is the flag byte
// 0x10, the three letters, then 0x80 0x23 for six bytes from distance 3.
Bytes EncodeLz(std::span<const uint8_t> data) {
  Bytes out;
  out.reserve(data.size() / 2 + 16);
  LzWriter w(out);
  Matcher m(data);
  size_t literalStart = 0;
  size_t i = 0;
  while (i < data.size()) {
    const Match match = m.Find(i);
    if (match.length < 2) {
      m.Insert(i++);
      continue;
    }
    FlushLiterals(w, data.subspan(literalStart, i - literalStart));
    const size_t n = WriteCopy(w, match.distance, match.length);
    // Every copied position is inserted as well, so later matches can start inside this one.
    // Advance by n, not match.length, because the token may cover less.
    for (size_t k = 0; k < n; ++k) m.Insert(i + k);
    i += n;
    literalStart = i;
  }
  FlushLiterals(w, data.subspan(literalStart));
  return out;
}

Bytes EncodeRle(std::span<const uint8_t> data) {
  Bytes out;
  out.reserve(data.size() + data.size() / 64 + 16);
  size_t literalStart = 0;
  // Writes the pending bytes up to `end` as blocks of at most 128, each behind its length less
  // one. This keeps the top bit clear, which sets the blocks apart from runs.
  auto flush = [&](size_t end) {
    while (literalStart < end) {
      const size_t n = std::min<size_t>(128, end - literalStart);
      out.push_back(static_cast<uint8_t>(n - 1));
      out.insert(out.end(), data.begin() + literalStart, data.begin() + literalStart + n);
      literalStart += n;
    }
  };
  size_t i = 0;
  while (i < data.size()) {
    // The unit size whose run saves the most over writing the bytes as they are.
    size_t bestUnit = 0, bestCount = 0;
    // A run must save at least two bytes, because splitting a literal block can cost an extra
    // length byte. Five equal bytes save 5 - 3 = 2 and qualify; four do not.
    ptrdiff_t bestGain = 1;
    for (size_t s = 1; s <= 4 && i + 2 * s <= data.size(); ++s) {
      size_t count = 1;
      while (count < 8192 && i + (count + 1) * s <= data.size() &&
             std::equal(&data[i], &data[i] + s, &data[i + count * s])) {
        ++count;
      }
      const auto gain = static_cast<ptrdiff_t>(count * s) - static_cast<ptrdiff_t>(2 + s);
      if (count >= 2 && gain > bestGain) bestUnit = s, bestCount = count, bestGain = gain;
    }
    if (bestUnit == 0) {
      ++i;
      continue;
    }
    flush(i);
    // The count less one takes 13 bits, hence the limit of 8192. For 300 repeats of a 3-byte unit,
    // c is 299 and the packet is 0xC1, 0x2B and the unit: 5 bytes for 900.
    const size_t c = bestCount - 1;
    out.push_back(static_cast<uint8_t>(0x80 | ((bestUnit - 1) << 5) | (c >> 8)));
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.insert(out.end(), data.begin() + i, data.begin() + i + bestUnit);
    i += bestCount * bestUnit;
    literalStart = i;
  }
  flush(data.size());
  return out;
}

Bytes EncodeDelta(std::span<const uint8_t> pixels) {
  Bytes out(pixels.begin(), pixels.end());
  // Subtracts the original byte three places back, not the one already changed in `out`.
  // Differences wrap modulo 256, so 10 after 250 is stored as 16.
  for (size_t i = 3; i < out.size(); ++i) out[i] = static_cast<uint8_t>(pixels[i] - pixels[i - 3]);
  return out;
}

Bytes EncodePicture(const Bitmap& picture, PictureStages stages) {
  if (picture.width() > TPictureHeader::kMaxSide || picture.height() > TPictureHeader::kMaxSide) {
    throw Error("pictures are at most " + std::to_string(TPictureHeader::kMaxSide) +
                " pixels on a side");
  }
  const std::span<const uint8_t> pixels(picture.data(), picture.byteSize());
  Bytes stage = stages.delta ? EncodeDelta(pixels) : Bytes(pixels.begin(), pixels.end());
  if (stages.rle) stage = EncodeRle(stage);
  const Bytes packed = EncodeLz(stage);

  std::array<uint8_t, TPictureHeader::kSize> header{};
  header[2] = static_cast<uint8_t>((stages.rle ? TPictureHeader::kRleFlag : 0) |
                                   (stages.delta ? TPictureHeader::kDeltaFlag : 0));
  header[3] = 3;
  PutU32(&header[4], packed.size());
  // This is the size going into the LZ step, after any run-length coding, not the size of the
  // pixels.
  PutU32(&header[8], stage.size());
  header[12] = static_cast<uint8_t>(picture.width());
  header[13] = static_cast<uint8_t>(picture.width() >> 8);
  header[14] = static_cast<uint8_t>(picture.height());
  header[15] = static_cast<uint8_t>(picture.height() >> 8);
  Bytes out(header.size() + packed.size());
  std::memcpy(out.data(), header.data(), header.size());
  if (!packed.empty()) std::memcpy(out.data() + header.size(), packed.data(), packed.size());
  return out;
}

Bytes EncodePicture(const Bitmap& picture) {
  Bytes best;
  for (const PictureStages stages : {PictureStages{false, false}, PictureStages{true, false},
                                     PictureStages{false, true}, PictureStages{true, true}}) {
    Bytes candidate = EncodePicture(picture, stages);
    // A candidate holds at least its header, so `best` is empty only on the first pass. On a tie
    // the earlier combination stays.
    if (best.empty() || candidate.size() < best.size()) best = std::move(candidate);
  }
  return best;
}

}  // namespace qrl::gamedata
