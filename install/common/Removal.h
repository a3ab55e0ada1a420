#pragma once
// Removing an installation: the variant behind the installer's uninstall button and the one
// of the uninstaller's simple mode, plus the full mode that hands over to the disc's installer.
#include <string>
#include <vector>

#include "install/common/ProductSetting.h"
#include "platform/Dialogs.h"
#include "platform/InstanceGuard.h"
#include "platform/Mounts.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"

namespace qrl {

enum class RemovalVariant { Setup, Unplace };

struct RemovalRequest {
  RemovalVariant variant = RemovalVariant::Setup;
  std::string folder;      // the installation
  std::string listFolder;  // where "manual/filelist.txt" is read
  bool keepSaves = false;
  std::string applications;  // the Start-menu stand-in
  std::string selfProgram;   // our own executable, never deleted while it runs
};

// True for a folder an install could have made: an absolute, existing folder (not a link, not
// the root) whose last name is ProductTitle, or the folder recorded as the installation
// (`recorded`, "GameDir") when it holds the game and the uninstaller: an install through a
// linked folder records the folder it really wrote, whatever its name. Only such a folder,
// its contents and (when named ProductTitle) its parent are ever touched, whatever the
// settings or the current folder say.
[[nodiscard]] bool IsInstallationFolder(const std::string& folder, const ProductSetting& product,
                                        const std::string& recorded = {});

// True when `a` and `b` name the same existing folder.
[[nodiscard]] bool SameFolder(const std::string& a, const std::string& b);

// Before a removal: when the game runs (another process holds `game`, its instance lock), tells
// the player to quit it first and returns true. The caller keeps holding the lock while it
// removes, so the game cannot start meanwhile.
[[nodiscard]] bool TellGameRunning(const InstanceGuard& game, Dialogs& dialogs);

// The question before a removal; true when answered OK.
[[nodiscard]] bool ConfirmRemoval(Dialogs& dialogs, const ProductSetting& product);

struct RemovalResult {
  std::string folder;             // where the installation's files lie
  std::vector<std::string> left;  // installed files (and, unless kept, saves) still there
  std::string staleRecord;        // the "GameDir" the settings still hold (not writable)
  std::string settingsFolder;     // where the settings file lies
};

// Deletes the installation's files and folders (when `folder` passes IsInstallationFolder),
// and the settings section and Start-menu entries when they belong to it (the section's
// "GameDir" names this folder, no folder at all, or one that is gone). The folder above it goes
// only when the install recorded it as made (kMadeFolderValue). Failures are passed over, as
// every removal of a file that is missing or a folder that is not empty is; what is left, and
// a record the settings could not lose, is in the result.
[[nodiscard]] RemovalResult RemoveInstallation(const RemovalRequest& request,
                                               const ProductSetting& product, SettingsStore& store);

// "Done" when nothing was left, else which files were left and where, and whether the
// settings still record the installation.
void ReportRemoval(Dialogs& dialogs, const RemovalResult& result);

// The uninstaller's full mode: the first mounted disc that holds "zv_data.qrl", else the folder
// the game was installed from ("CDDir") when it holds the disc's files ("zv_data.qrl" and the
// installer), is recorded as "CDDir" and its installer is started there. False when none
// qualifies.
[[nodiscard]] bool StartFullUninstall(const Mounts& mounts, SettingsStore& store, Shell& shell,
                                      const ProductSetting& product);

// The explanation when no disc is found; true when the window should close (anything but Cancel).
[[nodiscard]] bool ExplainNoDisc(Dialogs& dialogs, const ProductSetting& product);

}  // namespace qrl
