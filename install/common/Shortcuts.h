#pragma once
// Start-menu shortcuts as freedesktop desktop entries under $XDG_DATA_HOME/applications, in
// the folder brand/ProductTitle, one entry per shortcut of the original.
#include <string>
#include <string_view>
#include <vector>

#include "install/common/ProductSetting.h"

namespace qrl {

// $XDG_DATA_HOME/applications, ~/.local/share/applications when unset.
std::string ApplicationsFolder();
std::string BrandMenuFolder(const std::string& applications);
std::string ProductMenuFolder(const std::string& applications, const ProductSetting& product);

// One argument of an Exec line: quoted, with the characters the Desktop Entry rules reserve
// escaped, so a path with blanks, quotes, "$", "`", "%" or "\" stays one literal argument.
std::string DesktopExecArgument(std::string_view arg);
// A value of type string: "\" and control characters escaped.
std::string DesktopString(std::string_view value);

// Writes an entry of the Games menu that runs `command` (absolute program first) in
// `workFolder`, shown with `icon` (a file path or an icon theme's name) and `comment`.
[[nodiscard]] bool CreateShortcut(const std::string& entryPath, std::string_view name,
                                  std::string_view comment, const std::vector<std::string>& command,
                                  const std::string& workFolder, std::string_view icon);

// The entries of a finished install; `installFolder` ends in "/". Returns the paths of those
// that could not be written (a read-only one stays as it was).
[[nodiscard]] std::vector<std::string> CreateProductShortcuts(const std::string& applications,
                                                              const std::string& installFolder,
                                                              const ProductSetting& product);

// Deletes the entries of the product (with the manual's when `withManual`), then its menu
// folder and the brand's when they are empty.
void RemoveProductShortcuts(const std::string& applications, const ProductSetting& product,
                            bool withManual);

// File names of the entries (the original's ".lnk" names with ".desktop").
std::string MainShortcutFile(const ProductSetting& product);
std::string ReadmeShortcutFile();
std::string ManualShortcutFile();
std::string UninstallShortcutFile();

}  // namespace qrl
