/*
 * Plays sounds on the device's channels in two ways. Voices, effects and short movie sounds are
 * decoded whole and go through PlayPcm, which replaces the channel's buffer. Music and long movie
 * sound are streamed: BeginStream fills a looping ring of four segments, and PumpBgmStream, called
 * again and again, refills those the play cursor has left. Both kinds of stream share channel 3
 * and the state in BgmStream, so one displaces the other. InitSound must succeed first, for
 * playing depends on SoundReady.
 */
#include "stage/sound/Sound.h"

#include <algorithm>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"
#include "stage/FramePacer.h"
#include "stage/Stage.h"
#include "stage/sound/OggVoice.h"

namespace qrl {

namespace {

constexpr size_t kStreamCompressedBytes = 352800;
// BeginStream lays four segments end to end here, so one segment may hold at most 88,200 samples,
// all channels counted.
constexpr size_t kStreamPcmSamples = 705600 / 2;

}  // namespace

Sound::Sound(Engine& engine) : engine_(engine) {}
Sound::~Sound() = default;

SoundDevice& Sound::device() const {
  return engine_.platform.sound;
}

int32_t Sound::Setting(int entry) const {
  return engine_.settings.SoundSettings[static_cast<size_t>(entry)];
}

// Volumes come from the settings store: anything outside the device's range is clamped.
int32_t Sound::ChannelVolume(int channel) const {
  // The settings entry for each channel: both effect channels share entry 2, and the streamed and
  // whole movie sounds share entry 3.
  static constexpr std::array<int, kSoundChannelCount> kEntry{1, 2, 2, 3, 3, 3, 4, 4};
  // A running stream reports its own level, so ApplyVolumes in the middle of a fade does not jump
  // back to the setting.
  if (channel == kStreamChannel && BgmStream.pumpState != 0) return BgmStream.streamVolume;
  return std::clamp(Setting(kEntry[static_cast<size_t>(channel)]), kSoundVolumeMin,
                    kSoundVolumeMax);
}

// Null stands for a number out of range and for an empty channel alike, so callers need one test.
SoundBuffer* Sound::Channel(int n) const {
  if (n < 0 || n >= kSoundChannelCount) return nullptr;
  return channels_[static_cast<size_t>(n)].get();
}

void Sound::ReleaseChannel(int channel) {
  auto& slot = channels_[static_cast<size_t>(channel)];
  if (!slot) return;
  if (slot->GetStatus() & kSoundStatusPlaying) slot->Stop();
  slot.reset();
}

// --- start-up and shut-down ---

bool Sound::InitSound() {
  if (!device().available()) {
    ReleaseSound();
    return false;
  }
  // Entry 0 takes over the device's present volume, so that later writes of the primary volume
  // start from it.
  engine_.settings.SoundSettings[0] = device().GetPrimaryVolume();
  SoundReady = true;
  // Sized for the largest stream; a stream writes only the segments it uses.
  StreamCompressedBuffer = ZeroedBuffer<uint8_t>(kStreamCompressedBytes);
  StreamPcmBuffer = ZeroedBuffer<int16_t>(kStreamPcmSamples);
  BgmStream = {};
  return true;
}

void Sound::ReleaseSound() {
  for (int c = 0; c < kSoundChannelCount; ++c) ReleaseChannel(c);
  BgmStream = {};
  SoundReady = false;
}

void Sound::SetApplicationActive(bool active) {
  device().SetFocusMuted(!active && Setting(8) == 0);
}

// --- voices and effects ---

int Sound::PlayVoiceOrSe(std::string_view name) {
  // Returns 0 when an entry was found and handed on, or when sound is off or the wrong window is
  // active. Returns 1 when the name is unknown, its entry cannot be read, or effects are switched
  // off. A 0 does not prove that anything sounds, as a failed decode is not reported.
  if (!SoundReady) return 0;
  const std::string upper = UpperCp932(name);
  // The upper-cased name makes this test and the lookups below ignore case. This one name plays
  // whatever form is active.
  if (activeForm != ActiveForm::Main && activeForm != ActiveForm::SaveLoad && upper != "SAMPLECV")
    return 0;
  Archives& a = engine_.archives;
  // Voices: the third archive first; the first two only while their voice class is on.
  for (int i = 2; i >= 0; --i) {
    if ((i == 0 && Setting(9) == 0) || (i == 1 && Setting(10) == 0)) continue;
    const int k = a.OggVoiceIndexes[i].find(upper);
    if (k < 0) continue;
    const auto entry = a.OggVoiceIndexes[i].read(k);
    // A name found but unreadable ends the search; later archives are not tried.
    if (!entry) return 1;
    PlayOggVoice(*entry, kVoiceChannel);
    return 0;
  }
  // Tested only after the voices, so switching effects off leaves voices playing.
  if (Setting(12) == 0) return 1;
  for (int i = 0; i < 3; ++i) {
    const int k = a.SeArchiveIndexes[i].find(upper);
    if (k < 0) continue;
    const auto entry = a.SeArchiveIndexes[i].read(k);
    if (!entry) return 1;
    // The third effect archive holds the looping effects.
    const int channel = i == 2 ? kSeLoopChannel : kSeChannel;
    if (channel == kSeLoopChannel) LoopSeName = upper;
    PlayViriSe(*entry, channel);
    return 0;
  }
  return 1;
}

bool Sound::PlayPcm(int channel, const DecodedSound& sound, int32_t volume, bool looping) {
  // The old sound goes first, so if no buffer can be made the channel is left empty.
  ReleaseChannel(channel);
  auto buffer = device().CreateSoundBuffer(sound.format, static_cast<uint32_t>(sound.pcm.size()));
  if (!buffer) return false;
  buffer->Write(0, sound.pcm.data(), buffer->size());
  buffer->SetCurrentPosition(0);
  buffer->SetVolume(volume);
  buffer->Play(looping);
  channels_[static_cast<size_t>(channel)] = std::move(buffer);
  return true;
}

void Sound::PlayViriSe(std::span<const uint8_t> entry, int channel) {
  if (!SoundReady || channel < 0 || channel >= kSoundChannelCount) return;
  const auto sound = DecodeViriEffect(entry);
  if (!sound) return;
  PlayPcm(channel, *sound, ChannelVolume(channel), channel == kSeLoopChannel);
}

void Sound::PlayOggVoice(std::span<const uint8_t> entry, int channel) {
  if (!SoundReady || channel < 0 || channel >= kSoundChannelCount) return;
  const auto sound = DecodeOggVoice(entry);
  if (!sound) return;
  // For the voice channel this is entry 1, the one ChannelVolume reads too.
  const int32_t volume = std::clamp(Setting(channel < 6 ? 1 : 4), kSoundVolumeMin, kSoundVolumeMax);
  PlayPcm(channel, *sound, volume, false);
}

bool Sound::IsVoicePlaying() const {
  // The looping effect is left out, as it would never count as finished.
  for (int c : {kVoiceChannel, kSeChannel})
    if (const SoundBuffer* b = Channel(c); b && (b->GetStatus() & kSoundStatusPlaying)) return true;
  return false;
}

void Sound::StopVoice() {
  ReleaseChannel(kVoiceChannel);
}

void Sound::StopSeLoop() {
  ReleaseChannel(kSeLoopChannel);
  LoopSeName.clear();
}

void Sound::StopAllSounds() {
  // Only the buffers go: LoopSeName and BgmStream keep their values, and the pump does nothing
  // while channel 3 is empty.
  for (int c = 0; c < kSoundChannelCount; ++c) ReleaseChannel(c);
}

// --- volumes ---

void Sound::MuteSound() {
  SoundMuted = true;
  ApplyVolumes();
}

void Sound::UnmuteSound() {
  SoundMuted = false;
  ApplyVolumes();
}

void Sound::ApplyVolumes() {
  if (!SoundReady) return;
  // Muting acts on the primary volume alone. The channels still get their own levels, so unmuting
  // has only this one value to restore.
  device().SetPrimaryVolume(SoundMuted ? -9999 : Setting(0));
  for (int c = 0; c < kSoundChannelCount; ++c)
    if (SoundBuffer* b = Channel(c)) b->SetVolume(ChannelVolume(c));
}

// --- music ---

bool Sound::PlayBgm(int number) {
  // Returns true when no music was started here: no sound, put off until later, or not in the
  // archive. False means the entry was passed to StartBgmStream, which may still refuse it.
  if (!SoundReady) return true;
  if (activeForm != ActiveForm::Main && activeForm != ActiveForm::Settings &&
      activeForm != ActiveForm::SaveLoad) {
    DeferredBgmState = 3;
    DeferredBgmNumber = number;
    return true;
  }
  // Drops a start that was put off earlier, so it cannot replace this music later.
  DeferredBgmState = 0;
  char name[16];
  // At least two digits: 7 gives "M07" and 123 gives "M123".
  std::snprintf(name, sizeof name, "M%02d", number);
  const TArchiveIndex& index = engine_.archives.BgmArchiveIndex;
  const int k = index.find(name);
  if (k < 0 || static_cast<size_t>(k) >= index.offsets.size() ||
      static_cast<size_t>(k) >= index.sizes.size())
    return true;
  StartBgmStream(index.path, index.offsets[static_cast<size_t>(k)],
                 index.sizes[static_cast<size_t>(k)]);
  return false;
}

void Sound::StartBgmStream(const std::string& archivePath, uint64_t entryOffset,
                           uint64_t entrySize) {
  if (!SoundReady) return;
  engine_.stage.framePacer.StartFramePacer();
  BgmStream.streamVolume = std::clamp(Setting(3), kSoundVolumeMin, kSoundVolumeMax);
  BgmStream.fadeLevel = 0;
  // The old music ends before the new entry is checked, so an entry refused below leaves silence.
  ReleaseChannel(kStreamChannel);
  ReleaseChannel(kReleasedOnBgmChannel);
  BgmStream.source.reset();

  std::shared_ptr<ByteSource> file = FileSource::Open(archivePath);
  uint8_t head[kViriHeaderSize];
  if (!file || !file->ReadAt(entryOffset, head, sizeof head)) return;
  const auto h = ParseViriHeader(head);
  if (!h) return;
  // The stream may pass neither the end of its entry nor the end of the file.
  const uint64_t available = std::min(entrySize, file->Size() - entryOffset);
  if (!IsPlayableViriStream(*h, available)) return;
  BeginStream(std::move(file), entryOffset + kViriHeaderSize, *h, 1, BgmStream.streamVolume);
}

bool Sound::BeginStream(std::shared_ptr<ByteSource> source, uint64_t dataStart,
                        const TViriHeader& h, int pumpState, int32_t volume) {
  TBgmStream& s = BgmStream;
  // The whole state must be set before the FillSegment calls below, which read their position,
  // predictors and segment size from it.
  s.pumpState = pumpState;
  s.header = h;
  s.source = std::move(source);
  s.channels = h.channels;
  s.samplesPerSegment = h.samplesPerSegment;
  s.multiplier = h.multiplier;
  // 1,000 samples per segment in stereo make 4,000 bytes, and so a ring of 16,000.
  s.segmentBytes = h.samplesPerSegment * 2 * h.channels;
  s.endPosition = dataStart + h.codedSize;
  s.loopStartPosition = dataStart + h.loopStart;
  s.readPosition = dataStart;
  s.left = s.right = 0;
  s.loopLeft = h.loopLeft;
  s.loopRight = h.loopRight;
  const size_t segmentSamples = s.segmentBytes / 2;
  // All four segments are filled before playing, so the pump has nothing to do until the cursor
  // leaves the first.
  for (int i = 0; i < 4; ++i) FillSegment(StreamPcmBuffer.data() + i * segmentSamples);

  auto buffer = device().CreateSoundBuffer(WaveFormat::Pcm16(h.channels, h.format.samplesPerSec),
                                           4 * s.segmentBytes);
  if (!buffer) return false;
  buffer->Write(0, StreamPcmBuffer.data(), 4 * s.segmentBytes);
  buffer->SetCurrentPosition(0);
  buffer->SetVolume(volume);
  buffer->Play(true);
  channels_[kStreamChannel] = std::move(buffer);
  // The next segment to refill, which is also the one now being played.
  s.ringIndex = 0;
  return true;
}

// Decodes one segment at the read position. At the end of the data the predictors restart
// from the loop point's and decoding goes on from the loop start, as often as needed: a loop
// shorter than a segment wraps more than once, and no read leaves [loop start, end).
void Sound::FillSegment(int16_t* out) {
  TBgmStream& s = BgmStream;
  int32_t& silence = engine_.script.vars.S(SysVar::BgmSilence);
  size_t need = s.segmentBytes / 2;  // coded bytes: one per sample
  // With 4,000 bytes needed and 1,500 left before the end, the first round decodes 1,500, and the
  // next takes 2,500 from the loop start.
  while (need > 0) {
    const uint64_t remaining = s.endPosition - s.readPosition;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(need, remaining));
    // Zero when the last segment stopped exactly at the end of the data; this round then only
    // wraps.
    if (n > 0) {
      uint8_t* coded = StreamCompressedBuffer.data();
      // A read that fails (the file changed under us) plays as silence.
      if (!s.source->ReadAt(s.readPosition, coded, n)) std::fill(coded, coded + n, 0x80);
      DecodeViriDelta(coded, out, s.multiplier, s.left, s.right, s.channels, n / s.channels,
                      silence >= 2);
      out += n;
      need -= n;
      s.readPosition += n;
    }
    if (need > 0) {
      s.left = s.loopLeft;
      s.right = s.loopRight;
      // A value of 1 lets the music run to its end and silences it from the loop on. The change
      // happens when the loop is decoded, which is before it is heard.
      if (silence == 1) silence = 2;
      s.readPosition = s.loopStartPosition;
    }
  }
}

