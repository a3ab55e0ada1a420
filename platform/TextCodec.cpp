#include "platform/TextCodec.h"

#include <iconv.h>

#include <memory>

namespace qrl {
namespace {

struct IconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle Open(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return IconvHandle(cd);
}

// Converts character by character so that one bad character costs one '?', not the rest.
std::string Convert(const char* to, const char* from, std::string_view in, bool fromCp932) {
  IconvHandle cd = Open(to, from);
  std::string out;
  if (!cd) return out;
  out.reserve(in.size() * 2);
  size_t i = 0;
  while (i < in.size()) {
    size_t len = 1;
    const auto c = static_cast<unsigned char>(in[i]);
    if (fromCp932) {
      if (IsLeadByte(c) && i + 1 < in.size()) len = 2;
    } else if (c >= 0xF0) {
      len = 4;
    } else if (c >= 0xE0) {
      len = 3;
    } else if (c >= 0xC0) {
      len = 2;
    }
    if (i + len > in.size()) len = in.size() - i;
    char buf[8];
    char* inPtr = const_cast<char*>(in.data() + i);
    size_t inLeft = len;
    char* outPtr = buf;
    size_t outLeft = sizeof buf;
    iconv(static_cast<iconv_t>(cd.get()), nullptr, nullptr, nullptr, nullptr);
    if (iconv(static_cast<iconv_t>(cd.get()), &inPtr, &inLeft, &outPtr, &outLeft) ==
            static_cast<size_t>(-1) ||
        inLeft != 0) {
      out.push_back('?');
    } else {
      out.append(buf, static_cast<size_t>(outPtr - buf));
    }
    i += len;
  }
  return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  return Convert("UTF-8", "CP932", cp932, true);
}
std::string Utf8ToCp932(std::string_view utf8) {
  return Convert("CP932", "UTF-8", utf8, false);
}

std::string UpperCp932(std::string_view s) {
  std::string out(s);
  for (size_t i = 0; i < out.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(out[i])))
      ++i;
    else
      out[i] = UpperAscii(out[i]);
  }
  return out;
}

bool EqualNoCaseCp932(std::string_view a, std::string_view b) {
  return a.size() == b.size() && UpperCp932(a) == UpperCp932(b);
}

}  // namespace qrl
