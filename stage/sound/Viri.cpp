/*
 * Reads and writes the 48-byte VIRI header and decodes the two codecs that can follow it. A
 * whole-sound decode parses the header, accepts 16-bit PCM at a supported rate, sizes a zeroed
 * buffer from the header's PCM size and runs one decoder over the coded bytes, so samples the
 * input does not reach stay silent. Both codecs keep a running prediction that some codes nudge by
 * a table step and others replace. The delta decoder leaves that prediction with its caller, so a
 * sound can be decoded in pieces; a ramp block starts from its own stored sample.
 */
#include "stage/sound/Viri.h"

#include <algorithm>
#include <cstring>

namespace qrl {

namespace {

uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t U32(const uint8_t* p) {
  // Bytes are widened to unsigned first; as a plain int, a top byte of 128 or more would shift
  // into the sign bit.
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr std::array<int16_t, 32> kRampMagnitudes{
    0,   4,   8,   12,  19,  24,  30,   38,   47,   59,   74,   92,   115,  144,  180,  225,
    281, 352, 440, 550, 687, 859, 1073, 1342, 1678, 2097, 2621, 3277, 4096, 5120, 6400, 8000};

constexpr std::array<int16_t, 64> kStepMagnitudes{
    0,   2,   4,   6,   8,   10,  12,  15,  18,  21,  24,  28,  32,  36,  40,  44,
    49,  54,  59,  64,  70,  76,  82,  88,  95,  102, 109, 116, 124, 132, 140, 148,
    160, 170, 180, 190, 200, 210, 220, 230, 240, 255, 270, 285, 300, 320, 340, 360,
    380, 400, 425, 450, 475, 500, 525, 550, 580, 610, 650, 700, 750, 800, 900, 1000};

// Entry i + 32 is the negative of entry i: 2 gives +8, 34 gives -8.
constexpr std::array<int16_t, 64> BuildRampTable() {
  std::array<int16_t, 64> t{};
  for (size_t i = 0; i < 32; ++i) {
    t[i] = kRampMagnitudes[i];
    t[i + 32] = static_cast<int16_t>(-kRampMagnitudes[i]);
  }
  return t;
}

// Bit 6 of the index is the sign: 5 gives +10, 69 gives -10, and both 0 and 64 give no step.
constexpr std::array<int16_t, 128> BuildStepTable() {
  std::array<int16_t, 128> t{};
  for (size_t i = 0; i < 64; ++i) t[i] = kStepMagnitudes[i];
  t[64] = 0;
  for (size_t i = 1; i < 64; ++i) t[64 + i] = static_cast<int16_t>(-kStepMagnitudes[i]);
  return t;
}

// Passing this also means the format's channel count is 1 or 2, which callers rely on before
// dividing by it.
bool IsPcm16(const WaveFormat& f) {
  return f.formatTag == 1 && f.bitsPerSample == 16 && (f.channels == 1 || f.channels == 2) &&
         f.samplesPerSec >= kSoundFrequencyMin && f.samplesPerSec <= kSoundFrequencyMax;
}

}  // namespace

const std::array<int16_t, 64> ViriRampTable = BuildRampTable();
const std::array<int, 8> ViriRunLengths{3, 4, 5, 6, 8, 16, 32, 256};
const std::array<int16_t, 128> ViriStepTable = BuildStepTable();

// Fields are assembled byte by byte, so the span needs no alignment. Values are not range-checked
// here; the decoders and IsPlayableViriStream judge them.
std::optional<TViriHeader> ParseViriHeader(std::span<const uint8_t> b) {
  if (b.size() < kViriHeaderSize || std::memcmp(b.data(), "VIRI", 4) != 0) return std::nullopt;
  const uint8_t* p = b.data();
  TViriHeader h;
  h.multiplier = p[5];
  h.channels = U16(p + 6);
  h.samplesPerSegment = U32(p + 8);
  h.codedSize = U32(p + 12);
  h.sampleCount = U32(p + 16);
  h.pcmSize = U32(p + 20);
  h.loopStart = U32(p + 24);
  h.loopLeft = static_cast<int16_t>(U16(p + 28));
  h.loopRight = static_cast<int16_t>(U16(p + 30));
  h.format.formatTag = U16(p + 32);
  h.format.channels = U16(p + 34);
  h.format.samplesPerSec = U32(p + 36);
  h.format.avgBytesPerSec = U32(p + 40);
  h.format.blockAlign = U16(p + 44);
  h.format.bitsPerSample = U16(p + 46);
  return h;
}

void WriteViriHeader(const TViriHeader& h, uint8_t* p) {
  // Byte 4 has no field, so clearing first is what gives it a defined value.
  std::memset(p, 0, kViriHeaderSize);
  std::memcpy(p, "VIRI", 4);
  p[5] = h.multiplier;
  Put16(p + 6, h.channels);
  Put32(p + 8, h.samplesPerSegment);
  Put32(p + 12, h.codedSize);
  Put32(p + 16, h.sampleCount);
  Put32(p + 20, h.pcmSize);
  Put32(p + 24, h.loopStart);
  Put16(p + 28, static_cast<uint16_t>(h.loopLeft));
  Put16(p + 30, static_cast<uint16_t>(h.loopRight));
  Put16(p + 32, h.format.formatTag);
  Put16(p + 34, h.format.channels);
  Put32(p + 36, h.format.samplesPerSec);
  Put32(p + 40, h.format.avgBytesPerSec);
  Put16(p + 44, h.format.blockAlign);
  Put16(p + 46, h.format.bitsPerSample);
}

bool IsPlayableViriStream(const TViriHeader& h, uint64_t available) {
  if (!IsPcm16(h.format) || h.channels != h.format.channels) return false;
  // The product needs 64 bits: 0x80000001 samples in stereo would wrap to 2 and pass the limit.
  const uint64_t segment = uint64_t{h.samplesPerSegment} * h.channels;
  if (segment == 0 || segment > kViriMaxSegmentSamples) return false;
  if (h.codedSize == 0 || h.codedSize % h.channels != 0) return false;
  if (h.loopStart >= h.codedSize || h.loopStart % h.channels != 0) return false;
  // The size of the header is compared first because the unsigned subtraction would otherwise
  // wrap.
  return available >= kViriHeaderSize && h.codedSize <= available - kViriHeaderSize;
}

// An odd byte is a complete code for one sample; an even byte starts a two-byte code for a
// straight ramp of 3 to 256 samples. Decoding stops at the code count, the end of the input or the
// end of the output, whichever comes first.
size_t DecodeViriRamp(std::span<const uint8_t> block, std::span<int16_t> out, size_t start,
                      size_t stride) {
  if (block.size() < 10 || stride == 0) return 0;
  const uint32_t count = U32(block.data() + 4);
  int16_t prev = static_cast<int16_t>(U16(block.data() + 8));
  size_t pos = 0;  // input, after the block's header
  const uint8_t* codes = block.data() + 10;
  const size_t codeBytes = block.size() - 10;
  size_t o = start;
  size_t written = 0;
  auto put = [&](int16_t s) {
    if (o >= out.size()) return false;
    out[o] = s;
    o += stride;
    ++written;
    return true;
  };
  if (!put(prev)) return written;
  for (uint32_t i = 0; i < count; ++i) {
    // The prediction drops to zero when 300 codes remain: with 1000 codes, just before code 700.
    // Testing count first keeps the subtraction from wrapping for shorter blocks.
    if (count >= 300 && i == count - 300) prev = 0;
    if (pos >= codeBytes) break;
    const uint8_t b0 = codes[pos++];
    if (b0 & 1) {
      // With bit 7 set the middle six bits are an absolute level in steps of 1024: 0x83 gives
      // 1024, 0xC1 gives -32768. Otherwise they index the step table: 0x05 adds 8, 0x45 subtracts
      // 8.
      const int v = b0 >> 1;
      if (b0 & 0x80)
        prev = static_cast<int16_t>(static_cast<uint16_t>((v % 64) * 1024));
      else
        prev = static_cast<int16_t>(prev + ViriRampTable[static_cast<size_t>(v)]);
      if (!put(prev)) break;
      continue;
    }
    if (pos >= codeBytes) break;
    // The low four bits hold the even flag and the run index, so the target keeps the upper
    // twelve. Bytes 0x02 0x10 mean run 4 and target 4096; from 0 that writes 1024, 2048, 3072,
    // 4096.
    const uint16_t w = static_cast<uint16_t>(b0 | codes[pos++] << 8);
    const int run = ViriRunLengths[(b0 >> 1) % 8];
    const auto target = static_cast<int16_t>(w & 0xFFF0);
    const float step = static_cast<float>(target - prev) / static_cast<float>(run);
    float acc = prev;
    bool full = false;
    for (int r = 0; r < run && !full; ++r) {
      acc += step;
      full = !put(static_cast<int16_t>(std::clamp(static_cast<int>(acc), -32768, 32767)));
    }
    // Taking the target itself keeps float rounding in acc out of the following codes.
    prev = target;
    if (full) break;
  }
  return written;
}

// No buffer size is known here: the caller must provide channels x samples coded bytes and room
// for as many output samples. Mono uses left and does not touch right.
void DecodeViriDelta(const uint8_t* coded, int16_t* out, int multiplier, int16_t& left,
                     int16_t& right, int channels, size_t samples, bool silent) {
  for (size_t i = 0; i < samples; ++i) {
    for (int c = 0; c < channels; ++c) {
      int16_t& pred = c == 0 ? left : right;
      const uint8_t b = *coded++;
      // From 0x80 up the byte replaces the prediction in steps of 512: 0x81 gives 512, 0xC0 gives
      // -32768. Below that a scaled step is added, wrapping at 16 bits rather than clamping; byte
      // 5 with multiplier 3 adds 30.
      if (b >= 0x80)
        pred = static_cast<int16_t>(static_cast<uint16_t>((b - 0x80) * 512));
      else
        pred = static_cast<int16_t>(pred + multiplier * ViriStepTable[b]);
      *out++ = silent ? int16_t{0} : pred;
    }
  }
}

namespace {

// Writes the low byte first whatever the host's byte order.
void StoreLe(const std::vector<int16_t>& samples, std::vector<uint8_t>& pcm) {
  pcm.resize(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i)
    Put16(pcm.data() + 2 * i, static_cast<uint16_t>(samples[i]));
}

}  // namespace

std::optional<DecodedSound> DecodeViriEffect(std::span<const uint8_t> entry) {
  auto h = ParseViriHeader(entry);
  if (!h || !IsPcm16(h->format)) return std::nullopt;
  // Rebuilt from channels and rate, so the blockAlign used as a divisor below does not come from
  // the file.
  const WaveFormat format = WaveFormat::Pcm16(h->format.channels, h->format.samplesPerSec);
  if (h->pcmSize < format.blockAlign || h->pcmSize > kViriMaxPcmBytes) return std::nullopt;
  std::vector<int16_t> samples(h->pcmSize / format.blockAlign * format.channels, 0);
  const auto data = entry.subspan(kViriHeaderSize);
  if (format.channels == 1) {
    DecodeViriRamp(data, samples, 0, 1);
  } else {
    if (data.size() < 4) return std::nullopt;
    // Stereo data is a u32 size, the left block, four skipped bytes, then the right block: a left
    // size of 100 puts the right block at 108. The 64-bit type keeps 8 + leftSize from wrapping.
    const uint64_t leftSize = U32(data.data());
    DecodeViriRamp(data.subspan(4, std::min<uint64_t>(leftSize, data.size() - 4)), samples, 0, 2);
    if (8 + leftSize <= data.size()) DecodeViriRamp(data.subspan(8 + leftSize), samples, 1, 2);
  }
  DecodedSound d{format, {}};
  StoreLe(samples, d.pcm);
  return d;
}

std::optional<DecodedSound> DecodeViriWhole(std::span<const uint8_t> entry, bool silent) {
  auto h = ParseViriHeader(entry);
  if (!h || !IsPcm16(h->format) || h->channels != h->format.channels) return std::nullopt;
  const WaveFormat format = WaveFormat::Pcm16(h->format.channels, h->format.samplesPerSec);
  if (h->pcmSize < format.blockAlign || h->pcmSize > kViriMaxPcmBytes) return std::nullopt;
  const size_t outFrames = h->pcmSize / format.blockAlign;
  const size_t inFrames = (entry.size() - kViriHeaderSize) / h->channels;
  // The smallest of three limits: 1000 samples declared, room for 900 and bytes for 800 decodes
  // 800, leaving 100 frames of zeros.
  const size_t frames = std::min<size_t>({h->sampleCount, outFrames, inFrames});
  std::vector<int16_t> samples(outFrames * h->channels, 0);
  int16_t left = 0, right = 0;
  DecodeViriDelta(entry.data() + kViriHeaderSize, samples.data(), h->multiplier, left, right,
                  h->channels, frames, silent);
  DecodedSound d{format, {}};
  StoreLe(samples, d.pcm);
  return d;
}

}  // namespace qrl
