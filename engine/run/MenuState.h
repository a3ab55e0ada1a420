#pragma once
// The main window's menu items and full-screen tool bar buttons, and their enable and
// visible states as the engine keeps them; the window mirrors them.
#include <array>
#include <cstddef>

namespace qrl {

// Every item with an action, plus the submenus N12 and N22. Separators are left out.
enum class MenuItem {
  // Main menu.
  N12,
  N14,
  N15,
  N1,
  N2,
  N20,
  N21,
  N22,
  N23,
  N24,
  N25,
  N27,
  N26,
  // Right-click menu.
  SM01,
  SM02,
  N4,
  SM04,
  SM05,
  N5,
  N8,
  N9,
  N10,
  N13,
  N17,
  N18,
  // The tool bar's exit menu.
  N6,
  N7,
  N19,
  // The full-screen tool bar.
  SpeedButton1,
  SpeedButton2,
  SpeedButton3,
  SpeedButton4,
  SpeedButton5,
  Count
};
inline constexpr size_t kMenuItemCount = static_cast<size_t>(MenuItem::Count);

struct MenuState {
  MenuState() {
    enabled.fill(true);
    visible.fill(true);
    for (MenuItem hidden : {MenuItem::N1, MenuItem::N2, MenuItem::N19, MenuItem::N22})
      visible[Index(hidden)] = false;
  }
  static constexpr size_t Index(MenuItem item) { return static_cast<size_t>(item); }
  [[nodiscard]] bool IsEnabled(MenuItem item) const { return enabled[Index(item)]; }
  [[nodiscard]] bool IsVisible(MenuItem item) const { return visible[Index(item)]; }
  void Enable(MenuItem item, bool on) { enabled[Index(item)] = on; }
  void Show(MenuItem item, bool on) { visible[Index(item)] = on; }

  std::array<bool, kMenuItemCount> enabled{};
  std::array<bool, kMenuItemCount> visible{};
  // The tool bar: shown while the pointer is near the top edge in full screen.
  bool toolbarVisible = false;
};

}  // namespace qrl
