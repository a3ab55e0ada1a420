#pragma once
// The script selector's logic: the sorted names of the main script archive, a delayed
// substring filter, the chosen name and starting that script from its beginning.
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

class Engine;

class ScriptSelector {
 public:
  explicit ScriptSelector(Engine& engine) : engine_(engine) {}

  // FormShow: both lists rebuilt; a kept mask refilters on the next tick.
  void Show();
  // Edit1Change: a non-empty mask shows every name again and restarts the delay.
  void SetMask(std::string_view mask);
  // Timer1Timer, every 100 ms: refilters about 0.7 s after the last change of the mask.
  void Tick();
  // Button1 and a double click: true when a listed name was chosen (the form closes).
  [[nodiscard]] bool Choose(int listIndex);
  // BitBtn1 and the window's own close: no script.
  void Cancel();

  const std::vector<std::string>& Shown() const { return shown_; }
  const std::string& Mask() const { return mask_; }

  // Loads the chosen script and runs it from its start at once, ending what the script it
  // replaces runs or waits for; a name that does not fit or does not load leaves the running
  // script as it was.
  [[nodiscard]] static bool StartScript(Engine& engine, std::string_view name);

  bool ScriptFilterPending = false;
  int ScriptFilterTicks = 0;

 private:
  Engine& engine_;
  std::string mask_;
  std::vector<std::string> all_;    // ListBox2
  std::vector<std::string> shown_;  // ListBox1
};

}  // namespace qrl
