#pragma once
// The developer aids' state.
namespace qrl {

class Engine;

class DevTools {
 public:
  explicit DevTools(Engine& engine) : engine_(engine) {}

  void CreateAliasLists();
  void RefreshWatchList();

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
