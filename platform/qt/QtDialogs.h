#pragma once
// Message boxes through Qt; texts arrive as CP932.
#include "platform/Dialogs.h"

class QWidget;

namespace qrl {

class QtDialogs final : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  DialogResult message(std::string_view text, std::string_view caption, DialogIcon icon,
                       DialogButtons buttons) override;

 private:
  QWidget* parent_;
};

}  // namespace qrl
