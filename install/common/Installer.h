#pragma once
// The install procedure of the installer and the setup state it shares with the window.
#include <cstdint>
#include <string>
#include <vector>

#include "install/common/Copy.h"
#include "install/common/ProductSetting.h"
#include "install/common/Space.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"

namespace qrl {

struct SetupState {
  std::string SourceDir;   // the disc: source of every copy and of the readme
  std::string InstallDir;  // the known installation, with a trailing "/"; empty when none
  bool IsInstalled = false;
  int64_t RequiredSpaceMB = 0;
  int64_t FreeSpaceMB = -1;
  bool CopyAbortRequested = false;
  bool CopyMode2 = false;  // whole-file copies with a retry question
  ComponentChoice Components{true, true, true, true, true};
};

struct SetupEnv {
  SettingsStore& store;
  Dialogs& dialogs;
  std::string applications;  // the Start-menu stand-in
};

// Start of the installer: reads "GameDir" (the known installation) and records the disc as
// "CDDir" for the engine.
void LoadSetupState(SetupState& state, SettingsStore& store, const ProductSetting& product);

// base/Halvane/ProductTitle.
std::string DefaultTarget(const std::string& base, const ProductSetting& product);

// Unrecorded: the files are in place, but "GameDir" could not be stored.
enum class InstallOutcome { Declined, CreateFailed, Completed, Unrecorded, Failed, Aborted };

// Installs into `target` (a folder path without trailing "/"). `pathMode`: the target was
// chosen in the folder browser, so a folder that cannot be made is reported at once. The files
// go to the folder `target` really is (a link is resolved once, before the first copy), and
// that folder is what the install records. The known installation (InstallDir, "GameDir")
// changes only when the install completes, or is forgotten when an aborted re-install into it
// takes its files away.
InstallOutcome InstallGame(SetupState& state, SetupEnv& env, InstallUi& ui,
                           const std::string& target, bool pathMode, const ProductSetting& product,
                           FileCopier* copier = nullptr);

// Deletes from `targetFolder` the files an aborted install copied there (`copied`, names as on
// the disc); nothing else, so the player's saves and any folder stay. Returns how many went.
int AbortCleanup(const std::string& targetFolder, const std::vector<std::string>& copied);

// Starts the installed game in its own folder.
[[nodiscard]] bool StartGame(const SetupState& state, Shell& shell);

// On every close of the installer: records and starts the disc launcher ("setup" in the folder
// "CDPath" names) with "-DelReq". It is started only when "CDPath" is an absolute folder that
// holds it, and never when it is our own program. Returns whether it was started.
[[nodiscard]] bool HandOffToLauncher(SettingsStore& store, Shell& shell,
                                     const std::string& selfProgram);

}  // namespace qrl

namespace qrl {
// The path of the running program ("" when unknown).
std::string SelfProgramPath();
}  // namespace qrl
