/*
 * Encodes solid-colour pictures and an optional sine tone into an MPEG program stream with FFmpeg.
 * EncodeVideo opens the encoders first, because AddStream copies their settings into the streams,
 * and the container header can only be written once the streams exist. It then sends each picture
 * followed by the sound that belongs to it, so both tracks advance together in the file. At the
 * end both encoders are drained before the trailer is written.
 */
#include "tools/gamedata/VideoEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "tools/gamedata/Ffmpeg.h"

namespace qrl::gamedata {
namespace {

// Sends one frame (or nullptr to flush) and writes every packet the encoder gives back.
bool Encode(AVFormatContext* out, AVCodecContext* codec, AVStream* stream, const AVFrame* frame,
            AVPacket* packet) {
  // One frame may yield no packet or several. EAGAIN means that the encoder wants more input, and
  // AVERROR_EOF that it is empty after a flush.
  if (avcodec_send_frame(codec, frame) < 0) return false;
  for (;;) {
    const int r = avcodec_receive_packet(codec, packet);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return false;
    // Writing the container header may change the stream's time base, so it is read here for each
    // packet. With a stream time base of 1/90000, picture 1 at 25 pictures a second moves from 1
    // to 3600.
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // This call takes over the packet's data and leaves the packet blank, so the loop can use it
    // again without releasing it.
    if (av_interleaved_write_frame(out, packet) < 0) return false;
  }
}

ff::CodecPtr OpenVideoEncoder(const VideoSpec& spec, bool globalHeader) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
  if (!codec) return nullptr;
  ff::CodecPtr c(avcodec_alloc_context3(codec));
  if (!c) return nullptr;
  c->width = spec.width;
  c->height = spec.height;
  // One tick is one picture, which lets EncodeVideo use the picture's index as its timestamp.
  c->time_base = AVRational{1, spec.fps};
  c->framerate = AVRational{spec.fps, 1};
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->gop_size = 12;
  // Without B-frames, pictures are coded in the order they are shown.
  c->max_b_frames = 0;
  c->bit_rate = 2000000;
  // The buffer the stream header announces, with the peak rate it is sized for.
  c->rc_buffer_size = 224 * 1024 * 8;
  c->rc_max_rate = 4000000;
  c->thread_count = 1;
  // Fine quantisation, so solid colours come back close to what went in.
  c->flags |= AV_CODEC_FLAG_QSCALE;
  // global_quality is in lambda units; FF_QP2LAMBDA converts the quantiser value 2 to them.
  c->global_quality = FF_QP2LAMBDA * 2;
  // Flags have an effect only when set before avcodec_open2.
  if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(c.get(), codec, nullptr) < 0) return nullptr;
  return c;
}

ff::CodecPtr OpenAudioEncoder(const VideoSpec& spec, bool globalHeader) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
  if (!codec) return nullptr;
  ff::CodecPtr c(avcodec_alloc_context3(codec));
  if (!c) return nullptr;
  // Interleaved 16-bit samples, the layout that the fill loop in EncodeVideo writes.
  c->sample_fmt = AV_SAMPLE_FMT_S16;
  c->sample_rate = spec.audioRate;
  const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  if (av_channel_layout_copy(&c->ch_layout, &stereo) < 0) return nullptr;
  c->bit_rate = 192000;
  c->time_base = AVRational{1, spec.audioRate};
  if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(c.get(), codec, nullptr) < 0) return nullptr;
  return c;
}

// Call with an opened encoder and before the container header is written. The stream belongs to
// `out`, and the side data is copied because the encoder keeps its own.
AVStream* AddStream(AVFormatContext* out, const AVCodecContext* codec) {
  AVStream* s = avformat_new_stream(out, nullptr);
  if (!s || avcodec_parameters_from_context(s->codecpar, codec) < 0) return nullptr;
  s->time_base = codec->time_base;
  // The buffer properties the muxer writes into the stream header.
  for (int i = 0; i < codec->nb_coded_side_data; ++i) {
    const AVPacketSideData& d = codec->coded_side_data[i];
    uint8_t* copy = av_stream_new_side_data(s, d.type, d.size);
    if (!copy) return nullptr;
    std::memcpy(copy, d.data, d.size);
  }
  return s;
}

}  // namespace