void Sound::PumpBgmStream() {
  SoundBuffer* channel = Channel(kStreamChannel);
  if (!SoundReady || !channel) return;
  TBgmStream& s = BgmStream;
  // Writes the primary volume again on every eighth unmuted call, which picks up a changed
  // setting. Muted calls are not counted.
  if (!SoundMuted && ++s.pumpCalls % 8 == 0) device().SetPrimaryVolume(Setting(0));
  if (s.fadeLevel != 0) {
    s.fadeLevel -= s.fadeStep;
    // From volume 0 with a step of 100 the level starts at -1, is -2,901 after 29 pumps and -3,001
    // after 30, where the music stops.
    if (s.fadeLevel < -3000) {
      // The stop can destroy the buffer that `channel` points to, so the pump must return without
      // touching it again.
      StopBgmStream();
      s.fadeLevel = 0;
      return;
    }
    s.streamVolume = s.fadeLevel;
  } else {
    s.streamVolume = std::clamp(Setting(3), kSoundVolumeMin, kSoundVolumeMax);
  }
  if (s.pumpState != 0 && s.segmentBytes != 0) {
    const auto playSegment = static_cast<int>(channel->GetCurrentPosition() / s.segmentBytes);
    // With 4,000-byte segments and the cursor at 9,000, segment 2 is playing: 0 and 1 are
    // refilled, and 2 is left alone. The pump must run more often than the ring takes to play
    // once, because a full lap looks like no progress.
    while (playSegment != s.ringIndex) {
      FillSegment(StreamPcmBuffer.data());
      channel->Write(static_cast<uint32_t>(s.ringIndex) * s.segmentBytes, StreamPcmBuffer.data(),
                     s.segmentBytes);
      s.ringIndex = (s.ringIndex + 1) % 4;
    }
  }
  channel->SetVolume(s.streamVolume);
  // Movie sound decoded whole follows the same level, so it fades together with the stream.
  if (SoundBuffer* movie = Channel(kMovieSoundChannel)) movie->SetVolume(s.streamVolume);
}

