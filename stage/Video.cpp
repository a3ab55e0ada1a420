// Videos of the "movie " command: the media player shown in place of the paint box, its
// countdown on the timer, and the stop that gives the screen back.
#include "stage/Video.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/resources/UserSettings.h"
#include "engine/run/MenuState.h"
#include "engine/run/RunState.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"

namespace qrl {
namespace {

// Ticks during which neither the end of play nor a click ends a video just started.
constexpr int32_t kVideoStartTag = 20;
// Rounds of waiting for the player to leave the playing state before it is closed outright.
constexpr int kStopRoundsBeforeClose = 1000;

// The video's file inside the game folder. Scripts name it with "\" or "/" between folders and
// without regard to case; a name that is empty, absolute or climbs out with ".." is refused,
// as is anything but a regular file.
std::optional<std::string> VideoFile(const std::string& gameFolder, std::string_view name) {
  std::string relative;
  std::string part;
  const auto endPart = [&] {
    if (part.empty() || part == "." || part == "..") return false;
    if (!relative.empty()) relative.push_back('/');
    relative += Cp932ToUtf8(part);
    part.clear();
    return true;
  };
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (IsLeadByte(c) && i + 1 < name.size()) {
      // The second byte of a double-byte character may be 0x5C and is no separator.
      part += name.substr(i, 2);
      ++i;
    } else if (c == '\\' || c == '/') {
      if (!endPart()) return std::nullopt;
    } else if (c == 0) {
      return std::nullopt;
    } else {
      part.push_back(static_cast<char>(c));
    }
  }
  if (!endPart()) return std::nullopt;
  std::string path = files::Resolve(gameFolder, relative);
  if (!files::FileSize(path)) return std::nullopt;
  // A link inside the folder must not lead out of it.
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path root = fs::canonical(gameFolder, ec);
  const fs::path real = ec ? fs::path() : fs::canonical(path, ec);
  if (ec) return std::nullopt;
  const auto [rootEnd, unused] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  if (rootEnd != root.end()) return std::nullopt;
  return path;
}

}  // namespace

void Video::PlayMovie(std::string_view file) {
  Engine& e = engine_;
  const std::optional<std::string> path = VideoFile(e.platform.gameFolder, file);
  if (!path) return;
  std::unique_ptr<MediaPlayer> player =
      e.window->MakeMediaPlayer(e.platform.clock, e.platform.sound);
  if (!player->Open(*path)) {
    e.run.inputLock.Unlock();
    return;
  }
  MPCD = std::move(player);
  VideoTag = kVideoStartTag;
  Panel2Visible = true;
  MPCD->Play();
  e.run.inputLock.Lock();
  VideoStep();
}

void Video::VideoStep() {
  // A question asked over the video stands over its picture until it is answered.
  if (!Panel2Visible || !MPCD || engine_.run.PromptKind() != PromptKind::None) return;
  if (!MPCD->step()) return;
  engine_.PB.picture().copyFrom(MPCD->frame());
  engine_.PB.present();
}

bool Video::VideoTimerStep() {
  if (VideoTag == 0) return false;
  // Under a question the video neither counts down nor ends: the answer comes first.
  if (engine_.run.PromptKind() != PromptKind::None) return true;
  VideoStep();
  if (VideoTag > 1) {
    --VideoTag;
  } else if (!VideoPlaying()) {
    Panel2Click();
  }
  return true;
}

bool Video::VideoInput() {
  if (!Panel2Visible) return false;
  Panel2Click();
  return true;
}

bool Video::VideoPlaying() {
  return MPCD && MPCD->Mode() == mpPlaying;
}

void Video::Panel2Click() {
  if (VideoTag != 1) return;
  StopVideo();
}

void Video::StopVideo() {
  Engine& e = engine_;
  if (!Panel2Visible && !MPCD) return;
  const bool wasFullScreen = e.settings.FullScreenActive != 0;
  // The paint box is shown again and paints the screen as it stands now: text the script
  // printed while the video played is part of it.
  Panel2Visible = false;
  e.stage.PBPaint();
  if (wasFullScreen) e.run.LeaveFullScreen();
  e.platform.clock.sleep(50);

  if (MPCD) MPCD->Stop();
  VideoTag = 0;
  for (int rounds = 0; VideoPlaying();) {
    e.platform.pump.PumpMessages();
    if (++rounds % kStopRoundsBeforeClose == 0) MPCD->Close();
  }
  MPCD.reset();

  e.run.inputLock.Unlock();
  e.run.LeaveSystemScreen();
  e.run.UpdateMenuState();
  if (wasFullScreen) e.run.EnterFullScreen();
}

}  // namespace qrl
