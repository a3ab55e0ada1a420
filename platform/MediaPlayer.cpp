#include "platform/MediaPlayer.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/Ffmpeg.h"

namespace qrl {
namespace {

// Containers that carry their streams themselves. Playlist and concatenating demuxers, which
// open further files or addresses named inside the data, are left out on purpose.
constexpr const char* kDemuxers = "mpeg,mpegts,mpegvideo,avi,asf,mov,matroska,ogg,flv";
// Packets read while looking for the first picture, and by one step: a damaged or hostile
// file costs bounded work per call and never stalls the loop.
constexpr int kOpenPacketBudget = 2048;
constexpr int kStepPacketBudget = 256;
// Pictures decoded ahead, so the sound interleaved behind them can be reached.
constexpr size_t kMaxQueuedPictures = 64;
constexpr int64_t kMaxPicturesAheadMs = 2000;
// Sound is written up to this far ahead of the play cursor.
constexpr uint32_t kRingMs = 1000;
// Sound waiting for room; more than this means nobody takes it, and the oldest goes.
constexpr uint32_t kMaxQueuedSoundMs = 2000;
// Timestamps beyond this many ms (about 35 years) are damage, treated as missing.
constexpr int64_t kMaxTimestampMs = int64_t{1} << 40;
constexpr int64_t kDurationSlackMs = 1000;

struct TimedFrame {
  int64_t ms;
  ff::FramePtr frame;
};

ff::CodecPtr OpenDecoder(const ff::Api& api, const AVStream& stream) {
  const AVCodec* codec = api.avcodec_find_decoder(stream.codecpar->codec_id);
  if (!codec) return nullptr;
  ff::CodecPtr ctx(api.avcodec_alloc_context3(codec), {&api});
  if (!ctx || api.avcodec_parameters_to_context(ctx.get(), stream.codecpar) < 0) return nullptr;
  ctx->thread_count = 1;  // decoding stays on the engine's thread
  if (api.avcodec_open2(ctx.get(), codec, nullptr) < 0) return nullptr;
  return ctx;
}

}  // namespace

struct MediaPlayer::Media {
  const ff::Api& api;  // every handle below frees through it
  ff::InputPtr input{nullptr, {&api}};
  ff::PacketPtr packet = ff::MakePacket(api);
  ff::FramePtr scratch = ff::MakeFrame(api);

  // Pictures
  ff::CodecPtr video{nullptr, {&api}};
  int videoIndex = -1;
  AVRational videoTimeBase{1, 1000};
  int64_t frameMs = 40;
  bool originSet = false;
  int64_t originMs = 0;     // the first picture's timestamp: it is due at once
  int64_t lastMs = -1;      // the newest picture's time
  int64_t durationMs = -1;  // the length the file gives, when it gives one
  std::deque<TimedFrame> pictures;
  ff::SwsPtr sws{nullptr, {&api}};
  bool eof = false;

  // Sound
  ff::CodecPtr audio{nullptr, {&api}};
  int audioIndex = -1;
  ff::SwrPtr swr{nullptr, {&api}};
  int swrFormat = -1;
  int swrRate = 0;
  AVChannelLayout swrLayout{};
  uint32_t rate = 0;
  std::vector<int16_t> queued;  // stereo samples waiting for room in the ring
  size_t queuedStart = 0;
  std::vector<int16_t> converted;
  uint64_t soundFrames = 0;  // frames decoded, for the end of play
  std::unique_ptr<SoundBuffer> ring;
  uint32_t ringFrames = 0;
  uint64_t written = 0;
  uint64_t played = 0;
  uint32_t lastCursor = 0;
  std::vector<int16_t> silence;

  explicit Media(const ff::Api& loaded) : api(loaded) {}
  Media(const Media&) = delete;
  Media& operator=(const Media&) = delete;
  ~Media() { api.av_channel_layout_uninit(&swrLayout); }

