// Fields of definition-script lines. Separators are ASCII bytes below 0x40, which are never
// the second byte of a double-byte character, so plain byte comparison is safe.
#include "engine/resources/Archives.h"

namespace qrl {
namespace {

std::string Field(std::string_view text, int n, std::string_view separators) {
  if (n < 0) return {};
  size_t start = 0;
  for (int i = 0; i < n; ++i) {
    const size_t sep = text.find_first_of(separators, start);
    if (sep == std::string_view::npos) return {};
    start = sep + 1;
  }
  const size_t end = text.find_first_of(separators, start);
  return std::string(
      text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

}  // namespace

std::string GetField(std::string_view text, int n) {
  return Field(text, n, ",:");
}
std::string GetCommaField(std::string_view text, int n) {
  return Field(text, n, ",");
}

}  // namespace qrl
