#pragma once
#include <string>

// The developer aids' state.
namespace qrl {

class Engine;

class DevTools {
 public:
  explicit DevTools(Engine& engine) : engine_(engine) {}

  void CreateAliasLists();
  void RefreshWatchList();

  // The script the selector chose; empty when it was closed without a choice.
  std::string SelectedScriptName;

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace qrl
