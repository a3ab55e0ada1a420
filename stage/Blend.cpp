#include "stage/Blend.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QRL_HAVE_AVX2 1
#endif

namespace qrl {
namespace {

// The portable blend kernels work on 32 bytes at a time seen as 16 lanes of 16 bits, each lane
// holding two neighbouring bytes: the even byte's sum is shifted down, the odd byte's sum
// already sits in the high byte, so no unpacking is needed. They serve processors without AVX2
// and rows shorter than one AVX2 step. A whole block is read before it is written, so dst may
// be the same run as a.
//
// The weighted sums are rewritten so that they need no separate weight for b:
// a * (256 - f) + b * f == (a << 8) + (b - a) * f
// and a * (255 - m) + b * m == a * 255 + (b - a) * m. Both sums lie inside 0..65535, so
// working modulo 2^16 (where b - a wraps) gives them exactly.
using Lanes = uint16_t __attribute__((vector_size(32)));
// Short rows (such as the 80-pixel blocks) end in a half block.
using HalfLanes = uint16_t __attribute__((vector_size(16)));
// The same bytes as 8-byte groups.
using Groups = uint64_t __attribute__((vector_size(32)));
using HalfGroups = uint64_t __attribute__((vector_size(16)));
constexpr size_t kBlock = sizeof(Lanes), kHalfBlock = sizeof(HalfLanes);

// Vectors only pass between functions inlined into one kernel, so the note on passing them
// between functions built for different processors does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Fills v rather than returning it: clang refuses a 32-byte vector return in the default
// (non-AVX) clone even when the call is inlined.
template <typename V>
[[gnu::always_inline]] inline void Load(V& v, const uint8_t* p) {
  std::memcpy(&v, p, sizeof v);
}

inline bool ZeroGroup(const uint8_t* m) {
  uint64_t v;
  std::memcpy(&v, m, sizeof v);
  return v == 0;
}

inline uint8_t MaskByte(unsigned a, unsigned b, unsigned m) {
  return static_cast<uint8_t>(static_cast<uint16_t>(a * (255 - m) + b * m) >> 8);
}

// A run of rows: the first byte of the first row and the distance between rows.
template <typename Byte>
struct Rows {
  Byte* at;
  size_t stride;
  Byte* row(size_t r) const { return at + r * stride; }
  operator Rows<const Byte>() const { return {at, stride}; }
};
using In = Rows<const uint8_t>;
using Out = Rows<uint8_t>;

// BlendBlock's block: 80 x 60 pixels.
constexpr int kBlockW = 80, kBlockH = 60;
constexpr size_t kBlockBytes = 3 * kBlockW;

constexpr size_t kCacheLine = 64, kShortRow = 512, kFetchRows = 4;

// Asks for the cache lines of a run, from the one holding its first byte to the one holding
// its last. Inlined: a call that only prefetches counts as having no effect and is dropped.
template <int kForWrite>
[[gnu::always_inline]] inline void FetchRun(const uint8_t* p, size_t bytes) {
  for (size_t k = 0; k < bytes; k += kCacheLine) __builtin_prefetch(p + k, kForWrite);
  __builtin_prefetch(p + bytes - 1, kForWrite);
}

// The processor's own prefetch follows long runs but not a column of short rows (a block):
// the rows kFetchRows below row r are asked for ahead.
[[gnu::always_inline]] inline void FetchAhead(In a, In b, Out d, size_t bytes, size_t r,
                                              size_t rows) {
  if (bytes > kShortRow || r + kFetchRows >= rows) return;
  FetchRun<0>(a.row(r + kFetchRows), bytes);
  FetchRun<0>(b.row(r + kFetchRows), bytes);
  FetchRun<1>(d.row(r + kFetchRows), bytes);
}

// One block of BlendKernel.
template <typename V>
[[gnu::always_inline]] inline void BlendBlockOf(const uint8_t* a, const uint8_t* b, uint8_t* d,
                                                uint16_t f) {
  const V lo = V{} + 0xFF, hi = ~lo;
  V va, vb;
  Load(va, a);
  Load(vb, b);
  const V even = ((va & lo) << 8) + ((vb & lo) - (va & lo)) * f;
  const V odd = (va & hi) + ((vb >> 8) - (va >> 8)) * f;
  const V out = (even >> 8) | (odd & hi);
  std::memcpy(d, &out, sizeof out);
}

// (a * (256 - f) + b * f) >> 8 over `bytes` bytes of each of `rows` rows.
void BlendKernelPortable(In a, In b, Out d, size_t bytes, size_t rows, uint16_t f) {
  for (size_t r = 0; r < rows; ++r) {
    const uint8_t* pa = a.row(r);
    const uint8_t* pb = b.row(r);
    uint8_t* pd = d.row(r);
    FetchAhead(a, b, d, bytes, r, rows);
    size_t i = 0;
    for (; i + kBlock <= bytes; i += kBlock) BlendBlockOf<Lanes>(pa + i, pb + i, pd + i, f);
    for (; i + kHalfBlock <= bytes; i += kHalfBlock)
      BlendBlockOf<HalfLanes>(pa + i, pb + i, pd + i, f);
    for (; i < bytes; ++i)
      pd[i] = static_cast<uint8_t>(static_cast<uint16_t>((pa[i] << 8) + (pb[i] - pa[i]) * f) >> 8);
  }
}

// One block of MaskKernel.
template <typename V, typename G>
[[gnu::always_inline]] inline void MaskBlockOf(const uint8_t* a, const uint8_t* b, uint8_t* d,
                                               const uint8_t* m) {
  const V lo = V{} + 0xFF, hi = ~lo;
  V va, vb, vm;
  G mg;
  Load(va, a);
  Load(vb, b);
  Load(vm, m);
  Load(mg, m);
  // a is weighted 255, or 256 in a group whose mask is all 0 (m is 0 there, so the sum reads
  // (a * 256) >> 8 == a). The comparison gives all ones (-1) in the lanes of such a group.
  const V clear = reinterpret_cast<V>(mg == 0);
  const V weight = 255 - clear;
  const V ae = va & lo, ao = va >> 8;
  const V even = ae * weight + ((vb & lo) - ae) * (vm & lo);
  const V odd = ao * weight + ((vb >> 8) - ao) * (vm >> 8);
  const V out = (even >> 8) | (odd & hi);
  std::memcpy(d, &out, sizeof out);
}

// (a * (255 - m) + b * m) >> 8 over `bytes` bytes (a multiple of 8) of each row, where a group
// of 8 bytes whose mask is all 0 keeps a unchanged.
void MaskKernelPortable(In a, In b, Out d, In m, size_t bytes, size_t rows) {
  for (size_t r = 0; r < rows; ++r) {
    const uint8_t* pa = a.row(r);
    const uint8_t* pb = b.row(r);
    const uint8_t* pm = m.row(r);
    uint8_t* pd = d.row(r);
    size_t i = 0;
    for (; i + kBlock <= bytes; i += kBlock)
      MaskBlockOf<Lanes, Groups>(pa + i, pb + i, pd + i, pm + i);
    for (; i + kHalfBlock <= bytes; i += kHalfBlock)
      MaskBlockOf<HalfLanes, HalfGroups>(pa + i, pb + i, pd + i, pm + i);
    for (; i < bytes; i += kGroupBytes) {
      if (ZeroGroup(pm + i)) {
        if (pd != pa) std::memcpy(pd + i, pa + i, kGroupBytes);
        continue;
      }
      for (size_t k = i; k < i + kGroupBytes; ++k) pd[k] = MaskByte(pa[k], pb[k], pm[k]);
    }
  }
}

#ifdef QRL_HAVE_AVX2
// The AVX2 kernels multiply and add byte pairs in one step (vpmaddubsw): a and b interleaved,
// against their two weights. That instruction takes its weights unsigned and its pixels
// signed, so the pixels are shifted by -128 (their top bit flipped) and the weighted sum comes
// out less 128 times the sum of the weights; it stays inside 16 signed bits, and the bias is
// put back with the shift, so the result is the formula's to the bit.
//
// A row is taken in 32-byte steps from its start. A length that is not a multiple of 32 ends
// in a step that overlaps the one before it: both are read before either is written, so the
// overlapped bytes get the same result twice and dst may still be the same run as a.
constexpr size_t kStep = 32;

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i LoadStep(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
[[gnu::target("avx2"), gnu::always_inline]] inline void StoreStep(uint8_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// (a * (256 - f) + b * f) >> 8 for f in 1..255; `weights` holds the byte pairs (256 - f, f).
// The sum less 128 * 256 is in -32768..32512, so the arithmetic shift gives the result - 128.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i AlphaStep(__m256i a, __m256i b,
                                                                     __m256i weights) {
  const __m256i flip = _mm256_set1_epi8(-128);
  a = _mm256_xor_si256(a, flip);
  b = _mm256_xor_si256(b, flip);
  const __m256i lo = _mm256_maddubs_epi16(weights, _mm256_unpacklo_epi8(a, b));
  const __m256i hi = _mm256_maddubs_epi16(weights, _mm256_unpackhi_epi8(a, b));
  const __m256i out = _mm256_packs_epi16(_mm256_srai_epi16(lo, 8), _mm256_srai_epi16(hi, 8));
  return _mm256_xor_si256(out, flip);
}

// (a * (255 - m) + b * m) >> 8, and a where the 8 mask bytes of a group are all 0. The sum s
// less 128 * 255 is in -32640..32385, and (s + 32640) >> 8 == ((s + 128) >> 8) + 127, where
// (s + 128) >> 8 is a rounding multiply by 128 (vpmulhrsw) that fits a signed byte.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i MaskStep(__m256i a, __m256i b,
                                                                    __m256i m) {
  const __m256i flip = _mm256_set1_epi8(-128), half = _mm256_set1_epi16(128);
  const __m256i sa = _mm256_xor_si256(a, flip), sb = _mm256_xor_si256(b, flip);
  const __m256i rest = _mm256_xor_si256(m, _mm256_set1_epi8(-1));  // 255 - m
  __m256i lo = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(rest, m), _mm256_unpacklo_epi8(sa, sb));
  __m256i hi = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(rest, m), _mm256_unpackhi_epi8(sa, sb));
  lo = _mm256_mulhrs_epi16(lo, half);
  hi = _mm256_mulhrs_epi16(hi, half);
  const __m256i out = _mm256_add_epi8(_mm256_packs_epi16(lo, hi), _mm256_set1_epi8(127));
  const __m256i clear = _mm256_cmpeq_epi64(m, _mm256_setzero_si256());
  return _mm256_blendv_epi8(out, a, clear);
}