void Sound::StartBgmFadeOut(int32_t step) {
  // One below the present volume, because a level of 0 means no fade and a volume of 0 would never
  // start one. The pump subtracts the step, so it must be positive.
  BgmStream.fadeLevel = BgmStream.streamVolume - 1;
  BgmStream.fadeStep = step;
}

void Sound::StopBgmStream() {
  if (BgmStream.pumpState == 0) return;
  BgmStream.pumpState = 0;
  ReleaseChannel(kStreamChannel);
  BgmStream.source.reset();
}

// --- movie sound ---

void Sound::PlayFrameMovieSound(ByteSource& anim, uint64_t offset, uint32_t size) {
  if (!SoundReady) return;
  // Ends a fade in progress, which the pump would otherwise apply to this sound as well.
  BgmStream.fadeLevel = 0;
  // Checked before the allocation, so a bad size cannot ask for a huge buffer.
  if (size < kViriHeaderSize || size > kViriMaxPcmBytes) return;
  Bytes entry(size);
  if (!anim.ReadAt(offset, entry.data(), size)) return;
  // The silence setting mutes the movie's sound as it mutes streamed music.
  const auto sound = DecodeViriWhole(entry, engine_.script.vars.S(SysVar::BgmSilence) >= 2);
  if (!sound) return;
  PlayPcm(kMovieSoundChannel, *sound, std::clamp(Setting(2), kSoundVolumeMin, kSoundVolumeMax),
          false);
}

