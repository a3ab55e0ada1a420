/*
 * Implements sound buffers and the device that owns their mix, plus the SDL output that drives it.
 * A buffer and its device share one core, whose mutex guards the voices' samples and play state
 * against the callback thread. The program's calls change a voice under that mutex; SDL's callback
 * then calls Mix, which reads the voices and moves their positions.
 */
#include "platform/SoundDevice.h"

#include <algorithm>
#include <cstring>

#include "platform/Sdl.h"
#include "platform/SoundMixer.h"

namespace qrl {

using detail::MixerCore;
using detail::MixVoice;

WaveFormat WaveFormat::Pcm16(uint16_t channels, uint32_t rate) {
  WaveFormat f;
  f.channels = channels;
  f.samplesPerSec = rate;
  // Two bytes per sample: stereo at 44100 gives 4 bytes per frame and 176400 bytes per second.
  f.blockAlign = static_cast<uint16_t>(channels * 2);
  f.avgBytesPerSec = rate * f.blockAlign;
  f.bitsPerSample = 16;
  return f;
}

// --- SoundBuffer ---

SoundBuffer::SoundBuffer(std::shared_ptr<MixerCore> core, std::shared_ptr<MixVoice> voice)
    : core_(std::move(core)), voice_(std::move(voice)) {}

// The core lists voices by raw pointer, so the voice has to leave the list under the mutex before
// its memory can go; otherwise the next mix would read freed memory.
SoundBuffer::~SoundBuffer() {
  std::lock_guard lock(core_->mutex);
  auto& list = core_->voices;
  list.erase(std::remove(list.begin(), list.end(), voice_.get()), list.end());
}

// The returned object holds the core's mutex, which is not recursive. Until it is unlocked, the
// same thread must not call a method that locks, on this or another buffer of the device.
SoundBuffer::Locked SoundBuffer::Lock(uint32_t offset, uint32_t bytes) {
  Locked l;
  const uint32_t total = size();
  // Returns before the mutex is taken, which makes the result false. It also keeps a zero size
  // from reaching the modulo below.
  if (bytes == 0 || bytes > total) return l;
  offset %= total;
  l.guard_ = std::unique_lock(core_->mutex);
  auto* base = reinterpret_cast<uint8_t*>(voice_->data.data());
  l.part1 = base + offset;
  // In a 100-byte buffer, 30 bytes from offset 90 become 10 bytes at 90 and 20 bytes at the start.
  l.size1 = std::min(bytes, total - offset);
  if (l.size1 < bytes) {
    l.part2 = base;
    l.size2 = bytes - l.size1;
  }
  return l;
}

bool SoundBuffer::Write(uint32_t offset, const void* data, uint32_t bytes) {
  Locked l = Lock(offset, bytes);
  if (!l) return false;
  const auto* src = static_cast<const uint8_t*>(data);
  std::memcpy(l.part1, src, l.size1);
  if (l.size2) std::memcpy(l.part2, src + l.size1, l.size2);
  return true;
}

// The position is left alone, so playing after Stop resumes where it stopped. To start over, call
// SetCurrentPosition(0) first.
void SoundBuffer::Play(bool looping) {
  std::lock_guard lock(core_->mutex);
  voice_->playing = true;
  voice_->looping = looping;
}

void SoundBuffer::Stop() {
  std::lock_guard lock(core_->mutex);
  voice_->playing = false;
}

uint32_t SoundBuffer::GetStatus() const {
  std::lock_guard lock(core_->mutex);
  // The looping flag outlives Stop, so it is reported only while playing.
  if (!voice_->playing) return 0;
  return kSoundStatusPlaying | (voice_->looping ? kSoundStatusLooping : 0);
}

uint32_t SoundBuffer::GetCurrentPosition() const {
  std::lock_guard lock(core_->mutex);
  // The position is fixed point: whole frames in the upper 32 bits, the fraction of a frame in the
  // lower. Frame 10 of 16-bit stereo reads as byte 40.
  return static_cast<uint32_t>(voice_->position >> 32) * voice_->format.blockAlign;
}

void SoundBuffer::SetCurrentPosition(uint32_t bytes) {
  std::lock_guard lock(core_->mutex);
  // Rounds down to a whole frame, so byte 42 in stereo becomes frame 10. A position at or past the
  // end goes to the start.
  const uint32_t frame = bytes / voice_->format.blockAlign;
  voice_->position = uint64_t{frame < voice_->frames ? frame : 0} << 32;
}

void SoundBuffer::SetVolume(int32_t volume) {
  volume = std::clamp(volume, kSoundVolumeMin, kSoundVolumeMax);
  // Worked out before locking, so the mixer does not wait for the power function.
  const float gain = SoundVolumeGain(volume);
  std::lock_guard lock(core_->mutex);
  voice_->volume = volume;
  voice_->gain = gain;
}

int32_t SoundBuffer::GetVolume() const {
  std::lock_guard lock(core_->mutex);
  return voice_->volume;
}

void SoundBuffer::SetFrequency(uint32_t hz) {
  std::lock_guard lock(core_->mutex);
  voice_->frequency = hz == 0 ? voice_->format.samplesPerSec
                              : std::clamp(hz, kSoundFrequencyMin, kSoundFrequencyMax);
}

uint32_t SoundBuffer::GetFrequency() const {
  std::lock_guard lock(core_->mutex);
  return voice_->frequency;
}

uint32_t SoundBuffer::size() const {
  return voice_->frames * voice_->format.blockAlign;
}
const WaveFormat& SoundBuffer::format() const {
  return voice_->format;
}

// --- SoundDevice ---

SoundDevice::SoundDevice(bool available, uint32_t outputRate)
    : available_(available), core_(std::make_shared<MixerCore>(outputRate ? outputRate : 44100)) {}

// Buffers hold their own reference to the core, so they may outlive the device.
SoundDevice::~SoundDevice() = default;

uint32_t SoundDevice::outputRate() const {
  return core_->outputRate;
}

std::unique_ptr<SoundBuffer> SoundDevice::CreateSoundBuffer(const WaveFormat& format,
                                                            uint32_t bytes) {
  if (!available_) return nullptr;
  if (format.formatTag != 1 || format.bitsPerSample != 16) return nullptr;
  if (format.channels < 1 || format.channels > 2) return nullptr;
  if (format.samplesPerSec < kSoundFrequencyMin || format.samplesPerSec > kSoundFrequencyMax)
    return nullptr;
  if (bytes > kMaxBufferBytes) return nullptr;
  auto voice = std::make_shared<MixVoice>();
  // The format is rebuilt from channels and rate, so a caller's inconsistent blockAlign has no
  // effect on the sizes below.
  voice->format = WaveFormat::Pcm16(format.channels, format.samplesPerSec);
  voice->frames = bytes / voice->format.blockAlign;
  if (voice->frames == 0) return nullptr;
  voice->data.assign(size_t{voice->frames} * format.channels, 0);
  voice->frequency = format.samplesPerSec;
  {
    std::lock_guard lock(core_->mutex);
    // The voice joins the list last, fully set up, because the output thread may mix at any moment
    // after this.
    core_->voices.push_back(voice.get());
  }
  return std::make_unique<SoundBuffer>(core_, std::move(voice));
}

void SoundDevice::SetPrimaryVolume(int32_t volume) {
  std::lock_guard lock(core_->mutex);
  core_->primaryVolume = std::clamp(volume, kSoundVolumeMin, kSoundVolumeMax);
}

int32_t SoundDevice::GetPrimaryVolume() const {
  std::lock_guard lock(core_->mutex);
  return core_->primaryVolume;
}

// Muting sets only the master gain to zero; playing buffers keep advancing and are further on when
// sound returns.
void SoundDevice::SetFocusMuted(bool muted) {
  std::lock_guard lock(core_->mutex);
  core_->focusMuted = muted;
}

void SoundDevice::Mix(int16_t* out, size_t frames) {
  std::lock_guard lock(core_->mutex);
  core_->MixLocked(out, frames);
}

// --- SdlSoundOutput ---

SdlSoundOutput::SdlSoundOutput() : sdl_(sdl::SharedLibrary()) {
  // SDL must not take over SIGINT and SIGTERM from the program.
  if (sdl_) sdl_->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (sdl_ && sdl_->SDL_Init(SDL_INIT_AUDIO) == 0) {
    sdlInitialised_ = true;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlSoundOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    deviceId_ = sdl_->SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }
  // Created even when no output opened, so device() has something to return.
  device_.emplace(deviceId_ != 0, 44100);
  // SDL opens a device paused. Playback starts only now, when the callback has a device to mix
  // from.
  if (deviceId_ != 0) sdl_->SDL_PauseAudioDevice(deviceId_, 0);
}

SdlSoundOutput::~SdlSoundOutput() {
  // Closing waits for a running callback, so the device outlives every mix.
  if (deviceId_ != 0) sdl_->SDL_CloseAudioDevice(deviceId_);
  if (sdlInitialised_) sdl_->SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSoundOutput::Callback(void* self, uint8_t* stream, int len) {
  auto* output = static_cast<SdlSoundOutput*>(self);
  // Four bytes make one frame of two 16-bit samples, so 4096 bytes are 1024 frames.
  const size_t frames = static_cast<size_t>(len) / 4;
  if (!output->device_) {
    std::memset(stream, 0, static_cast<size_t>(len));
    return;
  }
  output->device_->Mix(reinterpret_cast<int16_t*>(stream), frames);
}

}  // namespace qrl