// BlendKernel for f in 1..255 and rows of at least one step. A row length known when built
// (kBytes not 0) unrolls the steps of a row, so each load walks down its column at the row
// stride, a pattern the processor's prefetch follows; that is the block of BlendBlock.
template <size_t kBytes>
[[gnu::target("avx2")]] void BlendKernelAvx2(In a, In b, Out d, size_t bytes, size_t rows,
                                             uint16_t f) {
  const __m256i weights = _mm256_set1_epi16(static_cast<int16_t>(f << 8 | (256 - f)));
  const size_t n = kBytes ? kBytes : bytes, last = n - kStep;
  for (size_t r = 0; r < rows; ++r) {
    const uint8_t* pa = a.row(r);
    const uint8_t* pb = b.row(r);
    uint8_t* pd = d.row(r);
    FetchAhead(a, b, d, n, r, rows);
    size_t i = 0;
#pragma GCC unroll 8
    for (; i + kStep < last; i += kStep)
      StoreStep(pd + i, AlphaStep(LoadStep(pa + i), LoadStep(pb + i), weights));
    const __m256i before = AlphaStep(LoadStep(pa + i), LoadStep(pb + i), weights);
    const __m256i end = AlphaStep(LoadStep(pa + last), LoadStep(pb + last), weights);
    StoreStep(pd + i, before);
    StoreStep(pd + last, end);
  }
}

