/*
 * Moves PCM sound between formats and generates sounds to feed it. Sounds are read from WAV or
 * synthesised, may be brought to a level, and are then written as WAV, Ogg Vorbis or one of two
 * Viri forms. Samples of the channels are interleaved throughout. Both Viri encoders try every
 * code for each sample and go on from the value the decoder will have, not from the true sample,
 * so rounding errors do not add up.
 */
#include "tools/gamedata/ViriEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "stage/sound/Viri.h"

namespace qrl::gamedata {

namespace {

uint16_t Get16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Get32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
void Append16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Append32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The encoders rely on this check: with no frames, the `frames - 1` in EncodeRampBlock would wrap
// around.
bool UsableFormat(const PcmSound& s) {
  return (s.channels == 1 || s.channels == 2) && s.rate >= 100 && s.rate <= 200000 &&
         s.frames() > 0;
}

// One channel as a ramp-codec block. Every sample after the first is one one-byte code: the
// nearest of the 64 deltas and the 64 absolute levels, tracking the decoder's own value.
Bytes EncodeRampBlock(const PcmSound& s, int channel) {
  const size_t frames = s.frames();
  auto at = [&](size_t f) { return s.samples[f * s.channels + static_cast<size_t>(channel)]; };
  const auto count = static_cast<uint32_t>(frames - 1);
  Bytes block;
  Append32(block, 0);
  Append32(block, count);
  Append16(block, static_cast<uint16_t>(at(0)));
  int prev = at(0);
  for (uint32_t i = 0; i < count; ++i) {
    // With 999 codes this happens at i = 699. The tracked value has to drop to 0 at the same code
    // as in the decoder, or the deltas after it would build on a different value.
    if (count >= 300 && i == count - 300) prev = 0;  // the decoder resets here
    const int target = at(i + 1);
    int bestCode = 0, bestValue = prev, bestError = 1 << 30;
    for (int v = 0; v < 128; ++v) {
      int value;
      // The upper 64 codes are levels 1024 apart that ignore `prev`: 64 is 0, 95 is 31744, 96
      // wraps to -32768 and 127 is -1024. They guarantee a usable code even when the deltas leave
      // the 16-bit range.
      if (v >= 64) {
        value = static_cast<int16_t>(static_cast<uint16_t>((v % 64) * 1024));
      } else {
        value = prev + qrl::ViriRampTable[static_cast<size_t>(v)];
        if (value < -32768 || value > 32767) continue;
      }
      const int error = std::abs(value - target);
      if (error < bestError) bestError = error, bestCode = v, bestValue = value;
    }
    // The code sits in the upper seven bits with bit 0 set, so code 96 is stored as 193.
    block.push_back(static_cast<uint8_t>(bestCode << 1 | 1));
    prev = bestValue;
  }
  return block;
}

// The delta code byte nearest to `target` from `pred`; updates `pred` as the decoder does.
uint8_t DeltaCode(int target, int16_t& pred, int multiplier) {
  int best = 0x80, bestValue = 0, bestError = 1 << 30;
  for (int b = 0; b < 256; ++b) {
    int value;
    if (b >= 0x80) {
      value = static_cast<int16_t>(static_cast<uint16_t>((b - 0x80) * 512));
    } else {
      value = pred + multiplier * qrl::ViriStepTable[static_cast<size_t>(b)];
      if (value < -32768 || value > 32767) continue;
    }
    const int error = std::abs(value - target);
    if (error < bestError) bestError = error, best = b, bestValue = value;
  }
  pred = static_cast<int16_t>(bestValue);
  return static_cast<uint8_t>(best);
}

}  // namespace

// Walks the chunks until the first "data" chunk that follows a "fmt " chunk, and returns its
// samples as 16-bit. Other chunks are passed over, including a "data" chunk that comes before the
// format. Anything but plain PCM with 8 or 16 bits gives nullopt.
std::optional<PcmSound> ReadWav(std::span<const uint8_t> file) {
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
      std::memcmp(file.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  PcmSound s;
  int bits = 0;
  bool haveFormat = false;
  size_t pos = 12;
  while (pos + 8 <= file.size()) {
    const uint8_t* chunk = file.data() + pos;
    const uint64_t size = Get32(chunk + 4);
    const uint64_t available = file.size() - pos - 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && size <= available) {
      if (Get16(chunk + 8) != 1) return std::nullopt;
      s.channels = Get16(chunk + 10);
      s.rate = Get32(chunk + 12);
      bits = Get16(chunk + 22);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat) {
      // When the chunk claims more bytes than the file has, the bytes that are there are still
      // used.
      const size_t n = static_cast<size_t>(std::min(size, available));
      const uint8_t* d = chunk + 8;
      if (bits == 16) {
        for (size_t i = 0; i + 1 < n; i += 2)
          s.samples.push_back(static_cast<int16_t>(Get16(d + i)));
      } else if (bits == 8) {
        // 8-bit WAV samples are unsigned around 128, so 0 becomes -32768 and 255 becomes 32512.
        for (size_t i = 0; i < n; ++i)
          s.samples.push_back(static_cast<int16_t>((d[i] - 128) * 256));
      } else {
        return std::nullopt;
      }
      // Drops an incomplete last frame, such as the fifth sample of a stereo sound.
      s.samples.resize(s.frames() * s.channels);
      if (!UsableFormat(s)) return std::nullopt;
      return s;
    }
    // Chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14.
    pos += 8 + size + (size & 1);
  }
  return std::nullopt;
}

Bytes WriteWav(const PcmSound& s) {
  Bytes b;
  const auto dataSize = static_cast<uint32_t>(s.samples.size() * 2);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's header make 36.
  Append32(b, 36 + dataSize);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Append32(b, 16);
  Append16(b, 1);
  Append16(b, s.channels);
  Append32(b, s.rate);
  Append32(b, s.rate * s.channels * 2);
  Append16(b, static_cast<uint16_t>(s.channels * 2));
  Append16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Append32(b, dataSize);
  for (int16_t v : s.samples) Append16(b, static_cast<uint16_t>(v));
  return b;
}

std::optional<Bytes> EncodeViriEffect(const PcmSound& s) {
  if (!UsableFormat(s) || s.frames() * s.channels * 2 > qrl::kViriMaxPcmBytes) return std::nullopt;
  Bytes data;
  if (s.channels == 1) {
    data = EncodeRampBlock(s, 0);
  } else {
    // The channels are coded as separate blocks, each behind its size, while mono data is a bare
    // block without one. codedSize includes these size words.
    const Bytes left = EncodeRampBlock(s, 0), right = EncodeRampBlock(s, 1);
    Append32(data, static_cast<uint32_t>(left.size()));
    data.insert(data.end(), left.begin(), left.end());
    Append32(data, static_cast<uint32_t>(right.size()));
    data.insert(data.end(), right.begin(), right.end());
  }
  qrl::TViriHeader h;
  h.channels = s.channels;
  h.codedSize = static_cast<uint32_t>(data.size());
  h.sampleCount = static_cast<uint32_t>(s.frames());
  h.pcmSize = static_cast<uint32_t>(s.frames() * s.channels * 2);
  h.format = qrl::WaveFormat::Pcm16(s.channels, s.rate);
  Bytes out(qrl::kViriHeaderSize);
  qrl::WriteViriHeader(h, out.data());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// Each sample becomes one byte, channels interleaved, and each channel has its own predictor
// starting at 0. Passing 0 for samplesPerSegment chooses half a second, or less where the segment
// limit requires it.
std::optional<Bytes> EncodeViriMusic(const PcmSound& s, uint32_t loopStartFrame,
                                     uint32_t samplesPerSegment, uint8_t multiplier) {
  if (!UsableFormat(s) || loopStartFrame >= s.frames() || multiplier == 0) return std::nullopt;
  if (s.frames() * s.channels * 2 > UINT32_MAX) return std::nullopt;
  if (samplesPerSegment == 0)
    samplesPerSegment = std::min(s.rate / 2, qrl::kViriMaxSegmentSamples / s.channels);
  if (samplesPerSegment == 0 || samplesPerSegment * s.channels > qrl::kViriMaxSegmentSamples)
    return std::nullopt;
  qrl::TViriHeader h;
  h.multiplier = multiplier;
  h.channels = s.channels;
  h.samplesPerSegment = samplesPerSegment;
  h.codedSize = static_cast<uint32_t>(s.samples.size());
  h.sampleCount = static_cast<uint32_t>(s.frames());
  h.pcmSize = static_cast<uint32_t>(s.samples.size() * 2);
  // Counted in samples over all channels: frame 22050 of a stereo sound is stored as 44100.
  h.loopStart = loopStartFrame * s.channels;
  h.format = qrl::WaveFormat::Pcm16(s.channels, s.rate);
  // Leaves room for the header, which is filled in last because the loop predictors are known only
  // once the codes have been made.
  Bytes out(qrl::kViriHeaderSize);
  out.reserve(qrl::kViriHeaderSize + s.samples.size());
  int16_t pred[2] = {0, 0};
  for (size_t f = 0; f < s.frames(); ++f) {
    // Taken before the loop frame is coded. Its deltas build on these values, so playback that
    // jumps back here needs them again.
    if (f == loopStartFrame) h.loopLeft = pred[0], h.loopRight = pred[1];
    for (size_t c = 0; c < s.channels; ++c)
      out.push_back(DeltaCode(s.samples[f * s.channels + c], pred[c], multiplier));
  }
  qrl::WriteViriHeader(h, out.data());
  return out;
}

std::optional<Bytes> EncodeOggVorbis(const PcmSound& s, float quality) {
  if (!UsableFormat(s)) return std::nullopt;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, s.channels, static_cast<long>(s.rate), quality) != 0) {
    vorbis_info_clear(&vi);
    return std::nullopt;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);

