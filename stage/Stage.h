#pragma once
// The stage: layers, scene, transitions, glyphs, message window, effects, movies.
namespace qrl {

class Engine;

class Stage {
 public:
  explicit Stage(Engine& engine) : engine_(engine) {}

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
