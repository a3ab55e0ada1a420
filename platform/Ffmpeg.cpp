/*
 * Opens the five FFmpeg libraries at run time and fills one Api table with the addresses of their
 * functions. Each Find function covers one library, and Library::Load pairs it with that library's
 * file name. Loading is all or nothing: a caller gets a complete table or null. SharedLibrary
 * keeps a single result for the whole process.
 */
#include "platform/Ffmpeg.h"

#include <dlfcn.h>

namespace qrl::ff {
namespace {

// The && chain stops at the first name not found and returns false, which makes Load give up. A
// function added to Api needs a line in one of these chains, or its pointer stays null.
bool FindFormat(void* l, Api& a) {
  return FindFunction(l, "avformat_open_input", a.avformat_open_input) &&
         FindFunction(l, "avformat_close_input", a.avformat_close_input) &&
         FindFunction(l, "avformat_find_stream_info", a.avformat_find_stream_info) &&
         FindFunction(l, "av_find_best_stream", a.av_find_best_stream) &&
         FindFunction(l, "av_read_frame", a.av_read_frame) &&
         FindFunction(l, "av_guess_frame_rate", a.av_guess_frame_rate);
}

bool FindCodec(void* l, Api& a) {
  return FindFunction(l, "avcodec_find_decoder", a.avcodec_find_decoder) &&
         FindFunction(l, "avcodec_alloc_context3", a.avcodec_alloc_context3) &&
         FindFunction(l, "avcodec_parameters_to_context", a.avcodec_parameters_to_context) &&
         FindFunction(l, "avcodec_open2", a.avcodec_open2) &&
         FindFunction(l, "avcodec_free_context", a.avcodec_free_context) &&
         FindFunction(l, "avcodec_send_packet", a.avcodec_send_packet) &&
         FindFunction(l, "avcodec_receive_frame", a.avcodec_receive_frame) &&
         FindFunction(l, "av_packet_alloc", a.av_packet_alloc) &&
         FindFunction(l, "av_packet_free", a.av_packet_free) &&
         FindFunction(l, "av_packet_unref", a.av_packet_unref);
}

bool FindUtil(void* l, Api& a) {
  return FindFunction(l, "av_frame_alloc", a.av_frame_alloc) &&
         FindFunction(l, "av_frame_free", a.av_frame_free) &&
         FindFunction(l, "av_frame_unref", a.av_frame_unref) &&
         FindFunction(l, "av_rescale", a.av_rescale) &&
         FindFunction(l, "av_rescale_q", a.av_rescale_q) &&
         FindFunction(l, "av_channel_layout_default", a.av_channel_layout_default) &&
         FindFunction(l, "av_channel_layout_copy", a.av_channel_layout_copy) &&
         FindFunction(l, "av_channel_layout_compare", a.av_channel_layout_compare) &&
         FindFunction(l, "av_channel_layout_uninit", a.av_channel_layout_uninit) &&
         FindFunction(l, "av_dict_set", a.av_dict_set) &&
         FindFunction(l, "av_dict_free", a.av_dict_free) &&
         FindFunction(l, "av_log_set_level", a.av_log_set_level);
}

bool FindScale(void* l, Api& a) {
  return FindFunction(l, "sws_getCachedContext", a.sws_getCachedContext) &&
         FindFunction(l, "sws_scale", a.sws_scale) &&
         FindFunction(l, "sws_freeContext", a.sws_freeContext);
}

bool FindResample(void* l, Api& a) {
  return FindFunction(l, "swr_alloc_set_opts2", a.swr_alloc_set_opts2) &&
         FindFunction(l, "swr_init", a.swr_init) &&
         FindFunction(l, "swr_get_out_samples", a.swr_get_out_samples) &&
         FindFunction(l, "swr_convert", a.swr_convert) && FindFunction(l, "swr_free", a.swr_free);
}

// For example, "avutil" and 57 give "libavutil.so.57".
std::string SharedObjectName(const char* library, int major) {
  return "lib" + std::string(library) + ".so." + std::to_string(major);
}

}  // namespace

// The values are matched to the fields by position: format, codec, util, scale, resample. All are
// strings, so a swapped pair would still compile.
LibraryNames CompiledLibraryNames() {
  return {SharedObjectName("avformat", LIBAVFORMAT_VERSION_MAJOR),
          SharedObjectName("avcodec", LIBAVCODEC_VERSION_MAJOR),
          SharedObjectName("avutil", LIBAVUTIL_VERSION_MAJOR),
          SharedObjectName("swscale", LIBSWSCALE_VERSION_MAJOR),
          SharedObjectName("swresample", LIBSWRESAMPLE_VERSION_MAJOR)};
}

// The util library comes first because the others build on it, and format last because it also
// needs codec. The array's handles are destroyed in reverse order, so the dependent libraries are
// let go first.
std::unique_ptr<const Library> Library::Load(const LibraryNames& names) {
  const struct {
    const std::string& name;
    bool (*find)(void*, Api&);
  } libraries[] = {{names.util, FindUtil},
                   {names.resample, FindResample},
                   {names.scale, FindScale},
                   {names.codec, FindCodec},
                   {names.format, FindFormat}};
  // Each table entry fills the handle of the same index, so a library added here without enlarging
  // handles_ stops the build.
  static_assert(std::size(libraries) == std::tuple_size_v<decltype(handles_)>);

  // The constructor is private, which rules out std::make_unique. The object is filled while not
  // const and becomes const on return.
  std::unique_ptr<Library> loaded(new Library);
  for (size_t i = 0; i < std::size(libraries); ++i) {
    // RTLD_NOW resolves the library's own undefined functions at once, so a missing one fails here
    // and not in the middle of a movie. RTLD_LOCAL keeps its symbols from serving libraries loaded
    // later.
    loaded->handles_[i].reset(dlopen(libraries[i].name.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!loaded->handles_[i] || !libraries[i].find(loaded->handles_[i].get(), loaded->api_)) {
      // Dropping loaded also gives up the handles opened in earlier rounds.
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
  // The static keeps ownership, so callers must not delete the pointer and have to check it for
  // null.
  return library.get();
}

}  // namespace qrl::ff