// One row of MaskKernelAvx2: `bytes` is at least one step and a multiple of 8, so the steps,
// the last one too, start on group boundaries.
[[gnu::target("avx2"), gnu::always_inline]] inline void MaskRowAvx2(const uint8_t* a,
                                                                    const uint8_t* b, uint8_t* d,
                                                                    const uint8_t* m,
                                                                    size_t bytes) {
  const size_t last = bytes - kStep;
  size_t i = 0;
  for (; i + kStep < last; i += kStep)
    StoreStep(d + i, MaskStep(LoadStep(a + i), LoadStep(b + i), LoadStep(m + i)));
  const __m256i before = MaskStep(LoadStep(a + i), LoadStep(b + i), LoadStep(m + i));
  const __m256i end = MaskStep(LoadStep(a + last), LoadStep(b + last), LoadStep(m + last));
  StoreStep(d + i, before);
  StoreStep(d + last, end);
}

// MaskKernel for rows of at least one step.
[[gnu::target("avx2")]] void MaskKernelAvx2(In a, In b, Out d, In m, size_t bytes, size_t rows) {
  for (size_t r = 0; r < rows; ++r) MaskRowAvx2(a.row(r), b.row(r), d.row(r), m.row(r), bytes);
}

// A single row, as the row operations pass them: a leaf with little to set up, since these
// run once per row of a picture.
[[gnu::target("avx2")]] void MaskRunAvx2(const uint8_t* a, const uint8_t* b, uint8_t* d,
                                         const uint8_t* m, size_t bytes) {
  MaskRowAvx2(a, b, d, m, bytes);
}