bool EncodeVideo(const std::string& path, const VideoSpec& spec) {
  if (spec.frames.empty() || spec.width < 16 || spec.height < 16 || spec.fps <= 0 ||
      spec.audioRate <= 0) {
    return false;
  }
  AVFormatContext* raw = nullptr;
  if (avformat_alloc_output_context2(&raw, nullptr, "mpeg", path.c_str()) < 0 || !raw) {
    return false;
  }
  ff::OutputPtr out(raw);
  const bool globalHeader = out->oformat->flags & AVFMT_GLOBALHEADER;

  ff::CodecPtr video = OpenVideoEncoder(spec, globalHeader);
  if (!video) return false;
  AVStream* videoStream = AddStream(out.get(), video.get());
  if (!videoStream) return false;
  ff::CodecPtr audio;
  AVStream* audioStream = nullptr;
  // From here on, a null `audio` stands for a silent video.
  if (spec.toneHz > 0) {
    audio = OpenAudioEncoder(spec, globalHeader);
    if (!audio) return false;
    audioStream = AddStream(out.get(), audio.get());
    if (!audioStream) return false;
  }

  if (avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (avformat_write_header(out.get(), nullptr) < 0) return false;

  ff::PacketPtr packet = ff::MakePacket();
  ff::FramePtr picture = ff::MakeFrame();
  if (!packet || !picture) return false;
  picture->format = AV_PIX_FMT_YUV420P;
  picture->width = spec.width;
  picture->height = spec.height;
  if (av_frame_get_buffer(picture.get(), 0) < 0) return false;
  ff::SwsPtr toYuv(sws_getContext(spec.width, spec.height, AV_PIX_FMT_BGR24, spec.width,
                                  spec.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr,
                                  nullptr));
  if (!toYuv) return false;

  ff::FramePtr sound;
  if (audio) {
    sound = ff::MakeFrame();
    if (!sound) return false;
    sound->format = AV_SAMPLE_FMT_S16;
    sound->sample_rate = spec.audioRate;
    sound->nb_samples = audio->frame_size > 0 ? audio->frame_size : 1152;
    if (av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout) < 0) return false;
    if (av_frame_get_buffer(sound.get(), 0) < 0) return false;
  }
  // Multiplying first, in 64 bits, keeps the fraction: 10 pictures at 25 a second and 44100 Hz
  // give 17640 samples.
  const int64_t totalSamples = static_cast<int64_t>(spec.frames.size()) * spec.audioRate / spec.fps;
  int64_t samplesDone = 0;

  Bitmap bgr(spec.width, spec.height);
  for (size_t i = 0; i < spec.frames.size(); ++i) {
    bgr.fill(spec.frames[i]);
    // The encoder may still hold a reference to the last picture's buffer. This call then provides
    // another one, so that the pending picture is not overwritten.
    if (av_frame_make_writable(picture.get()) < 0) return false;
    const uint8_t* src[4] = {bgr.data(), nullptr, nullptr, nullptr};
    const int srcStride[4] = {static_cast<int>(bgr.stride()), 0, 0, 0};
    sws_scale(toYuv.get(), src, srcStride, 0, spec.height, picture->data, picture->linesize);
    picture->pts = static_cast<int64_t>(i);
    if (!Encode(out.get(), video.get(), videoStream, picture.get(), packet.get())) return false;

    // The tone up to the end of this picture, in whole encoder frames (the last one padded).
    const int64_t until = static_cast<int64_t>(i + 1) * spec.audioRate / spec.fps;
    while (audio && samplesDone < std::min(until, totalSamples)) {
      if (av_frame_make_writable(sound.get()) < 0) return false;
      auto* s = reinterpret_cast<int16_t*>(sound->data[0]);
      for (int k = 0; k < sound->nb_samples; ++k) {
        // The sine is computed from the absolute sample number, so the tone runs on smoothly from
        // one frame to the next.
        const int64_t n = samplesDone + k;
        const double v = n < totalSamples ? std::sin(2.0 * std::numbers::pi * spec.toneHz *
                                                     static_cast<double>(n) / spec.audioRate)
                                          : 0.0;
        s[2 * k] = s[2 * k + 1] = static_cast<int16_t>(v * spec.toneAmplitude);
      }
      sound->pts = samplesDone;
      if (!Encode(out.get(), audio.get(), audioStream, sound.get(), packet.get())) return false;
      samplesDone += sound->nb_samples;
    }
  }
  // A null frame makes the encoder give up the packets it still holds, which must reach the file
  // before the trailer.
  if (!Encode(out.get(), video.get(), videoStream, nullptr, packet.get())) return false;
  if (audio && !Encode(out.get(), audio.get(), audioStream, nullptr, packet.get())) return false;
  return av_write_trailer(out.get()) >= 0;
}

}  // namespace qrl::gamedata
