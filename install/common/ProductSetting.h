#pragma once
// The one product setting both installation programs are built with. Every product-specific
// name they use derives from it, so an uninstaller always removes what its installer made.
#include <string_view>

namespace qrl {

struct ProductSetting {
  std::string_view ProductTitle;  // install and menu folder name, main shortcut name, title
  std::string_view ProductId;     // settings section of the installation
};

inline constexpr ProductSetting kProductSetting{"Tamsivelle TRIAL EDITION", "TE_PELLANDRISK10"};

// The maker's word: settings key and menu folder.
inline constexpr std::string_view kBrand = "Halvane";
inline constexpr std::string_view kProductRegistryKey = "Software\\Halvane";
inline constexpr std::string_view kLauncherRegistryKey = "Software\\Ostrevane";
inline constexpr std::string_view kLauncherSection = "SU_LAUNCHER";

// Program file names on this system: the game executable (ProductId + ".EXE" elsewhere),
// the uninstaller as it lies on the disc and as it is installed, and the installer.
inline constexpr std::string_view kGameProgram = "qrl";
inline constexpr std::string_view kUninstallerOnDisc = "unplace.dat";
inline constexpr std::string_view kUninstaller = "unplace";
inline constexpr std::string_view kSetupProgram = "setup";

}  // namespace qrl