bool HasAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}
#endif

// (a * (256 - f) + b * f) >> 8 over `bytes` bytes of each of `rows` rows.
void BlendKernel(In a, In b, Out d, size_t bytes, size_t rows, uint16_t f) {
  // The weights 0 and 256 leave one input as it is.
  if (f == 0 || f == 256) {
    const In from = f == 0 ? a : b;
    for (size_t r = 0; r < rows; ++r)
      if (from.row(r) != d.row(r)) std::memmove(d.row(r), from.row(r), bytes);
    return;
  }
#ifdef QRL_HAVE_AVX2
  if (bytes >= kStep && HasAvx2()) {
    if (bytes == kBlockBytes) return BlendKernelAvx2<kBlockBytes>(a, b, d, bytes, rows, f);
    return BlendKernelAvx2<0>(a, b, d, bytes, rows, f);
  }
#endif
  BlendKernelPortable(a, b, d, bytes, rows, f);
}

// (a * (255 - m) + b * m) >> 8 over `bytes` bytes (a multiple of 8) of each row, where a group
// of 8 bytes whose mask is all 0 keeps a unchanged.
void MaskKernel(In a, In b, Out d, In m, size_t bytes, size_t rows) {
#ifdef QRL_HAVE_AVX2
  if (bytes >= kStep && HasAvx2()) {
    if (rows == 1) return MaskRunAvx2(a.at, b.at, d.at, m.at, bytes);
    return MaskKernelAvx2(a, b, d, m, bytes, rows);
  }
#endif
  MaskKernelPortable(a, b, d, m, bytes, rows);
}

// min(255, (s * v) >> 8) for v in 0..65536, as s * (v >> 8) + ((s * (v & 255)) >> 8), which
// stays inside 16 bits.
[[gnu::target_clones("avx2", "default")]] void DarkenKernel(const uint8_t* s, uint8_t* d, size_t n,
                                                            uint16_t whole, uint16_t part) {
  const Lanes lo = Lanes{} + 0xFF;
  size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    Lanes v;
    Load(v, s + i);
    const Lanes se = v & lo, so = v >> 8;
    const Lanes even = se * whole + ((se * part) >> 8);
    const Lanes odd = so * whole + ((so * part) >> 8);
    const Lanes out = (even > lo ? lo : even) | ((odd > lo ? lo : odd) << 8);
    std::memcpy(d + i, &out, sizeof out);
  }
  for (; i < n; ++i) {
    const auto t = static_cast<uint16_t>(s[i] * whole + (static_cast<uint16_t>(s[i] * part) >> 8));
    d[i] = static_cast<uint8_t>(t > 255 ? 255 : t);
  }
}

#pragma GCC diagnostic pop

// The simple byte kernels below walk 64-byte chunks with plain byte loops that the compiler
// turns into vector code, then finish the tail byte by byte.
constexpr size_t kChunk = 64;

// min(255, a + b)
[[gnu::target_clones("avx2", "default")]] void AddKernel(const uint8_t* a, const uint8_t* b,
                                                         uint8_t* d, size_t n) {
  size_t i = 0;
  auto one = [](uint8_t x, uint8_t y) {
    const uint8_t sum = static_cast<uint8_t>(x + y);
    return sum < x ? uint8_t{255} : sum;
  };
  for (; i + kChunk <= n; i += kChunk) {
#ifndef __clang__
#pragma GCC ivdep
#endif
    for (size_t k = 0; k < kChunk; ++k) d[i + k] = one(a[i + k], b[i + k]);
  }
  for (; i < n; ++i) d[i] = one(a[i], b[i]);
}

