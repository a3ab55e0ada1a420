#pragma once
// Removing an installation: the variant behind the installer's uninstall button and the one
// of the uninstaller's simple mode, plus the full mode that hands over to the disc's installer.
#include <string>

#include "install/common/ProductSetting.h"
#include "platform/Dialogs.h"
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

// True for a folder an install could have made: an absolute, existing folder (not a link)
// whose last name is ProductTitle. Only such a folder, its contents and its parent are ever
// touched, whatever the settings or the current folder say.
[[nodiscard]] bool IsInstallationFolder(const std::string& folder, const ProductSetting& product);

// The question before a removal; true when answered OK.
[[nodiscard]] bool ConfirmRemoval(Dialogs& dialogs, const ProductSetting& product);

// Deletes the installation's files and folders (when `folder` passes IsInstallationFolder),
// its settings section and its Start-menu entries. Failures are passed over, as every removal
// of a file that is missing or a folder that is not empty is.
void RemoveInstallation(const RemovalRequest& request, const ProductSetting& product,
                        SettingsStore& store);

void ReportRemovalDone(Dialogs& dialogs);

// The uninstaller's full mode: the first mounted disc that holds "zv_data.qrl" is recorded as
// "CDDir" and its installer is started there. False when no disc qualifies.
[[nodiscard]] bool StartFullUninstall(const Mounts& mounts, SettingsStore& store, Shell& shell,
                                      const ProductSetting& product);

// The explanation when no disc is found; true when the window should close (anything but Cancel).
[[nodiscard]] bool ExplainNoDisc(Dialogs& dialogs, const ProductSetting& product);

}  // namespace qrl