  Bytes out;
  ogg_page og;
  auto appendPage = [&] {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  };
  ogg_packet header, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  // The three header packets are flushed to pages of their own, because Vorbis requires audio to
  // begin on a new page.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  while (ogg_stream_flush(&os, &og) != 0) appendPage();

  const size_t frames = s.frames();
  constexpr size_t kChunk = 1024;
  // The `<=` gives one more pass with n = 0, which tells the encoder that the sound is over. 2500
  // frames go in as 1024, 1024, 452 and 0.
  for (size_t done = 0; done <= frames;) {
    const size_t n = std::min(kChunk, frames - done);
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);  // end of stream
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (size_t c = 0; c < s.channels; ++c)
          buffer[c][i] = s.samples[(done + i) * s.channels + c] / 32768.0f;
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
    }
    // Takes out every finished block before more samples go in. Pages are written here once they
    // are full; the flush after the loop writes the rest.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &og) != 0) appendPage();
      }
    }
    if (n == 0) break;
    done += n;
  }
  while (ogg_stream_flush(&os, &og) != 0) appendPage();

  // Cleared in reverse order of set-up, with the vorbis_info last because the encoder state refers
  // to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

PcmSound SynthesizeTone(uint16_t channels, uint32_t rate, uint32_t frames, double hz,
                        int16_t amplitude) {
  PcmSound s{channels, rate, {}};
  s.samples.reserve(size_t{frames} * channels);
  for (uint32_t f = 0; f < frames; ++f) {
    const auto v = static_cast<int16_t>(
        std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * f / rate)));
    for (uint16_t c = 0; c < channels; ++c) s.samples.push_back(v);
  }
  return s;
}

