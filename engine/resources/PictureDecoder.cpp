// Decoder of the engine's picture format. Every token is checked: nothing is read past the
// packed data, nothing written past the output, and no copy reaches before the output start.
#include "engine/resources/PictureDecoder.h"

#include <algorithm>
#include <cstring>
#include <memory>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace qrl {
namespace {

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The long token's length byte: three codes, 253 to 255, stand for 256, 1024 and 4096.
size_t LongLength(uint8_t t) {
  return t < 253 ? size_t{t} + 3 : size_t{256} << 2 * (t - 253);
}

// Copies `length` bytes from `distance` back; an overlapping copy repeats what it produces.
void CopyBack(uint8_t* dst, size_t distance, size_t length) {
  const uint8_t* src = dst - distance;
  if (distance >= length) {
    std::memcpy(dst, src, length);
  } else if (distance == 1) {
    std::memset(dst, *src, length);
  } else {
    for (size_t i = 0; i < length; ++i) dst[i] = src[i];
  }
}

// The chunked copies below move whole fixed-size chunks, which compile to single vector moves
// where a call to memcpy or a byte loop would cost more than the few bytes a token or a record
// moves. They may write up to kChunkSlack bytes past `length` (bytes a later item writes
// again) and read as far past the end of their source, so they run only where the buffers
// hold that much more.
constexpr size_t kChunkSlack = 64;

[[gnu::always_inline]] inline void CopyInChunks(uint8_t* dst, const uint8_t* src, size_t length) {
  for (size_t i = 0; i < length; i += 16) std::memcpy(dst + i, src + i, 16);
}

[[gnu::always_inline]] inline void FillInChunks(uint8_t* dst, uint8_t value, size_t length) {
  for (size_t i = 0; i < length; i += 32) std::memset(dst + i, value, 32);
}

// CopyBack in chunks. No chunk reads a byte that it writes itself, so an overlapping copy
// repeats what it produces as the byte-by-byte copy does.
[[gnu::always_inline]] inline void CopyBackInChunks(uint8_t* dst, size_t distance, size_t length) {
  const uint8_t* src = dst - distance;
  if ((distance >= 64) & (length <= 64)) {
    // Most copies: one fixed move, no loop whose count could be mispredicted.
    std::memcpy(dst, src, 64);
  } else if (distance >= 32) {
    for (size_t i = 0; i < length; i += 32) std::memcpy(dst + i, src + i, 32);
  } else if (distance >= 16) {
    for (size_t i = 0; i < length; i += 16) std::memcpy(dst + i, src + i, 16);
  } else if (distance == 1) {
    FillInChunks(dst, *src, length);
  } else {
    // A period of 2 to 15 bytes: the first 16 bytes in two 8-byte chunks or one by one, then
    // 16-byte chunks taken from a whole number of periods (16 to 30 bytes) back, which hold
    // the same bytes.
    if (distance >= 8) {
      std::memcpy(dst, src, 8);
      std::memcpy(dst + 8, src + 8, 8);
    } else {
      for (size_t i = 0; i < 16; ++i) dst[i] = src[i];
    }
    const size_t period = (16 + distance - 1) / distance * distance;
    for (size_t i = 16; i < length; i += 16) std::memcpy(dst + i, dst + i - period, 16);
  }
}

// The most the LZ stage can make of `packed` bytes: a flag byte and eight 3-byte tokens of
// 4096 bytes each, and a last group cut short.
uint64_t MaxLzOutput(uint64_t packed) {
  return (packed / 25 + 1) * 8 * 4096;
}
// The most the RLE stage can make of `input` bytes: 6-byte records of 8192 four-byte units.
uint64_t MaxRleOutput(uint64_t input) {
  return (input / 6 + 1) * 8192 * 4;
}
// The longest RLE input that can still be needed for `output` bytes: 3-byte records of one byte.
uint64_t MaxRleInput(uint64_t output) {
  return output * 3 + 3;
}

// LZ tokens. A literal run is a token whose bytes follow it; every other token is a copy,
// said by its first byte and the TokenTail(u) bytes after it.
bool IsLiteralRun(uint8_t u) {
  return u < 0x80 && (u & 3) == 3;
}
size_t LiteralRunLength(uint8_t u) {
  return (u >> 2) + 9u;
}
size_t TokenTail(uint8_t u) {
  return u < 0x80 ? 0 : u < 0xC0 ? 1 : 2;
}

struct LzCopy {
  size_t distance = 0;
  size_t length = 0;
};

[[gnu::always_inline]] inline LzCopy ReadCopy(uint8_t u, const uint8_t* tail) {
  if (u < 0x80) return {(u >> 2) + 1u, (u & 3) + 2u};
  if (u < 0xC0) return {((size_t{u} & 0x3F) << 4 | tail[0] >> 4) + 1, (tail[0] & 0x0Fu) + 3};
  return {((size_t{u} & 0x3F) << 8 | tail[0]) + 1, LongLength(tail[1])};
}

// The longest group: a flag byte and eight literal runs of 40 bytes, and a chunk's overread.
constexpr size_t kLongestLzGroup = 1 + 8 * 41 + kChunkSlack;
// The most an item other than a long copy writes, with a chunk's overwrite.
constexpr size_t kLzItemRoom = 40 + kChunkSlack;

// Where the LZ stage stands between calls: its positions in the packed data and in the output,
// and the flag byte it reads.
struct LzState {
  size_t ip = 0;
  size_t op = 0;
  unsigned flags = 0;
  unsigned flagsLeft = 0;
};

// The LZ stage: fills out.size() bytes from `in`, or fails. It stops early, between items, once
// its output reaches `pauseAt`; the next call goes on from `state`. The first loop runs while
// the input holds a whole group and the output room for an item, both checked once per group
// or item; the second decodes the last bytes with every read and write checked.
bool DecodeLz(std::span<const uint8_t> in, std::span<uint8_t> out, LzState& state, size_t pauseAt) {
  const uint8_t* src = in.data();
  const size_t inSize = in.size();
  uint8_t* dst = out.data();
  const size_t outSize = out.size();
  // Kept in locals while decoding: stores through `dst` could otherwise change them.
  size_t ip = state.ip, op = state.op;
  unsigned flags = state.flags, flagsLeft = state.flagsLeft;
  const auto keep = [&] {
    state = {ip, op, flags, flagsLeft};
    return true;
  };
  while (op < pauseAt) {
    if (flagsLeft == 0) {
      if (inSize - ip < kLongestLzGroup) break;
      flags = src[ip++];
      flagsLeft = 8;
    }
    if (outSize - op < kLzItemRoom) break;
    const bool token = (flags & 0x80) != 0;
    flags <<= 1;
    --flagsLeft;
    const uint8_t u = src[ip++];
    if (!token) {
      dst[op++] = u;
    } else if (IsLiteralRun(u)) {
      const size_t run = LiteralRunLength(u);
      CopyInChunks(dst + op, src + ip, run);
      ip += run;
      op += run;
    } else {
      const LzCopy c = ReadCopy(u, src + ip);
      ip += TokenTail(u);
      if (c.distance > op) return false;
      if (c.length <= outSize - op - kChunkSlack) {
        CopyBackInChunks(dst + op, c.distance, c.length);
      } else if (c.length <= outSize - op) {
        CopyBack(dst + op, c.distance, c.length);
      } else {
        return false;
      }
      op += c.length;
    }
  }
  while (op < outSize && op < pauseAt) {
    if (flagsLeft == 0) {
      if (ip >= inSize) return false;
      flags = src[ip++];
      flagsLeft = 8;
    }
    const bool token = (flags & 0x80) != 0;
    flags <<= 1;
    --flagsLeft;
    if (ip >= inSize) return false;
    const uint8_t u = src[ip++];
    if (!token) {
      dst[op++] = u;
    } else if (IsLiteralRun(u)) {
      const size_t run = LiteralRunLength(u);
      if (run > inSize - ip || run > outSize - op) return false;
      std::memcpy(dst + op, src + ip, run);
      ip += run;
      op += run;
    } else {
      if (TokenTail(u) > inSize - ip) return false;
      const LzCopy c = ReadCopy(u, src + ip);
      ip += TokenTail(u);
      if (c.distance > op || c.length > outSize - op) return false;
      CopyBack(dst + op, c.distance, c.length);
      op += c.length;
    }
  }
  return keep();
}

// Fills `total` bytes (a whole number of units) with repeats of a unit, doubling what is
// already written so long runs cost a few large copies.
void FillPattern(uint8_t* dst, const uint8_t* unit, size_t unitSize, size_t total) {
  if (total == 0) return;
  if (unitSize == 1) {
    std::memset(dst, *unit, total);
    return;
  }
  std::memcpy(dst, unit, unitSize);
  size_t done = unitSize;
  while (done < total) {
    const size_t n = std::min(done, total - done);
    std::memcpy(dst + done, dst, n);
    done += n;
  }
}

// FillPattern in 16-byte chunks of the unit repeated (15 bytes a step for 3-byte units).
void FillPatternInChunks(uint8_t* dst, const uint8_t* unit, size_t unitSize, size_t total) {
  if (unitSize == 1) return FillInChunks(dst, *unit, total);
  uint8_t chunk[16];
  for (size_t i = 0; i < 16; ++i) chunk[i] = unit[i % unitSize];
  const size_t step = 16 / unitSize * unitSize;
  for (size_t i = 0; i < total; i += step) std::memcpy(dst + i, chunk, 16);
}

using Chunk = uint8_t __attribute__((vector_size(16)));
using Chunk32 = uint32_t __attribute__((vector_size(16)));

// A chunk of sixteen copies of a byte, made from four copies in a word.
Chunk Splat(uint8_t value) {
  const uint32_t word = value * 0x01010101u;
  return reinterpret_cast<Chunk>(Chunk32{word, word, word, word});
}

// The most common records, a copy of up to 16 bytes or a fill of up to 16 one-byte units, as one
// 16-byte chunk. Every record waits on the one before for its position, but a fill's size does
// not depend on its bytes: runs and copies mostly take turns, the processor learns the turns,
// and goes on to the record after a fill before reading the fill. Returns false, writing
// nothing, for other records.
[[gnu::always_inline]] inline bool WriteShortRecord(const uint8_t*& in, uint8_t*& out) {
  const unsigned x = in[0];
  if (x < 16) {
    std::memcpy(out, in + 1, 16);
    out += x + 1;
    in += x + 2;
    return true;
  }
  if (x == 0x80 && in[1] < 16) {
    const Chunk chunk = Splat(in[2]);
    std::memcpy(out, &chunk, 16);
    out += in[1] + 1;
    in += 3;
    return true;
  }
  return false;
}

// Any other record, with the input and the output known to hold the longest record and a
// chunk's slack beyond it.
[[gnu::always_inline]] inline void WriteRecord(const uint8_t*& in, uint8_t*& out,
                                               const uint8_t* outEnd) {
  const uint8_t x = *in++;
  if (x & 0x80) {
    const size_t count = (((x & 0x1Fu) << 8) | *in++) + 1;
    const size_t unit = ((x >> 5) & 3u) + 1;
    const uint8_t* u = in;
    in += unit;
    size_t total = count * unit;
    const size_t room = static_cast<size_t>(outEnd - out);
    if (total <= room - kChunkSlack) {
      FillPatternInChunks(out, u, unit, total);
    } else {
      // A run longer than the room left is cut to whole units, as the format has always done.
      if (total > room) total = room / unit * unit;
      FillPattern(out, u, unit, total);
    }
    out += total;
  } else {
    const size_t run = (x & 0x7Fu) + 1;
    CopyInChunks(out, in, run);
    in += run;
    out += run;
  }
}

// The longest record: a control byte and 128 bytes to copy, and a chunk's overread.
constexpr size_t kLongestRleRecord = 1 + 128 + kChunkSlack;
// The most a record other than a long fill writes, with a chunk's overwrite.
constexpr size_t kRleRecordRoom = 128 + kChunkSlack;

// Where the RLE stage stands between calls.
struct RleState {
  size_t ip = 0;
  size_t op = 0;
};

// The bytes of the record that starts with control byte x.
size_t RleRecordSize(uint8_t x) {
  return x & 0x80 ? 2 + ((x >> 5) & 3u) + 1 : 1 + (x & 0x7Fu) + 1;
}

// The RLE stage: fills out.size() bytes from `in`, or fails. When `inputEnds` is false more
// input is still to come, and it stops, true, before a record that `in` does not hold whole;
// the next call goes on from `state`. As in the LZ stage, the first loop checks the input and
// the output once per record and leaves the last bytes to the second, which checks every
// record whole.
bool DecodeRle(std::span<const uint8_t> in, std::span<uint8_t> out, RleState& state,
               bool inputEnds) {
  const uint8_t* src = in.data();
  const size_t inSize = in.size();
  uint8_t* dst = out.data();
  const size_t outSize = out.size();
  size_t ip = state.ip, op = state.op;
  if (inSize - ip >= kLongestRleRecord && outSize - op >= kRleRecordRoom) {
    const uint8_t* next = src + ip;
    const uint8_t* const lastIn = src + (inSize - kLongestRleRecord);
    uint8_t* written = dst + op;
    uint8_t* const lastOut = dst + (outSize - kRleRecordRoom);
    while (next <= lastIn && written <= lastOut) {
      if (!WriteShortRecord(next, written)) WriteRecord(next, written, dst + outSize);
    }
    ip = static_cast<size_t>(next - src);
    op = static_cast<size_t>(written - dst);
  }
  while (op < outSize) {
    if (ip >= inSize || RleRecordSize(src[ip]) > inSize - ip) {
      if (inputEnds) return false;
      break;
    }
    const uint8_t x = src[ip++];
    if (x & 0x80) {
      size_t count = (((x & 0x1Fu) << 8) | src[ip++]) + 1;
      const size_t unit = ((x >> 5) & 3u) + 1;
      // Cut to whole units, as in the first loop.
      if (count * unit > outSize - op) count = (outSize - op) / unit;
      const uint8_t* u = src + ip;
      ip += unit;
      FillPattern(dst + op, u, unit, count * unit);
      op += count * unit;
    } else {
      const size_t run = (x & 0x7Fu) + 1;
      if (run > outSize - op) return false;
      std::memcpy(dst + op, src + ip, run);
      ip += run;
      op += run;
    }
  }
  state = {ip, op};
  return true;
}

// The LZ and RLE stages together. The LZ output goes through a window of a fixed size, not a
// buffer of the length the header gives (up to three times the picture's size, in fresh pages
// each time): the RLE stage reads each part as soon as it is made, and the window then keeps
// only the bytes later LZ copies can reach and a record the RLE stage has not read whole.
bool DecodeLzRle(std::span<const uint8_t> packed, size_t lzSize, std::span<uint8_t> pixels) {
  constexpr size_t kWindow = 96 * 1024;  // under the size the allocator maps afresh each time
  constexpr size_t kReach = 16384;       // the farthest an LZ copy reaches back
  constexpr size_t kLongestItem = 4096 + kChunkSlack;
  static_assert(kWindow > kReach + kLongestItem + kLongestRleRecord);
  const size_t capacity = std::min(lzSize, kWindow);
  const auto window = std::make_unique_for_overwrite<uint8_t[]>(capacity);
  LzState lz;
  RleState rle;
  for (size_t base = 0;;) {
    const bool last = lzSize - base <= capacity;
    const std::span<uint8_t> out(window.get(), last ? lzSize - base : capacity);
    if (!DecodeLz(packed, out, lz, last ? SIZE_MAX : capacity - kLongestItem)) return false;
    if (rle.op < pixels.size() && !DecodeRle(out.first(lz.op), pixels, rle, last)) return false;
    if (last) return rle.op == pixels.size();
    // Slide what is still needed to the window's start.
    size_t drop = lz.op - kReach;
    if (rle.op < pixels.size()) drop = std::min(drop, rle.ip);
    std::memmove(window.get(), window.get() + drop, lz.op - drop);
    base += drop;
    lz.op -= drop;
    rle.ip -= std::min(rle.ip, drop);
  }
}

// The delta stage: each byte adds the byte three before it (the same channel of the pixel
// before), running across row ends. `b`, `g`, `r` carry the sums of the pixel before `p`.
void UndoDeltaScalar(uint8_t* p, size_t n, uint8_t b, uint8_t g, uint8_t r) {
  for (size_t i = 0; i + 3 <= n; i += 3) {
    p[i] = b = static_cast<uint8_t>(b + p[i]);
    p[i + 1] = g = static_cast<uint8_t>(g + p[i + 1]);
    p[i + 2] = r = static_cast<uint8_t>(r + p[i + 2]);
  }
}

#if defined(__x86_64__) || defined(__i386__)
// The running sums of the five pixels in the first 15 bytes of `in`, plus `carry`.
inline __m128i StepSums(__m128i in, __m128i carry) {
  __m128i x = _mm_add_epi8(in, _mm_slli_si128(in, 3));
  x = _mm_add_epi8(x, _mm_slli_si128(x, 6));
  x = _mm_add_epi8(x, _mm_slli_si128(x, 12));
  return _mm_add_epi8(x, carry);
}

// Five pixels (15 bytes) a step: a prefix sum inside the register by shifts of one, two and
// four pixels, plus the last pixel of the step before. Each step reads its input before the
// step before it stores (a read over a fresh store would stall) and stores 16 bytes, the 16th
// wrong until the next step stores; the last step stores the 16th back as it was read.
[[gnu::target("ssse3")]] void UndoDeltaSsse3(uint8_t* p, size_t n) {
  if (n < 16) return UndoDeltaScalar(p, n, 0, 0, 0);
  const __m128i lastPixel =
      _mm_setr_epi8(12, 13, 14, 12, 13, 14, 12, 13, 14, 12, 13, 14, 12, 13, 14, -1);
  __m128i carry = _mm_setzero_si128();
  __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  size_t i = 0;
  for (; i + 31 <= n; i += 15) {
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 15));
    const __m128i x = StepSums(in, carry);
    carry = _mm_shuffle_epi8(x, lastPixel);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), x);
    in = next;
  }
  const __m128i keepLast = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1);
  const __m128i x = StepSums(in, carry);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i),
                   _mm_or_si128(_mm_andnot_si128(keepLast, x), _mm_and_si128(keepLast, in)));
  i += 15;
  UndoDeltaScalar(p + i, n - i, p[i - 3], p[i - 2], p[i - 1]);
}
#endif

