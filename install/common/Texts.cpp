/*
 * Fills message patterns and passes dialogs their text and caption converted from UTF-8 to CP932.
 */
#include "install/common/Texts.h"

#include "platform/TextCodec.h"

namespace qrl::texts {

std::string Format(std::string_view pattern, std::string_view value) {
  std::string out(pattern);
  // Replaces the first "%s" only; a pattern without one comes back unchanged.
  if (const size_t at = out.find("%s"); at != std::string::npos) out.replace(at, 2, value);
  return out;
}

DialogResult Show(Dialogs& dialogs, std::string_view text, std::string_view caption,
                  DialogIcon icon, DialogButtons buttons) {
  return dialogs.message(Utf8ToCp932(text), Utf8ToCp932(caption), icon, buttons);
}

}  // namespace qrl::texts
