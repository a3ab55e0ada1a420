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

// The long token's length byte: three codes stand for lengths beyond a byte.
size_t LongLength(uint8_t t) {
  switch (t) {
    case 255:
      return 4096;
    case 254:
      return 1024;
    case 253:
      return 256;
    default:
      return size_t{t} + 3;
  }
}

// Copies `length` bytes from `distance` back; an overlapping copy repeats what it produces.
void CopyBack(uint8_t* out, size_t pos, size_t distance, size_t length) {
  uint8_t* dst = out + pos;
  const uint8_t* src = dst - distance;
  if (distance >= length) {
    std::memcpy(dst, src, length);
  } else if (distance == 1) {
    std::memset(dst, *src, length);
  } else {
    for (size_t i = 0; i < length; ++i) dst[i] = src[i];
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

// The LZ stage: fills exactly out.size() bytes from `in`, or fails.
bool DecodeLz(std::span<const uint8_t> in, std::span<uint8_t> out) {
  const uint8_t* src = in.data();
  const size_t inSize = in.size();
  uint8_t* dst = out.data();
  const size_t outSize = out.size();
  size_t ip = 0, op = 0;
  unsigned flags = 0, flagsLeft = 0;
  while (op < outSize) {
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
      continue;
    }
    size_t distance = 0, length = 0;
    if (u < 0x80) {
      if ((u & 3) == 3) {
        const size_t run = (u >> 2) + 9u;
        if (run > inSize - ip || run > outSize - op) return false;
        std::memcpy(dst + op, src + ip, run);
        ip += run;
        op += run;
        continue;
      }
      distance = (u >> 2) + 1u;
      length = (u & 3) + 2u;
    } else if (u < 0xC0) {
      if (ip >= inSize) return false;
      const uint8_t b = src[ip++];
      distance = (((u & 0x3Fu) << 4) | (b >> 4)) + 1;
      length = (b & 0x0Fu) + 3;
    } else {
      if (inSize - ip < 2) return false;
      const uint8_t b = src[ip++];
      const uint8_t t = src[ip++];
      distance = (((u & 0x3Fu) << 8) | b) + 1;
      length = LongLength(t);
    }
    if (distance > op || length > outSize - op) return false;
    CopyBack(dst, op, distance, length);
    op += length;
  }
  return true;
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

// The RLE stage: fills exactly out.size() bytes from `in`, or fails.
bool DecodeRle(std::span<const uint8_t> in, std::span<uint8_t> out) {
  const uint8_t* src = in.data();
  const size_t inSize = in.size();
  uint8_t* dst = out.data();
  const size_t outSize = out.size();
  size_t ip = 0, op = 0;
  while (op < outSize) {
    if (ip >= inSize) return false;
    const uint8_t x = src[ip++];
    if (x & 0x80) {
      if (ip >= inSize) return false;
      size_t count = (((x & 0x1Fu) << 8) | src[ip++]) + 1;
      const size_t unit = ((x >> 5) & 3u) + 1;
      if (unit > inSize - ip) return false;
      // A run longer than the room left is cut to whole units, as the format has always done.
      if (count * unit > outSize - op) count = (outSize - op) / unit;
      const uint8_t* u = src + ip;
      ip += unit;
      FillPattern(dst + op, u, unit, count * unit);
      op += count * unit;
    } else {
      const size_t run = (x & 0x7Fu) + 1;
      if (run > inSize - ip || run > outSize - op) return false;
      std::memcpy(dst + op, src + ip, run);
      ip += run;
      op += run;
    }
  }
  return true;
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
// Five pixels (15 bytes) a step: a prefix sum inside the register by shifts of one, two and
// four pixels, plus the last pixel of the step before. Each step's input is read before the
// step before it stores (a read over a fresh store would stall), and the 16th byte is stored
// back as it was read.
[[gnu::target("ssse3")]] void UndoDeltaSsse3(uint8_t* p, size_t n) {
  if (n < 16) return UndoDeltaScalar(p, n, 0, 0, 0);
  const __m128i lastPixel =
      _mm_setr_epi8(12, 13, 14, 12, 13, 14, 12, 13, 14, 12, 13, 14, 12, 13, 14, -1);
  const __m128i keepLast = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1);
  __m128i carry = _mm_setzero_si128();
  __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  size_t i = 0;
  for (;;) {
    const bool more = i + 31 <= n;
    const __m128i next = more ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 15)) : in;
    __m128i x = _mm_add_epi8(in, _mm_slli_si128(in, 3));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 6));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 12));
    x = _mm_add_epi8(x, carry);
    carry = _mm_shuffle_epi8(x, lastPixel);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i),
                     _mm_or_si128(_mm_andnot_si128(keepLast, x), _mm_and_si128(keepLast, in)));
    i += 15;
    if (!more) break;
    in = next;
  }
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
    const auto lzBuffer = std::make_unique_for_overwrite<uint8_t[]>(h.lzSize);
    const std::span<uint8_t> lz(lzBuffer.get(), h.lzSize);
    if (!DecodeLz(packed, lz) || !DecodeRle(lz, pixels)) return false;
  } else if (!DecodeLz(packed, pixels)) {
    return false;
  }
  if (h.flags & TPictureHeader::kDeltaFlag) UndoDelta(pixels);
  bitmap = std::move(result);
  return true;
}

}  // namespace qrl