  size_t queuedFrames() const { return (queued.size() - queuedStart) / 2; }
  int64_t endMs() const {
    const int64_t pictureEnd = std::max<int64_t>(lastMs, 0) + frameMs;
    const int64_t soundEnd = rate ? static_cast<int64_t>(soundFrames * 1000 / rate) : 0;
    return std::max(pictureEnd, soundEnd);
  }

  void ReadPacket();
  void DecodeVideo(const AVPacket* p);
  void DecodeAudio(const AVPacket* p);
  void QueueSound(const AVFrame& f);
  bool SetUpResampler(const AVFrame& f);
  void FeedRing();
  bool Scale(const AVFrame& f, Bitmap& out);
};

void MediaPlayer::Media::ReadPacket() {
  // A read error ends the file as its end does: what was decoded still plays.
  if (api.av_read_frame(input.get(), packet.get()) < 0) {
    eof = true;
    DecodeVideo(nullptr);
    if (audio) DecodeAudio(nullptr);
    return;
  }
  if (packet->stream_index == videoIndex) {
    DecodeVideo(packet.get());
  } else if (audio && packet->stream_index == audioIndex) {
    DecodeAudio(packet.get());
  }
  api.av_packet_unref(packet.get());
}

void MediaPlayer::Media::DecodeVideo(const AVPacket* p) {
  // A packet the decoder refuses is passed over; the next whole picture goes on.
  if (api.avcodec_send_packet(video.get(), p) < 0) return;
  for (;;) {
    ff::FramePtr f = ff::MakeFrame(api);
    if (!f || api.avcodec_receive_frame(video.get(), f.get()) < 0) return;
    if (f->width <= 0 || f->height <= 0) continue;
    int64_t ms = lastMs < 0 ? 0 : lastMs + frameMs;
    if (f->best_effort_timestamp != AV_NOPTS_VALUE) {
      const int64_t raw =
          api.av_rescale_q(f->best_effort_timestamp, videoTimeBase, AVRational{1, 1000});
      if (raw > -kMaxTimestampMs && raw < kMaxTimestampMs) {
        if (!originSet) {
          originMs = raw;
          originSet = true;
        }
        // A picture stamped past the file's own length is damage: it would freeze the play.
        if (durationMs < 0 || raw - originMs <= durationMs + kDurationSlackMs) ms = raw - originMs;
      }
    }
    ms = std::max<int64_t>(ms, std::max<int64_t>(lastMs, 0));  // time never runs backwards
    lastMs = ms;
    pictures.push_back({ms, std::move(f)});
  }
}

void MediaPlayer::Media::DecodeAudio(const AVPacket* p) {
  if (api.avcodec_send_packet(audio.get(), p) < 0) return;
  while (api.avcodec_receive_frame(audio.get(), scratch.get()) >= 0) {
    QueueSound(*scratch);
    api.av_frame_unref(scratch.get());
  }
}

bool MediaPlayer::Media::SetUpResampler(const AVFrame& f) {
  if (swr && f.format == swrFormat && f.sample_rate == swrRate &&
      api.av_channel_layout_compare(&f.ch_layout, &swrLayout) == 0) {
    return true;
  }
  swr.reset();
  api.av_channel_layout_uninit(&swrLayout);
  AVChannelLayout in{};
  if (f.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    api.av_channel_layout_default(&in, f.ch_layout.nb_channels);
  } else if (api.av_channel_layout_copy(&in, &f.ch_layout) < 0) {
    return false;
  }
  AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
  SwrContext* raw = nullptr;
  const int made =
      api.swr_alloc_set_opts2(&raw, &out, AV_SAMPLE_FMT_S16, static_cast<int>(rate), &in,
                              static_cast<AVSampleFormat>(f.format), f.sample_rate, 0, nullptr);
  api.av_channel_layout_uninit(&in);
  ff::SwrPtr owned(raw, {&api});
  if (made < 0 || !owned || api.swr_init(owned.get()) < 0) return false;
  if (api.av_channel_layout_copy(&swrLayout, &f.ch_layout) < 0) return false;
  swr = std::move(owned);
  swrFormat = f.format;
  swrRate = f.sample_rate;
  return true;
}

void MediaPlayer::Media::QueueSound(const AVFrame& f) {
  if (f.nb_samples <= 0 || f.sample_rate <= 0 || f.ch_layout.nb_channels <= 0) return;
  if (!SetUpResampler(f)) return;
  const int room = api.swr_get_out_samples(swr.get(), f.nb_samples);
  if (room <= 0) return;
  converted.resize(static_cast<size_t>(room) * 2);
  auto* out = reinterpret_cast<uint8_t*>(converted.data());
  const int n = api.swr_convert(swr.get(), &out, room, const_cast<const uint8_t**>(f.extended_data),
                                f.nb_samples);
  if (n <= 0) return;
  soundFrames += static_cast<uint64_t>(n);
  queued.insert(queued.end(), converted.begin(), converted.begin() + 2 * n);
  const size_t cap = static_cast<size_t>(rate) * kMaxQueuedSoundMs / 1000;
  if (queuedFrames() > cap) queuedStart = queued.size() - cap * 2;
  if (queuedStart > queued.size() / 2) {
    queued.erase(queued.begin(), queued.begin() + static_cast<ptrdiff_t>(queuedStart));
    queuedStart = 0;
  }
}

void MediaPlayer::Media::FeedRing() {
  if (!ring) return;
  const uint32_t cursor = ring->GetCurrentPosition() / 4;
  played += (cursor + ringFrames - lastCursor) % ringFrames;
  lastCursor = cursor;
  if (played > written) written = played;  // it ran dry: go on from where it plays now
  auto room = static_cast<uint32_t>(ringFrames - (written - played));
  const auto n = static_cast<uint32_t>(std::min<size_t>(room, queuedFrames()));
  if (n) {
    ring->Write(static_cast<uint32_t>(written % ringFrames) * 4, queued.data() + queuedStart,
                n * 4);
    queuedStart += size_t{n} * 2;
    written += n;
    room -= n;
  }
  // Ahead of the written sound lies silence, so a late step never replays old sound.
  if (room) ring->Write(static_cast<uint32_t>(written % ringFrames) * 4, silence.data(), room * 4);
}

bool MediaPlayer::Media::Scale(const AVFrame& f, Bitmap& out) {
  sws.reset(api.sws_getCachedContext(
      sws.release(), f.width, f.height, static_cast<AVPixelFormat>(f.format), out.width(),
      out.height(), AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!sws) return false;
  uint8_t* planes[4] = {out.data(), nullptr, nullptr, nullptr};
  const int strides[4] = {static_cast<int>(out.stride()), 0, 0, 0};
  return api.sws_scale(sws.get(), f.data, f.linesize, 0, f.height, planes, strides) > 0;
}

MediaPlayer::MediaPlayer(Clock& clock, SoundDevice& sound, FfmpegSource ffmpeg)
    : clock_(clock), sound_(sound), ffmpeg_(ffmpeg), frame_(kWidth, kHeight) {}

MediaPlayer::~MediaPlayer() = default;

bool MediaPlayer::Open(const std::string& path) {
  Close();
  // Without the libraries no file plays, as with a file that does not open.
  const ff::Library* library = ffmpeg_();
  if (!library) return false;
  const ff::Api& api = library->api();
  auto m = std::make_unique<Media>(api);
  if (!m->packet || !m->scratch) return false;

  ff::Dict options(api);
  api.av_dict_set(&options.d, "format_whitelist", kDemuxers, 0);
  api.av_dict_set(&options.d, "protocol_whitelist", "file", 0);
  // The prefix keeps a ':' in the name from reading as a protocol.
  const std::string url = "file:" + path;
  AVFormatContext* raw = nullptr;
  if (api.avformat_open_input(&raw, url.c_str(), nullptr, &options.d) < 0) return false;
  m->input.reset(raw);
  if (api.avformat_find_stream_info(raw, nullptr) < 0) return false;

  m->videoIndex = api.av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (m->videoIndex < 0) return false;
  AVStream& vs = *raw->streams[m->videoIndex];
  m->video = OpenDecoder(api, vs);
  if (!m->video) return false;
  if (vs.time_base.num > 0 && vs.time_base.den > 0) m->videoTimeBase = vs.time_base;
  if (raw->duration > 0) {
    const int64_t ms = api.av_rescale(raw->duration, 1000, AV_TIME_BASE);
    if (ms < kMaxTimestampMs) m->durationMs = ms;
  }
  const AVRational fps = api.av_guess_frame_rate(raw, &vs, nullptr);
  if (fps.num > 0 && fps.den > 0) {
    m->frameMs = std::clamp<int64_t>(api.av_rescale(1000, fps.den, fps.num), 1, 1000);
  }

  if (sound_.available()) {
    m->audioIndex = api.av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, m->videoIndex, nullptr, 0);
    if (m->audioIndex >= 0) m->audio = OpenDecoder(api, *raw->streams[m->audioIndex]);
    if (m->audio) {
      m->rate = sound_.outputRate();
      m->ringFrames = std::max<uint32_t>(m->rate * kRingMs / 1000, 1);
      m->ring = sound_.CreateSoundBuffer(WaveFormat::Pcm16(2, m->rate), m->ringFrames * 4);
      m->silence.assign(size_t{m->ringFrames} * 2, 0);
      if (!m->ring) {
        m->audio.reset();
        m->rate = 0;
      }
    }
  }

  // A file of which no picture decodes does not open.
  for (int i = 0; i < kOpenPacketBudget && m->pictures.empty() && !m->eof; ++i) m->ReadPacket();
  if (m->pictures.empty()) return false;

  media_ = std::move(m);
  mode_ = mpStopped;
  framesShown_ = 0;
  pausedAt_ = 0;
  return true;
}

void MediaPlayer::Play() {
  if (!media_ || mode_ == mpPlaying) return;
  startTick_ = clock_.tickCount() - pausedAt_;
  mode_ = mpPlaying;
  media_->FeedRing();
  if (media_->ring) media_->ring->Play(true);
}

void MediaPlayer::Stop() {
  if (mode_ != mpPlaying) return;
  pausedAt_ = elapsed();
  mode_ = mpStopped;
  if (media_->ring) media_->ring->Stop();
}

void MediaPlayer::Close() {
  media_.reset();
  mode_ = mpNotReady;
}

uint32_t MediaPlayer::elapsed() const {
  return clock_.tickCount() - startTick_;
}

void MediaPlayer::finish() {
  pausedAt_ = elapsed();
  mode_ = mpStopped;
  if (media_->ring) media_->ring->Stop();
}

bool MediaPlayer::step() {
  if (mode_ != mpPlaying) return false;
  Media& m = *media_;
  const int64_t now = elapsed();
  const auto wantMore = [&] {
    if (m.pictures.empty() || m.pictures.back().ms <= now) return true;
    if (m.pictures.size() >= kMaxQueuedPictures) return false;
    if (m.pictures.back().ms - now > kMaxPicturesAheadMs) return false;
    return m.ring && m.queuedFrames() < m.ringFrames / 2;
  };
  for (int i = 0; i < kStepPacketBudget && !m.eof && wantMore(); ++i) m.ReadPacket();

  // Only the newest picture that is due is shown; older ones were due while the loop was busy.
  ff::FramePtr due;
  while (!m.pictures.empty() && m.pictures.front().ms <= now) {
    due = std::move(m.pictures.front().frame);
    m.pictures.pop_front();
  }
  const bool shown = due && m.Scale(*due, frame_);
  if (shown) ++framesShown_;
  m.FeedRing();
  if (m.eof && m.pictures.empty() && now >= m.endMs()) finish();
  return shown;
}

}  // namespace qrl
