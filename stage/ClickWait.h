#pragma once
// The click-wait cursor: its picture strip, where it stands, its animation and erasing.
namespace qrl {

class Engine;

class ClickWait {
 public:
  explicit ClickWait(Engine& engine) : engine_(engine) {}

  void LoadClickWaitCursor();
  void AnimateClickWaitCursor();
  void EraseClickWaitCursor();

 private:
  void ClickWaitPosition(int& x, int& y);

  Engine& engine_;
};

}  // namespace qrl