// min(255, s + v) or max(0, s - v).
[[gnu::target_clones("avx2", "default")]] void ShiftKernel(const uint8_t* s, uint8_t* d, size_t n,
                                                           uint8_t v, bool up) {
  size_t i = 0;
  auto add = [=](uint8_t x) {
    const uint8_t y = static_cast<uint8_t>(x + v);
    return y < x ? uint8_t{255} : y;
  };
  auto sub = [=](uint8_t x) { return x > v ? static_cast<uint8_t>(x - v) : uint8_t{0}; };
  if (up) {
    for (; i + kChunk <= n; i += kChunk) {
#ifndef __clang__
#pragma GCC ivdep
#endif
      for (size_t k = 0; k < kChunk; ++k) d[i + k] = add(s[i + k]);
    }
    for (; i < n; ++i) d[i] = add(s[i]);
  } else {
    for (; i + kChunk <= n; i += kChunk) {
#ifndef __clang__
#pragma GCC ivdep
#endif
      for (size_t k = 0; k < kChunk; ++k) d[i + k] = sub(s[i + k]);
    }
    for (; i < n; ++i) d[i] = sub(s[i]);
  }
}

void MaskBlendBytes(const uint8_t* a, const uint8_t* b, uint8_t* d, const uint8_t* m, size_t n) {
  for (size_t i = 0; i < n; ++i) d[i] = MaskByte(a[i], b[i], m[i]);
}

int ClampAlpha(int alpha) {
  return std::clamp(alpha, 0, 256);
}

// The area every picture of an operation shares.
struct Area {
  int w = 0, h = 0;
  size_t groupBytes() const { return static_cast<size_t>(3 * w) / kGroupBytes * kGroupBytes; }
};

// The rows of a picture from (x, y) on.
In RowsOf(const Bitmap& b, int x = 0, int y = 0) {
  return {b.row(y) + 3 * x, b.stride()};
}
Out RowsOf(Bitmap& b, int x = 0, int y = 0) {
  return {b.row(y) + 3 * x, b.stride()};
}

template <typename... Pictures>
Area Common(const Bitmap& first, const Pictures&... rest) {
  Area area{first.width(), first.height()};
  ((area.w = std::min(area.w, rest.width()), area.h = std::min(area.h, rest.height())), ...);
  return area;
}

// Masked rows of a w x h picture area from (px, 0) of picture with its mask at (mx, 0) of
// mask, into dst at (x, y): whole groups of 8 pixels through the group rule, the rest by
// bytes. The caller has clipped the area to all three pictures.
void DrawMaskedRows(Bitmap& dst, int x, int y, const Bitmap& picture, int px, int py,
                    const Bitmap& mask, int mx, int w, int h) {
  const size_t groupBytes = static_cast<size_t>(w >> 3) * 3 * kGroupBytes;
  const size_t restBytes = static_cast<size_t>(w & 7) * 3;
  const Out d = RowsOf(dst, x, y);
  MaskKernel(d, RowsOf(picture, px, py), d, RowsOf(mask, mx, py), groupBytes,
             static_cast<size_t>(h));
  if (restBytes == 0) return;
  for (int r = 0; r < h; ++r) {
    uint8_t* pd = dst.row(y + r) + 3 * x + groupBytes;
    MaskBlendBytes(pd, picture.row(py + r) + 3 * px + groupBytes, pd,
                   mask.row(py + r) + 3 * mx + groupBytes, restBytes);
  }
}

// Clips a w x h picture placed at (x, y) to a W x H destination; sx, sy receive the first
// source column and row. Returns false when nothing is left. Worked in 64 bits, as a position
// from data may lie anywhere in the int range.
bool ClipSprite(int W, int H, int& x, int& y, int& w, int& h, int& sx, int& sy) {
  const int64_t left = std::max<int64_t>(0, -int64_t{x}), top = std::max<int64_t>(0, -int64_t{y});
  const int64_t x0 = int64_t{x} + left, y0 = int64_t{y} + top;
  const int64_t cw = std::min<int64_t>(int64_t{w} - left, W - x0);
  const int64_t ch = std::min<int64_t>(int64_t{h} - top, H - y0);
  if (cw <= 0 || ch <= 0) return false;
  // Everything left lies inside the destination and the picture, so it fits an int.
  x = static_cast<int>(x0), y = static_cast<int>(y0);
  w = static_cast<int>(cw), h = static_cast<int>(ch);
  sx = static_cast<int>(left), sy = static_cast<int>(top);
  return true;
}

