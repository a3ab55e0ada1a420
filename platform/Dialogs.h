#pragma once
// Message boxes and yes/no questions. Texts are CP932, as the engine holds them.
#include <string>
#include <string_view>

namespace qrl {

enum class DialogIcon { None, Information, Warning, Error, Question };
enum class DialogButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class DialogResult { Ok, Cancel, Yes, No };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual DialogResult message(std::string_view text, std::string_view caption, DialogIcon icon,
                               DialogButtons buttons) = 0;
};

}  // namespace qrl
