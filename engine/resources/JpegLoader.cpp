#include "engine/resources/JpegLoader.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE declared first
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "engine/resources/PictureDecoder.h"

namespace qrl {
namespace {

// libjpeg's default handler ends the process; ours jumps back to the decode call instead.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Level -1 is a warning about corrupt data (a truncated file among them): the picture would be
// partly made up, so it fails like an error. Trace messages (level >= 0) are ignored.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0) OnError(cinfo);
}

void Silent(j_common_ptr) {}

struct Decompressor {
  jpeg_decompress_struct info{};
  ~Decompressor() { jpeg_destroy_decompress(&info); }
};

// Holds no object with a destructor between setjmp and the libjpeg calls that may jump.
bool Decode(Decompressor& d, ErrorManager& err, std::span<const uint8_t> data, Bitmap& out) {
  jpeg_decompress_struct& info = d.info;
  info.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  err.pub.emit_message = OnMessage;
  err.pub.output_message = Silent;
  if (setjmp(err.jump) != 0) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  if (info.image_width > TPictureHeader::kMaxSide || info.image_height > TPictureHeader::kMaxSide) {
    return false;
  }
  info.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&info);
  if (info.output_components != 3) return false;
  out.resize(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.row(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

bool DecodeJpeg(std::span<const uint8_t> data, Bitmap& bitmap) {
  if (data.empty()) return false;
  Bitmap result;
  ErrorManager err{};
  Decompressor d;
  if (!Decode(d, err, data, result)) return false;
  bitmap = std::move(result);
  return true;
}

}  // namespace qrl
