#pragma once
// The FFmpeg libraries of the media player. They are opened when the first movie is, not when
// the program starts (linking them would load some hundred libraries before the first frame):
// the functions the player calls are looked up by name, and the owning handles free their
// objects through them.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <array>
#include <memory>
#include <string>

#include "platform/SharedObject.h"

namespace qrl::ff {

// Every FFmpeg function the player calls, by library.
struct Api {
  decltype(&::avformat_open_input) avformat_open_input;
  decltype(&::avformat_close_input) avformat_close_input;
  decltype(&::avformat_find_stream_info) avformat_find_stream_info;
  decltype(&::av_find_best_stream) av_find_best_stream;
  decltype(&::av_read_frame) av_read_frame;
  decltype(&::av_guess_frame_rate) av_guess_frame_rate;

  decltype(&::avcodec_find_decoder) avcodec_find_decoder;
  decltype(&::avcodec_alloc_context3) avcodec_alloc_context3;
  decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context;
  decltype(&::avcodec_open2) avcodec_open2;
  decltype(&::avcodec_free_context) avcodec_free_context;
  decltype(&::avcodec_send_packet) avcodec_send_packet;
  decltype(&::avcodec_receive_frame) avcodec_receive_frame;
  decltype(&::av_packet_alloc) av_packet_alloc;
  decltype(&::av_packet_free) av_packet_free;
  decltype(&::av_packet_unref) av_packet_unref;

  decltype(&::av_frame_alloc) av_frame_alloc;
  decltype(&::av_frame_free) av_frame_free;
  decltype(&::av_frame_unref) av_frame_unref;
  decltype(&::av_rescale) av_rescale;
  decltype(&::av_rescale_q) av_rescale_q;
  decltype(&::av_channel_layout_default) av_channel_layout_default;
  decltype(&::av_channel_layout_copy) av_channel_layout_copy;
  decltype(&::av_channel_layout_compare) av_channel_layout_compare;
  decltype(&::av_channel_layout_uninit) av_channel_layout_uninit;
  decltype(&::av_dict_set) av_dict_set;
  decltype(&::av_dict_free) av_dict_free;
  decltype(&::av_log_set_level) av_log_set_level;

  decltype(&::sws_getCachedContext) sws_getCachedContext;
  decltype(&::sws_scale) sws_scale;
  decltype(&::sws_freeContext) sws_freeContext;

  decltype(&::swr_alloc_set_opts2) swr_alloc_set_opts2;
  decltype(&::swr_init) swr_init;
  decltype(&::swr_get_out_samples) swr_get_out_samples;
  decltype(&::swr_convert) swr_convert;
  decltype(&::swr_free) swr_free;
};

// The file names of the five libraries.
struct LibraryNames {
  std::string format, codec, util, scale, resample;
};
// The names of the major versions the player is compiled against (libavformat.so.59, ...):
// another major version may lay its structures out differently.
LibraryNames CompiledLibraryNames();

// The five libraries, open, with every function of Api found in them.
class Library {
 public:
  // Null when a library does not open or lacks one of the functions.
  [[nodiscard]] static std::unique_ptr<const Library> Load(const LibraryNames& names);
  const Api& api() const { return api_; }

 private:
  Library() = default;

  std::array<SharedObjectHandle, 5> handles_;
  Api api_{};
};

// The libraries of CompiledLibraryNames, loaded on the first call and kept open until the
// program ends. Null when they cannot be loaded: then no movie plays.
const Library* SharedLibrary();

// Owning handles, freed through the loaded functions.
struct InputDeleter {
  const Api* api = nullptr;
  void operator()(AVFormatContext* p) const { api->avformat_close_input(&p); }
};
using InputPtr = std::unique_ptr<AVFormatContext, InputDeleter>;

struct CodecDeleter {
  const Api* api = nullptr;
  void operator()(AVCodecContext* p) const { api->avcodec_free_context(&p); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;

struct FrameDeleter {
  const Api* api = nullptr;
  void operator()(AVFrame* p) const { api->av_frame_free(&p); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

struct PacketDeleter {
  const Api* api = nullptr;
  void operator()(AVPacket* p) const { api->av_packet_free(&p); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

struct SwsDeleter {
  const Api* api = nullptr;
  void operator()(SwsContext* p) const { api->sws_freeContext(p); }
};
using SwsPtr = std::unique_ptr<SwsContext, SwsDeleter>;

struct SwrDeleter {
  const Api* api = nullptr;
  void operator()(SwrContext* p) const { api->swr_free(&p); }
};
using SwrPtr = std::unique_ptr<SwrContext, SwrDeleter>;

// Options handed to an open call; whatever the call leaves unused is freed here.
struct Dict {
  explicit Dict(const Api& loaded) : api(loaded) {}
  Dict(const Dict&) = delete;
  Dict& operator=(const Dict&) = delete;
  ~Dict() { api.av_dict_free(&d); }

  const Api& api;
  AVDictionary* d = nullptr;
};

inline FramePtr MakeFrame(const Api& api) {
  return FramePtr(api.av_frame_alloc(), {&api});
}
inline PacketPtr MakePacket(const Api& api) {
  return PacketPtr(api.av_packet_alloc(), {&api});
}

}  // namespace qrl::ff