void UndoDelta(std::span<uint8_t> pixels) {
  const size_t n = pixels.size() / 3 * 3;  // a whole number of pixels, as the caller gives
#if defined(__x86_64__) || defined(__i386__)
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (ssse3) return UndoDeltaSsse3(pixels.data(), n);
#endif
  UndoDeltaScalar(pixels.data(), n, 0, 0, 0);
}

}  // namespace

bool ReadPictureHeader(std::span<const uint8_t> entry, TPictureHeader& header) {
  if (entry.size() < TPictureHeader::kSize) return false;
  const uint8_t* p = entry.data();
  header.flags = p[2];
  header.bytesPerPixel = p[3];
  header.packedSize = ReadU32(p + 4);
  header.lzSize = ReadU32(p + 8);
  header.width = static_cast<uint16_t>(p[12] | p[13] << 8);
  header.height = static_cast<uint16_t>(p[14] | p[15] << 8);
  return true;
}

bool DecodePicture(std::span<const uint8_t> entry, Bitmap& bitmap) {
  TPictureHeader h;
  if (!ReadPictureHeader(entry, h)) return false;
  // Only 24-bit pictures are drawn; any other depth would not fit the rows of a bitmap.
  if (h.bytesPerPixel != 3) return false;
  if (h.width > TPictureHeader::kMaxSide || h.height > TPictureHeader::kMaxSide) return false;
  if (h.packedSize > entry.size() - TPictureHeader::kSize) return false;
  const auto packed = entry.subspan(TPictureHeader::kSize, h.packedSize);
  const size_t outSize = size_t{h.width} * h.height * 3;

  // Sizes that the data could not produce are refused before anything is allocated.
  const bool rle = (h.flags & TPictureHeader::kRleFlag) != 0;
  const uint64_t lzSize = rle ? h.lzSize : outSize;
  if (lzSize > MaxLzOutput(h.packedSize)) return false;
  if (rle && (outSize > MaxRleOutput(h.lzSize) || h.lzSize > MaxRleInput(outSize))) return false;

  // Each stage writes every byte of its output or fails, so nothing is cleared beforehand.
  Bitmap result = Bitmap::ForOverwrite(h.width, h.height);
  const std::span<uint8_t> pixels(result.data(), outSize);
  if (rle) {
    if (!DecodeLzRle(packed, h.lzSize, pixels)) return false;
  } else if (LzState lz; !DecodeLz(packed, pixels, lz, SIZE_MAX)) {
    return false;
  }
  if (h.flags & TPictureHeader::kDeltaFlag) UndoDelta(pixels);
  bitmap = std::move(result);
  return true;
}

}  // namespace qrl