// True when every picture's rows are exactly the area's whole groups, so the area is one
// run of bytes and the kernels can take it in one call.
template <typename... Pictures>
bool Contiguous(const Area& area, const Pictures&... pictures) {
  return area.groupBytes() == static_cast<size_t>(3 * area.w) &&
         ((pictures.width() == area.w) && ...);
}

}  // namespace

void BlendRunAlpha(const uint8_t* a, const uint8_t* b, uint8_t* dst, int alpha, int groups) {
  if (groups <= 0) return;
  const auto fb = static_cast<uint16_t>(ClampAlpha(alpha));
  BlendKernel({a, 0}, {b, 0}, {dst, 0}, static_cast<size_t>(groups) * kGroupBytes, 1, fb);
}

void BlendPixelsAlpha(const uint8_t* a, const uint8_t* b, uint8_t* dst, int alpha, int pixels) {
  if (pixels > 0) BlendRunAlpha(a, b, dst, alpha, 3 * pixels / kGroupBytes);
}

void MaskBlendRun(const uint8_t* a, const uint8_t* b, uint8_t* dst, const uint8_t* mask,
                  int groups) {
  if (groups > 0)
    MaskKernel({a, 0}, {b, 0}, {dst, 0}, {mask, 0}, static_cast<size_t>(groups) * kGroupBytes, 1);
}

void MaskBlendPixels(const uint8_t* a, const uint8_t* b, uint8_t* dst, const uint8_t* mask,
                     int pixels) {
  if (pixels <= 0) return;
  const size_t bytes = static_cast<size_t>(pixels) * 3;
  const size_t whole = bytes / kGroupBytes * kGroupBytes;
  MaskKernel({a, 0}, {b, 0}, {dst, 0}, {mask, 0}, whole, 1);
  MaskBlendBytes(a + whole, b + whole, dst + whole, mask + whole, bytes - whole);
}

void BlendImages(const Bitmap& a, const Bitmap& b, Bitmap& dst, int alpha) {
  const Area area = Common(a, b, dst);
  // Here alpha weights a, so b takes the place of the kernel's first input.
  const auto fa = static_cast<uint16_t>(ClampAlpha(alpha));
  BlendKernel(RowsOf(b), RowsOf(a), RowsOf(dst), area.groupBytes(), static_cast<size_t>(area.h),
              fa);
}

void BlendBlock(const Bitmap& a, const Bitmap& b, Bitmap& dst, int x, int y, int alpha) {
  const Area area = Common(a, b, dst);
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const auto x1 = static_cast<int>(std::min<int64_t>(int64_t{x} + kBlockW, area.w));
  const auto y1 = static_cast<int>(std::min<int64_t>(int64_t{y} + kBlockH, area.h));
  if (x0 >= x1 || y0 >= y1) return;
  const auto fa = static_cast<uint16_t>(ClampAlpha(alpha));
  // 80 pixels are 30 whole groups; a clipped block blends its pixels by the same formula.
  BlendKernel(RowsOf(b, x0, y0), RowsOf(a, x0, y0), RowsOf(dst, x0, y0),
              static_cast<size_t>(x1 - x0) * 3, static_cast<size_t>(y1 - y0), fa);
}

void MaskBlendImages(const Bitmap& a, const Bitmap& b, const Bitmap& mask, Bitmap& dst) {
  const Area area = Common(a, b, mask, dst);
  MaskKernel(RowsOf(a), RowsOf(b), RowsOf(dst), RowsOf(mask), area.groupBytes(),
             static_cast<size_t>(area.h));
}

void DarkenImage(const Bitmap& src, Bitmap& dst, int v) {
  const Area area = Common(src, dst);
  const auto f = static_cast<unsigned>(std::clamp(v, 0, 0x10000));
  const auto whole = static_cast<uint16_t>(f >> 8), part = static_cast<uint16_t>(f & 0xFF);
  if (Contiguous(area, src, dst)) {
    DarkenKernel(src.data(), dst.data(), area.groupBytes() * area.h, whole, part);
    return;
  }
  for (int y = 0; y < area.h; ++y)
    DarkenKernel(src.row(y), dst.row(y), area.groupBytes(), whole, part);
}