// Scales the sound to an RMS level relative to 32768, but never so far that the peak passes 32767,
// so a loud request may end up quieter than asked. A sine with peak 10000 has an RMS of about
// 7071; at -20 dB the target is 3276.8 and the gain about 0.46. Silent or empty sounds stay as
// they are, which also avoids dividing by zero.
void SetLevel(PcmSound& sound, double dbfs) {
  double sum = 0;
  int peak = 0;
  for (const int16_t v : sound.samples) {
    sum += static_cast<double>(v) * v;
    peak = std::max(peak, std::abs(int{v}));
  }
  if (peak == 0) return;
  const double rms = std::sqrt(sum / static_cast<double>(sound.samples.size()));
  const double gain = std::min(32768.0 * std::pow(10.0, dbfs / 20) / rms, 32767.0 / peak);
  for (int16_t& v : sound.samples) v = static_cast<int16_t>(std::lround(v * gain));
}

// The peak of a sine is its RMS times the square root of 2, so -20 dB gives 4634. Levels above
// about -3 dB are held at 32767.
int16_t SineAmplitudeForLevel(double dbfs) {
  const double amplitude = 32768.0 * std::pow(10.0, dbfs / 20) * std::numbers::sqrt2;
  return static_cast<int16_t>(std::lround(std::min(amplitude, 32767.0)));
}

// Each syllable lasts a fifth of a second, and the vowels repeat after five. The pitch falls from
// 220 to 180 Hz within a syllable, with 15 Hz added in every second one.
PcmSound SynthesizeVoice(uint32_t rate, int syllables) {
  // Formant pairs of a, i, u, e, o.
  static constexpr double kFormants[5][2] = {
      {800, 1200}, {300, 2300}, {350, 1300}, {500, 1900}, {500, 900}};
  PcmSound s{1, rate, {}};
  const uint32_t syllableFrames = rate / 5;
  double phase = 0;
  for (int k = 0; k < syllables; ++k) {
    const auto& formant = kFormants[k % 5];
    for (uint32_t f = 0; f < syllableFrames; ++f) {
      const double t = static_cast<double>(f) / syllableFrames;
      const double pitch = 220 - 40 * t + 15 * (k % 2);
      // Phase is summed up step by step because the pitch changes; computing it from the time
      // alone would make it jump.
      phase += pitch / rate;
      // A glottal pulse train shaped by two resonances, with a soft attack and release.
      const double pulse = phase - std::floor(phase);
      double v = 0;
      // pulse / pitch is the time in seconds since the pulse began: half a period at 200 Hz is 2.5
      // ms. Both resonances start again at zero with each pulse and die away before the next.
      for (double fr : formant)
        v += std::exp(-pulse * 12) * std::sin(2 * std::numbers::pi * fr * pulse / pitch);
      const double envelope = std::sin(std::numbers::pi * t);
      // Two sines add up to at most 2, so halving them keeps samples within 9000 either way.
      s.samples.push_back(static_cast<int16_t>(std::lround(9000 * envelope * v / 2)));
    }
  }
  return s;
}

}  // namespace qrl::gamedata
