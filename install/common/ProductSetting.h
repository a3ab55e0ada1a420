#pragma once
// The one product setting both installation programs are built with. Every product-specific
// name they use derives from it, so an uninstaller always removes what its installer made.
#include <string_view>

namespace qrl {

struct ProductSetting {
  std::string_view ProductTitle;  // install and menu folder name, main shortcut name, title
  std::string_view ProductId;     // settings section of the installation
};

// The demo game. Title, key and section are those of its game definition (TITLE, MAKER_REG,
// GAME_ID), so the engine finds "CDDir" where the installer writes it and an uninstall
// removes the game's own settings section.
inline constexpr ProductSetting kProductSetting{"はじまりの朝", "demo"};

// The maker's word: settings key and menu folder.
inline constexpr std::string_view kBrand = "QrlDemo";
inline constexpr std::string_view kProductRegistryKey = "Software\\QrlDemo";
inline constexpr std::string_view kLauncherRegistryKey = "Software\\Ostrevane";
inline constexpr std::string_view kLauncherSection = "SU_LAUNCHER";

// Program file names on this system: the game executable (ProductId + ".EXE" elsewhere),
// the uninstaller as it lies on the disc and as it is installed, and the installer.
inline constexpr std::string_view kGameProgram = "qrl";
inline constexpr std::string_view kUninstallerOnDisc = "unplace.dat";
inline constexpr std::string_view kUninstaller = "unplace";
inline constexpr std::string_view kSetupProgram = "setup";
// The viewer the readme's menu entry opens it with (the readme is CP932 text).
inline constexpr std::string_view kReadmeViewer = "viewer";
// The game's icon, for its menu entries and its window.
inline constexpr std::string_view kGameIcon = "icon.png";

}  // namespace qrl
