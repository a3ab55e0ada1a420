#include "platform/Ffmpeg.h"

#include <dlfcn.h>

namespace qrl::ff {
namespace {

// Looks `name` up in one library; false when it is not there.
template <typename Function>
bool Find(void* library, const char* name, Function& out) {
  out = reinterpret_cast<Function>(dlsym(library, name));
  return out != nullptr;
}

bool FindFormat(void* l, Api& a) {
  return Find(l, "avformat_open_input", a.avformat_open_input) &&
         Find(l, "avformat_close_input", a.avformat_close_input) &&
         Find(l, "avformat_find_stream_info", a.avformat_find_stream_info) &&
         Find(l, "av_find_best_stream", a.av_find_best_stream) &&
         Find(l, "av_read_frame", a.av_read_frame) &&
         Find(l, "av_guess_frame_rate", a.av_guess_frame_rate);
}

bool FindCodec(void* l, Api& a) {
  return Find(l, "avcodec_find_decoder", a.avcodec_find_decoder) &&
         Find(l, "avcodec_alloc_context3", a.avcodec_alloc_context3) &&
         Find(l, "avcodec_parameters_to_context", a.avcodec_parameters_to_context) &&
         Find(l, "avcodec_open2", a.avcodec_open2) &&
         Find(l, "avcodec_free_context", a.avcodec_free_context) &&
         Find(l, "avcodec_send_packet", a.avcodec_send_packet) &&
         Find(l, "avcodec_receive_frame", a.avcodec_receive_frame) &&
         Find(l, "av_packet_alloc", a.av_packet_alloc) &&
         Find(l, "av_packet_free", a.av_packet_free) &&
         Find(l, "av_packet_unref", a.av_packet_unref);
}

bool FindUtil(void* l, Api& a) {
  return Find(l, "av_frame_alloc", a.av_frame_alloc) && Find(l, "av_frame_free", a.av_frame_free) &&
         Find(l, "av_frame_unref", a.av_frame_unref) && Find(l, "av_rescale", a.av_rescale) &&
         Find(l, "av_rescale_q", a.av_rescale_q) &&
         Find(l, "av_channel_layout_default", a.av_channel_layout_default) &&
         Find(l, "av_channel_layout_copy", a.av_channel_layout_copy) &&
         Find(l, "av_channel_layout_compare", a.av_channel_layout_compare) &&
         Find(l, "av_channel_layout_uninit", a.av_channel_layout_uninit) &&
         Find(l, "av_dict_set", a.av_dict_set) && Find(l, "av_dict_free", a.av_dict_free) &&
         Find(l, "av_log_set_level", a.av_log_set_level);
}

bool FindScale(void* l, Api& a) {
  return Find(l, "sws_getCachedContext", a.sws_getCachedContext) &&
         Find(l, "sws_scale", a.sws_scale) && Find(l, "sws_freeContext", a.sws_freeContext);
}

bool FindResample(void* l, Api& a) {
  return Find(l, "swr_alloc_set_opts2", a.swr_alloc_set_opts2) && Find(l, "swr_init", a.swr_init) &&
         Find(l, "swr_get_out_samples", a.swr_get_out_samples) &&
         Find(l, "swr_convert", a.swr_convert) && Find(l, "swr_free", a.swr_free);
}

std::string SharedObjectName(const char* library, int major) {
  return "lib" + std::string(library) + ".so." + std::to_string(major);
}

}  // namespace

void Library::Close::operator()(void* handle) const {
  dlclose(handle);
}

LibraryNames CompiledLibraryNames() {
  return {SharedObjectName("avformat", LIBAVFORMAT_VERSION_MAJOR),
          SharedObjectName("avcodec", LIBAVCODEC_VERSION_MAJOR),
          SharedObjectName("avutil", LIBAVUTIL_VERSION_MAJOR),
          SharedObjectName("swscale", LIBSWSCALE_VERSION_MAJOR),
          SharedObjectName("swresample", LIBSWRESAMPLE_VERSION_MAJOR)};
}

std::unique_ptr<const Library> Library::Load(const LibraryNames& names) {
  const struct {
    const std::string& name;
    bool (*find)(void*, Api&);
  } libraries[] = {{names.util, FindUtil},
                   {names.resample, FindResample},
                   {names.scale, FindScale},
                   {names.codec, FindCodec},
                   {names.format, FindFormat}};
  static_assert(std::size(libraries) == std::tuple_size_v<decltype(handles_)>);

  std::unique_ptr<Library> loaded(new Library);
  for (size_t i = 0; i < std::size(libraries); ++i) {
    loaded->handles_[i].reset(dlopen(libraries[i].name.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!loaded->handles_[i] || !libraries[i].find(loaded->handles_[i].get(), loaded->api_)) {
      return nullptr;
    }
  }
  // A damaged file shows in the player's results, not on the terminal.
  loaded->api_.av_log_set_level(AV_LOG_QUIET);
  return loaded;
}

const Library* SharedLibrary() {
  // Loaded once, then only read; a failed load is not retried.
  static const std::unique_ptr<const Library> library = Library::Load(CompiledLibraryNames());
  return library.get();
}

}  // namespace qrl::ff
