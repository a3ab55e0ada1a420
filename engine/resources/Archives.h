#pragma once
// The resource archives: their indexes, the script and picture loaders.
namespace qrl {

class Engine;

class Archives {
 public:
  explicit Archives(Engine& engine) : engine_(engine) {}

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
