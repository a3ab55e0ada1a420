#pragma once
// The sound engine: eight channels with fixed roles on the sound device, voices (Ogg
// Vorbis), effects and streamed music ("VIRI"), movie sound, fades and volumes.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ScopedValue.h"
#include "platform/SoundDevice.h"
#include "platform/ZeroedBuffer.h"
#include "stage/sound/SoundSource.h"
#include "stage/sound/Viri.h"

namespace qrl {

class Engine;

// TSoundChannel: the roles of the eight channels.
enum TSoundChannel : int {
  kVoiceChannel = 0,          // voice, once
  kSeChannel = 1,             // one-shot effect
  kSeLoopChannel = 2,         // looping effect
  kStreamChannel = 3,         // streamed music or streamed movie sound
  kReleasedOnBgmChannel = 4,  // nothing plays; released when music starts
  kMovieSoundChannel = 5,     // movie sound decoded whole
  kVolumeChannel6 = 6,        // volume only
  kVolumeChannel7 = 7,
};
constexpr int kSoundChannelCount = 8;

// The window that has the focus: sounds by name play only over the game's own windows.
enum class ActiveForm { None, Main, SaveLoad, Settings, Other };

// BgmStream: the streaming state of channel 3.
struct TBgmStream {
  int pumpState = 0;  // 0 off, 1 music from an archive file, 2 movie sound
  TViriHeader header;
  std::shared_ptr<ByteSource> source;
  int channels = 0;
  uint32_t samplesPerSegment = 0;
  int multiplier = 0;
  uint32_t segmentBytes = 0;  // S: PCM bytes of one ring segment
  uint64_t endPosition = 0, loopStartPosition = 0, readPosition = 0;
  int16_t left = 0, right = 0, loopLeft = 0, loopRight = 0;
  int ringIndex = 0;
  int32_t streamVolume = 0, fadeLevel = 0, fadeStep = 0;
  uint32_t pumpCalls = 0;
};

class Sound {
 public:
  explicit Sound(Engine& engine);
  ~Sound();

  bool InitSound();
  void ReleaseSound();

  int PlayVoiceOrSe(std::string_view name);
  void PlayViriSe(std::span<const uint8_t> entry, int channel);
  void PlayOggVoice(std::span<const uint8_t> entry, int channel);
  [[nodiscard]] bool IsVoicePlaying() const;
  void StopVoice();
  void StopSeLoop();
  void StopAllSounds();
  void MuteSound();
  void UnmuteSound();
  void ApplyVolumes();

  bool PlayBgm(int number);
  // `entrySize` bounds the stream to its archive entry.
  void StartBgmStream(const std::string& archivePath, uint64_t entryOffset, uint64_t entrySize);
  void PumpBgmStream();
  void StartBgmFadeOut(int32_t step);
  void StopBgmStream();

  // Movie sound from the movie's open archive `anim`, the sound starting at `offset`.
  void PlayFrameMovieSound(ByteSource& anim, uint64_t offset, uint32_t size);
  int StartFrameMovieSoundStream(std::shared_ptr<ByteSource> anim, uint64_t offset);
  void StopFrameMovieSound();
  void StopFrameMovieSoundStream();

  // The program gained or lost the focus: without "DirectSoundGlobal" the output is muted
  // while another program has it.
  void SetApplicationActive(bool active);

  // The buffer on channel `n`, or nullptr.
  SoundBuffer* Channel(int n) const;

  bool SoundReady = false;
  bool SoundMuted = false;
  std::string LoopSeName;
  ActiveForm activeForm = ActiveForm::Main;
  // A dialog's form is the active one for the length of a scope; the one found is put back.
  class ActiveFormScope : ScopedValue<ActiveForm> {
   public:
    ActiveFormScope(Sound& sound, ActiveForm form) : ScopedValue(sound.activeForm, form) {}
  };
  TBgmStream BgmStream;
  // A music start asked for while a dialog was up: 3 counts down to 1 over the loop's ticks,
  // then the tick plays DeferredBgmNumber; 0 none.
  int32_t DeferredBgmState = 0;
  int32_t DeferredBgmNumber = 0;
  // Whether a sound device opened at start-up (voices are waited for only then).
  bool AudioPresent = false;

 private:
  SoundDevice& device() const;
  int32_t Setting(int entry) const;
  int32_t ChannelVolume(int channel) const;
  void ReleaseChannel(int channel);
  bool PlayPcm(int channel, const DecodedSound& sound, int32_t volume, bool looping);
  bool BeginStream(std::shared_ptr<ByteSource> source, uint64_t dataStart, const TViriHeader& h,
                   int pumpState, int32_t volume);
  void FillSegment(int16_t* out);

  Engine& engine_;
  std::array<std::unique_ptr<SoundBuffer>, kSoundChannelCount> channels_;
  ZeroedBuffer<uint8_t> StreamCompressedBuffer;
  ZeroedBuffer<int16_t> StreamPcmBuffer;
};

}  // namespace qrl
