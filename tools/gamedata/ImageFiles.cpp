/*
 * Converts between 24-bit BGR bitmaps and PNG or JPEG bytes through libpng's simplified API and
 * libjpeg. The PNG codecs work in memory, and ReadPng and WritePng add the file access around
 * them. Library state sits in small owners that free it when an Error is thrown. libjpeg reports
 * errors by a jump, which becomes an exception only once its calls have been left.
 */
#include "tools/gamedata/ImageFiles.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "engine/resources/PictureDecoder.h"
#include "tools/gamedata/ArchiveWriter.h"

namespace qrl::gamedata {
namespace {

struct PngImage {
  png_image image{};
  PngImage() { image.version = PNG_IMAGE_VERSION; }
  ~PngImage() { png_image_free(&image); }
};

// `pub` has to stay the first member: libjpeg hands back a pointer to it, which OnJpegError casts
// to the whole struct.
struct JpegErrors {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect this handler to return, and its default one ends the process. The text
// is formatted before the jump, while the error's parameters are at hand.
[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrors*>(cinfo->err);
  cinfo->err->format_message(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// The zeroed `info` lets the destructor run even if creation was not reached. The buffer comes
// from jpeg_mem_dest, which uses malloc, hence free.
struct Compressor {
  jpeg_compress_struct info{};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  ~Compressor() {
    jpeg_destroy_compress(&info);
    std::free(buffer);
  }
};

// Holds no object with a destructor between setjmp and the libjpeg calls that may jump.
bool Compress(Compressor& c, JpegErrors& err, const Bitmap& picture, int quality) {
  jpeg_compress_struct& info = c.info;
  info.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnJpegError;
  // Returns 0 when the jump point is set and 1 when OnJpegError comes back here, so it must
  // precede the calls that can fail.
  if (setjmp(err.jump) != 0) return false;
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &c.buffer, &c.size);
  info.image_width = static_cast<JDIMENSION>(picture.width());
  info.image_height = static_cast<JDIMENSION>(picture.height());
  info.input_components = 3;
  info.in_color_space = JCS_EXT_BGR;
  // The defaults depend on the input colour space, so that is set first; they also reset the
  // quality, which therefore follows.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(picture.row(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  return true;
}

}  // namespace

Bitmap ReadPng(const std::string& path) {
  return DecodePng(ReadFile(path), path);
}

Bitmap DecodePng(const Bytes& file, const std::string& path) {
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, file.data(), file.size())) {
    throw Error(path + ": not a readable PNG (" + png.image.message + ")");
  }
  // Only the header has been read so far, so an oversized picture is refused before its pixels are
  // allocated.
  if (png.image.width > static_cast<png_uint_32>(TPictureHeader::kMaxSide) ||
      png.image.height > static_cast<png_uint_32>(TPictureHeader::kMaxSide)) {
    throw Error(path + ": larger than 8192 pixels on a side");
  }
  png.image.format = PNG_FORMAT_BGR;
  Bitmap picture(static_cast<int>(png.image.width), static_cast<int>(png.image.height));
  const png_color black{0, 0, 0};
  if (!png_image_finish_read(&png.image, &black, picture.data(),
                             static_cast<png_int_32>(picture.stride()), nullptr)) {
    throw Error(path + ": " + png.image.message);
  }
  return picture;
}

Bytes EncodePng(const Bitmap& picture) {
  PngImage png;
  png.image.width = static_cast<png_uint_32>(picture.width());
  png.image.height = static_cast<png_uint_32>(picture.height());
  png.image.format = PNG_FORMAT_BGR;
  png_alloc_size_t size = 0;
  const auto stride = static_cast<png_int_32>(picture.stride());
  // With no buffer this call only measures; the second one writes and sets `size` to the bytes
  // really used.
  if (!png_image_write_to_memory(&png.image, nullptr, &size, 0, picture.data(), stride, nullptr)) {
    throw Error(std::string("cannot encode PNG: ") + png.image.message);
  }
  Bytes out(size);
  if (!png_image_write_to_memory(&png.image, out.data(), &size, 0, picture.data(), stride,
                                 nullptr)) {
    throw Error(std::string("cannot encode PNG: ") + png.image.message);
  }
  out.resize(size);
  return out;
}

void WritePng(const std::string& path, const Bitmap& picture) {
  Bytes png;
  try {
    png = EncodePng(picture);
  } catch (const Error& e) {
    throw Error(path + ": " + e.what());
  }
  // Outside the try, because WriteFile's own messages already name the path.
  WriteFile(path, png);
}

Bytes EncodeJpeg(const Bitmap& picture, int quality) {
  if (picture.empty()) throw Error("cannot encode an empty picture as JPEG");
  // Both objects live outside the function that is jumped within, so the message survives and the
  // destructor runs on success and failure alike.
  Compressor c;
  JpegErrors err{};
  if (!Compress(c, err, picture, quality)) throw Error(std::string("JPEG encoder: ") + err.message);
  return Bytes(c.buffer, c.buffer + c.size);
}

}  // namespace qrl::gamedata
