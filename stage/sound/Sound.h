#pragma once
// The sound engine: channels, streams, volumes.
namespace qrl {

class Engine;

class Sound {
 public:
  explicit Sound(Engine& engine) : engine_(engine) {}

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
