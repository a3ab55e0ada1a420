/*
 * Builds the default video player here, where MediaPlayer is a complete type.
 */
#include "engine/Host.h"

#include "platform/MediaPlayer.h"

namespace qrl {

std::unique_ptr<MediaPlayer> Host::MakeMediaPlayer(Clock& clock, SoundDevice& sound) {
  return std::make_unique<MediaPlayer>(clock, sound);
}

}  // namespace qrl
