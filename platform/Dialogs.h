#pragma once
// Message boxes and yes/no questions. Texts are CP932, as the engine holds them.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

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

// Answers from a queue; records every dialog shown. With the queue empty it answers
// the first button (Ok or Yes).
class ScriptedDialogs final : public Dialogs {
 public:
  struct Shown {
    std::string text, caption;
    DialogIcon icon;
    DialogButtons buttons;
  };

  DialogResult message(std::string_view text, std::string_view caption, DialogIcon icon,
                       DialogButtons buttons) override {
    shown.push_back({std::string(text), std::string(caption), icon, buttons});
    if (!answers.empty()) {
      const DialogResult r = answers.front();
      answers.pop_front();
      return r;
    }
    return buttons == DialogButtons::YesNo || buttons == DialogButtons::YesNoCancel
               ? DialogResult::Yes
               : DialogResult::Ok;
  }

  std::deque<DialogResult> answers;
  std::vector<Shown> shown;
};

}  // namespace qrl
