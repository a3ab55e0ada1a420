#pragma once
// The screens beside the story: backlog, history, saves, names, settings, gallery...
namespace qrl {

class Engine;

class Screens {
 public:
  explicit Screens(Engine& engine) : engine_(engine) {}

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