int Sound::StartFrameMovieSoundStream(std::shared_ptr<ByteSource> anim, uint64_t offset) {
  // Returns 0 when the stream plays, 1 when sound is off or the entry is unusable, and -1 when the
  // device gives no buffer.
  if (!SoundReady || !anim) return 1;
  BgmStream.fadeLevel = 0;
  // Music also lets go of its archive file here; a movie stream still running loses its buffer on
  // the next line.
  if (BgmStream.pumpState == 1) StopBgmStream();
  ReleaseChannel(kStreamChannel);
  BgmStream.pumpState = 2;
  uint8_t head[kViriHeaderSize];
  if (!anim->ReadAt(offset, head, sizeof head)) return 1;
  const auto h = ParseViriHeader(head);
  if (!h || !IsPlayableViriStream(*h, anim->Size() - offset)) return 1;
  BgmStream.streamVolume = std::clamp(Setting(3), kSoundVolumeMin, kSoundVolumeMax);
  // The stream loops like music until StopFrameMovieSoundStream ends it.
  return BeginStream(std::move(anim), offset + kViriHeaderSize, *h, 2, BgmStream.streamVolume) ? 0
                                                                                               : -1;
}

void Sound::StopFrameMovieSoundStream() {
  // Does not ask what is streaming: channel 3 is shared, so music playing there ends too.
  BgmStream.pumpState = 0;
  ReleaseChannel(kStreamChannel);
  BgmStream.source.reset();
}

void Sound::StopFrameMovieSound() {
  ReleaseChannel(kMovieSoundChannel);
}

}  // namespace qrl
