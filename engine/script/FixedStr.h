#pragma once
// A text field of fixed size N (N - 1 bytes of CP932 text and a NUL), as the save format and the
// screens lay them out. Assignments cut the text at the last whole character that fits, so the
// field always ends in NUL and never holds half a double-byte character.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/TextCodec.h"

namespace qrl {

// The length of the longest prefix of `text` within `limit` bytes that does not split a CP932
// character.
inline size_t Cp932Prefix(std::string_view text, size_t limit) {
  size_t i = 0;
  while (i < text.size()) {
    size_t width = IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + width > limit || i + width > text.size()) break;
    i += width;
  }
  return i;
}

template <size_t N>
class FixedStr {
 public:
  static constexpr size_t kCapacity = N - 1;

  FixedStr() = default;
  FixedStr(std::string_view text) { assign(text); }  // NOLINT: implicit like a char array

  FixedStr& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  void assign(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    size_t n = Cp932Prefix(text, kCapacity);
    text.copy(bytes_.data(), n);
    bytes_.fill_from(n);
  }
  // Appends as much of `text` as fits; returns false when something was cut.
  bool append(std::string_view text) {
    size_t used = size();
    size_t n = Cp932Prefix(text, kCapacity - used);
    text.copy(bytes_.data() + used, n);
    bytes_[used + n] = '\0';
    return n == text.size();
  }
  void clear() { bytes_.fill('\0'); }

  size_t size() const {
    size_t n = std::string_view(bytes_.data(), kCapacity).find('\0');
    return n == std::string_view::npos ? kCapacity : n;
  }
  [[nodiscard]] bool empty() const { return bytes_[0] == '\0'; }
  std::string_view view() const { return std::string_view(bytes_.data(), size()); }
  std::string str() const { return std::string(view()); }
  const char* c_str() const { return bytes_.data(); }
  // The raw bytes, for the save format.
  char* data() { return bytes_.data(); }
  // Forces the terminator after raw bytes were copied in (a save slot).
  void terminate() { bytes_[kCapacity] = '\0'; }

  bool operator==(std::string_view other) const { return view() == other; }

 private:
  struct Bytes : std::array<char, N> {
    void fill_from(size_t from) {
      for (size_t i = from; i < N; ++i) (*this)[i] = '\0';
    }
  };
  Bytes bytes_{};
};

}  // namespace qrl