void AddImages(const Bitmap& a, const Bitmap& b, Bitmap& dst) {
  const Area area = Common(a, b, dst);
  if (Contiguous(area, a, b, dst)) {
    AddKernel(a.data(), b.data(), dst.data(), area.groupBytes() * area.h);
    return;
  }
  for (int y = 0; y < area.h; ++y) AddKernel(a.row(y), b.row(y), dst.row(y), area.groupBytes());
}

namespace {

void ShiftImage(const Bitmap& src, Bitmap& dst, int v, bool up) {
  const Area area = Common(src, dst);
  const auto by = static_cast<uint8_t>(static_cast<unsigned>(v) & 0xFF);
  if (Contiguous(area, src, dst)) {
    ShiftKernel(src.data(), dst.data(), area.groupBytes() * area.h, by, up);
    return;
  }
  for (int y = 0; y < area.h; ++y) ShiftKernel(src.row(y), dst.row(y), area.groupBytes(), by, up);
}

}  // namespace

void BrightenImage(const Bitmap& src, Bitmap& dst, int v) {
  ShiftImage(src, dst, v, true);
}

void DimImage(const Bitmap& src, Bitmap& dst, int v) {
  ShiftImage(src, dst, v, false);
}

void DrawSpriteMasked(Bitmap& dst, const Bitmap& picture, const Bitmap& mask, int x, int y) {
  int w = std::min(picture.width(), mask.width());
  int h = std::min(picture.height(), mask.height());
  int sx, sy;
  if (!ClipSprite(dst.width(), dst.height(), x, y, w, h, sx, sy)) return;
  DrawMaskedRows(dst, x, y, picture, sx, sy, mask, sx, w, h);
}

void DrawSpriteRightMask(Bitmap& dst, int x, const Bitmap& picture, int y) {
  const int half = picture.width() / 2;
  int w = half, h = picture.height();
  int sx, sy;
  if (!ClipSprite(dst.width(), dst.height(), x, y, w, h, sx, sy)) return;
  DrawMaskedRows(dst, x, y, picture, sx, sy, picture, sx + half, w, h);
}

bool DrawSpriteLowerMask(Bitmap& dst, int x, int y, const Bitmap& picture) {
  const int w = picture.width(), h = picture.height() / 2;
  // A negative position is refused like one past the right or bottom edge. The sizes are
  // checked first and subtracted, so no sum of a position from data can wrap.
  if (x < 0 || y < 0 || w > dst.width() || h > dst.height() || x > dst.width() - w ||
      y > dst.height() - h)
    return false;
  const Out d = RowsOf(dst, x, y);
  MaskKernel(d, RowsOf(picture), d, RowsOf(picture, 0, h),
             static_cast<size_t>(3 * w / kGroupBytes) * kGroupBytes, static_cast<size_t>(h));
  return true;
}

void BlendMaskedArea(const MaskBlendArea& a, int w, int h, bool pixels) {
  // The part of the w x h area that lies inside all four pictures.
  int u0 = 0, v0 = 0, u1 = w, v1 = h;
  auto limit = [&](const Bitmap& b, int x, int y) {
    u0 = std::max(u0, -x);
    v0 = std::max(v0, -y);
    u1 = std::min(u1, b.width() - x);
    v1 = std::min(v1, b.height() - y);
  };
  limit(a.dst, a.dx, a.dy);
  limit(a.bg, a.bx, a.by);
  limit(a.fg, a.fx, a.fy);
  limit(a.mask, a.mx, a.my);
  if (u1 <= u0 || v1 <= v0) return;
  // Whole groups of every row in one pass; with pixels, the bytes after them by the formula.
  const size_t bytes = static_cast<size_t>(3 * (u1 - u0));
  const size_t whole = bytes / kGroupBytes * kGroupBytes;
  const size_t rows = static_cast<size_t>(v1 - v0);
  const Out d = RowsOf(a.dst, a.dx + u0, a.dy + v0);
  const In bg = RowsOf(a.bg, a.bx + u0, a.by + v0), fg = RowsOf(a.fg, a.fx + u0, a.fy + v0);
  const In m = RowsOf(a.mask, a.mx + u0, a.my + v0);
  MaskKernel(bg, fg, d, m, whole, rows);
  if (!pixels || whole == bytes) return;
  for (size_t r = 0; r < rows; ++r)
    MaskBlendBytes(bg.row(r) + whole, fg.row(r) + whole, d.row(r) + whole, m.row(r) + whole,
                   bytes - whole);
}

}  // namespace qrl
