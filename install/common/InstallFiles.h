#pragma once
// What an installation consists of: the archives of each component, the core files, and the
// names the two removal procedures delete.
#include <array>
#include <span>
#include <string_view>

namespace qrl {

struct ComponentArchive {
  std::string_view name;
  bool always;  // copied whether or not it exists (a missing one fails the install)
};

struct ComponentGroup {
  std::string_view caption;
  std::span<const ComponentArchive> archives;
};

inline constexpr size_t kComponentCount = 5;
// In copy order: "BGM", voices, pictures, movies (none), others.
std::span<const ComponentGroup> ComponentArchives();

// Copied after the components, in this order; an optional one only when present on the disc.
// The sound libraries of the original come from the system here; the readme's viewer and the
// game's icon stand in for what a desktop of the original gave (a text editor, the program's
// own icon).
std::span<const ComponentArchive> CoreFiles();

// The settings value that names the folder an install made to hold the game's folder (the
// brand folder of the default target, when it was not there before). An uninstall removes
// that folder when it is empty, and no other folder above the game's.
inline constexpr std::string_view kMadeFolderValue = "MadeDir";

// Removal list rows (see Removal.h).
std::span<const std::string_view> RemovalProgramNames();              // row 1
std::span<const std::string_view> RemovalArchiveNames(bool unplace);  // row 2
std::span<const std::string_view> RemovalSaveNames();                 // row 3
std::span<const std::string_view> RemovalLibraryNames();              // row 4

}  // namespace qrl
