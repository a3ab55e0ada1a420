#pragma once
// The sound device the engine plays through: a primary buffer (the master volume) and
// secondary buffers of 16-bit PCM that a software mixer sums into the output. Buffers are
// written with Lock/Unlock, played once or looping, positioned in bytes, and attenuated in
// hundredths of a decibel (0 full volume, -10000 silence), as the engine's sound part expects.
// The mixer runs on the output's thread; one mutex guards every buffer.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace qrl {

struct WaveFormat {
  uint16_t formatTag = 1;  // PCM
  uint16_t channels = 2;
  uint32_t samplesPerSec = 44100;
  uint32_t avgBytesPerSec = 176400;
  uint16_t blockAlign = 4;
  uint16_t bitsPerSample = 16;

  static WaveFormat Pcm16(uint16_t channels, uint32_t rate);
};

constexpr int32_t kSoundVolumeMin = -10000;
constexpr int32_t kSoundVolumeMax = 0;
constexpr uint32_t kSoundFrequencyMin = 100;
constexpr uint32_t kSoundFrequencyMax = 200000;

// Status bits, as GetStatus reports them.
constexpr uint32_t kSoundStatusPlaying = 1;
constexpr uint32_t kSoundStatusLooping = 4;

// The linear gain of an attenuation in hundredths of a decibel (clamped to -10000..0).
float SoundVolumeGain(int32_t volume);

namespace detail {
struct MixerCore;
struct MixVoice;
}  // namespace detail

class SoundBuffer {
 public:
  SoundBuffer(std::shared_ptr<detail::MixerCore> core, std::shared_ptr<detail::MixVoice> voice);
  ~SoundBuffer();  // releases the buffer: it leaves the mix at once
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  // Write access to `bytes` bytes from `offset`, in two parts when the range wraps past the
  // end of the buffer. The mixer waits while a lock is held; Unlock (or the destructor) ends it.
  class Locked {
   public:
    uint8_t* part1 = nullptr;
    uint32_t size1 = 0;
    uint8_t* part2 = nullptr;
    uint32_t size2 = 0;
    explicit operator bool() const { return guard_.owns_lock(); }
    void Unlock() { guard_ = {}; }

   private:
    friend class SoundBuffer;
    std::unique_lock<std::mutex> guard_;
  };
  // An empty (false) lock when the range is empty or larger than the buffer.
  Locked Lock(uint32_t offset, uint32_t bytes);
  // Lock, copy `bytes` bytes (wrapping), Unlock. False when the range does not fit.
  bool Write(uint32_t offset, const void* data, uint32_t bytes);

  void Play(bool looping);
  void Stop();
  uint32_t GetStatus() const;
  // The play cursor in bytes.
  uint32_t GetCurrentPosition() const;
  void SetCurrentPosition(uint32_t bytes);
  void SetVolume(int32_t volume);
  int32_t GetVolume() const;
  // Playback rate in samples per second; 0 restores the buffer's own rate.
  void SetFrequency(uint32_t hz);
  uint32_t GetFrequency() const;

  uint32_t size() const;
  const WaveFormat& format() const;

 private:
  std::shared_ptr<detail::MixerCore> core_;
  std::shared_ptr<detail::MixVoice> voice_;
};

class SoundDevice {
 public:
  // An unavailable device stands for "no sound device": creating it "fails", as when no
  // output opens. Stereo 16-bit output at `outputRate`.
  explicit SoundDevice(bool available = true, uint32_t outputRate = 44100);
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  [[nodiscard]] bool available() const { return available_; }
  uint32_t outputRate() const;

  // A stopped, silent-filled buffer of `bytes` bytes (rounded down to whole frames) of
  // 16-bit PCM; nullptr when the device is unavailable or the format or size is refused.
  std::unique_ptr<SoundBuffer> CreateSoundBuffer(const WaveFormat& format, uint32_t bytes);

  // The primary buffer's volume: the master attenuation of everything.
  void SetPrimaryVolume(int32_t volume);
  int32_t GetPrimaryVolume() const;
  // Silences the output while set (the program lost the focus and sound is not global).
  void SetFocusMuted(bool muted);

  // Mixes `frames` stereo frames (interleaved left, right) of every playing buffer into
  // `out`, advancing their play cursors. Called by the output thread, or by tests.
  void Mix(int16_t* out, size_t frames);

  // Largest buffer accepted, in bytes.
  static constexpr uint32_t kMaxBufferBytes = 64u << 20;

 private:
  bool available_;
  std::shared_ptr<detail::MixerCore> core_;
};

namespace sdl {
struct Api;
}

// The SDL2 audio output. Opens the default output device (stereo, 16-bit, 44.1 kHz) and feeds
// it from the device's Mix on SDL's callback thread. When no output opens, device() is an
// unavailable device and the program runs without sound.
class SdlSoundOutput {
 public:
  SdlSoundOutput();
  ~SdlSoundOutput();
  SdlSoundOutput(const SdlSoundOutput&) = delete;
  SdlSoundOutput& operator=(const SdlSoundOutput&) = delete;

  SoundDevice& device() { return *device_; }
  [[nodiscard]] bool opened() const { return deviceId_ != 0; }

 private:
  static void Callback(void* self, uint8_t* stream, int len);
  const sdl::Api* sdl_;
  std::optional<SoundDevice> device_;
  uint32_t deviceId_ = 0;
  bool sdlInitialised_ = false;
};

}  // namespace qrl
