/*
 * Carries an installation from the first question to the final message, and holds the installer's
 * start and close steps. InstallGame asks for consent, makes the folder, resolves it to its real
 * path, copies the chosen components and core files, renames the uninstaller, and only then writes
 * the settings and shortcuts. SetupState links the steps: the window raises CopyAbortRequested
 * while the copier handles events, and Failed later reads it to tell an abort from an error.
 * Because records come last, a run that stops early leaves the known installation as recorded,
 * unless an abort deletes its files.
 */
#include "install/common/Installer.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "install/common/InstallFiles.h"
#include "install/common/Removal.h"
#include "install/common/Shortcuts.h"
#include "install/common/Texts.h"
#include "platform/Files.h"

namespace qrl {
namespace {

// The names that need the execute bit; Copy gives every other file 0644.
bool IsProgram(std::string_view name) {
  return name == kGameProgram || name == kUninstallerOnDisc || name == kReadmeViewer;
}

bool Copy(SetupState& state, FileCopier& copier, const std::string& targetFolder,
          std::string_view name) {
  const std::string source = files::Resolve(state.SourceDir, name);
  const std::string target = files::Join(targetFolder, name);
  // Files from a disc arrive read-only; installed ones belong to the player.
  const mode_t mode = IsProgram(name) ? 0755 : 0644;
  return state.CopyMode2 ? copier.copyWhole(source, target, std::string(name), mode)
                         : copier.copyChunked(source, target, std::string(name), mode);
}

// Asked only for optional files. A required one goes straight to the copier, whose failure then
// ends the install.
bool SourceExists(const SetupState& state, std::string_view name) {
  return files::FileSize(files::Resolve(state.SourceDir, name)).has_value();
}

// `copied` gathers each name whose copy began, so that an abort takes back only those.
bool CopyAll(SetupState& state, FileCopier& copier, const std::string& targetFolder,
             std::vector<std::string>& copied) {
  // Returns true for an optional file that isn't there, so skipping it doesn't stop the run.
  const auto copy = [&](const ComponentArchive& file) {
    if (!file.always && !SourceExists(state, file.name)) return true;
    // Noted before the copy starts, so that a file cut off halfway is also on the list
    // AbortCleanup deletes.
    copied.emplace_back(file.name);
    return Copy(state, copier, targetFolder, file.name);
  };
  const auto groups = ComponentArchives();
  for (size_t g = 0; g < groups.size(); ++g) {
    if (!state.Components[g]) continue;
    for (const ComponentArchive& a : groups[g].archives) {
      if (!copy(a)) return false;
    }
  }
  for (const ComponentArchive& f : CoreFiles()) {
    if (!copy(f)) return false;
  }
  return true;
}

// The folder `target` really is, with a trailing "/".
std::string RealFolder(const std::string& target) {
  // realpath allocates its result with malloc, hence the deleter. When it fails, the path is used
  // as given. `target` must not be empty, because back() is called on the result; InstallGame has
  // turned an empty one away by then.
  std::unique_ptr<char, decltype(&free)> real(::realpath(target.c_str(), nullptr), &free);
  const std::string folder = real ? std::string(real.get()) : target;
  return folder.back() == '/' ? folder : folder + "/";
}

// A target the window may offer: absolute, of a sane length, without control characters.
bool UsableTarget(const std::string& target) {
  // The 64 bytes kept free leave room for the file names joined on later: with a PATH_MAX of 4096
  // the longest accepted target is 4031 bytes. Bytes of 0x80 and above pass the loop below, so
  // UTF-8 folder names are allowed.
  if (target.empty() || target.front() != '/' || target.size() >= PATH_MAX - 64) return false;
  for (const unsigned char c : target) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool AskYesNo(Dialogs& dialogs, std::string_view pattern, const std::string& target,
              DialogIcon icon) {
  return texts::Show(dialogs, texts::Format(pattern, target), texts::kConfirm, icon,
                     DialogButtons::YesNo) == DialogResult::Yes;
}

// An aborted re-install that took files from the known installation leaves no game there:
// nothing may still point at it.
void ForgetInstallation(SetupState& state, SetupEnv& env, const ProductSetting& product) {
  env.store.eraseValue(kProductRegistryKey, product.ProductId, "GameDir");
  env.store.eraseValue(kProductRegistryKey, product.ProductId, "INSTALL_SAVE");
  RemoveProductShortcuts(env.applications, product, true);
  state.InstallDir.clear();
}

// Ends a copy that didn't finish. Without an abort the copier has already shown its message, so
// the outcome is returned and the files stay. After an abort the user decides: Ok deletes what
// this run copied, any other answer leaves it in place.
InstallOutcome Failed(SetupState& state, SetupEnv& env, InstallUi& ui,
                      const std::string& targetFolder, const std::vector<std::string>& copied,
                      const ProductSetting& product) {
  if (!state.CopyAbortRequested) return InstallOutcome::Failed;
  state.IsInstalled = false;
  ui.setProgress(0);
  ui.restoreControls();
  if (texts::Show(env.dialogs, texts::kInstallAborted, texts::kAbort, DialogIcon::Information,
                  DialogButtons::OkCancel) != DialogResult::Ok) {
    return InstallOutcome::Aborted;
  }
  // The recorded installation is forgotten only if it is this very folder and at least one file
  // really went; an abort before the first file was written leaves the record valid.
  const bool known = !state.InstallDir.empty() && SameFolder(state.InstallDir, targetFolder);
  if (AbortCleanup(targetFolder, copied) > 0 && known) ForgetInstallation(state, env, product);
  return InstallOutcome::Aborted;
}

// "/home/u/Brand/Game/" gives "/home/u/Brand". A folder directly below the root, such as "/Game",
// gives an empty string, so "/" is never reported as a parent.
std::string ParentFolder(const std::string& folder) {
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  const size_t slash = f.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string() : f.substr(0, slash);
}

// Records the folder above `targetFolder` when an install made it: this run (`madeNow`), or an
// earlier install into the same place whose record names it. A folder that was there before
// (one the player chose, or the home folder) is never recorded, so no uninstall takes it.
void RecordMadeFolder(SettingsStore& store, const ProductSetting& product,
                      const std::string& targetFolder, bool madeNow) {
  const std::string parent = ParentFolder(targetFolder);
  // Read before the value is rewritten below. On a re-install the parent already exists, so
  // `madeNow` is false and only this earlier record can show that an install made it.
  const std::string earlier =
      store.readString(kProductRegistryKey, product.ProductId, kMadeFolderValue, "");
  const bool made =
      !parent.empty() && (madeNow || (!earlier.empty() && SameFolder(earlier, parent)));
  if (made) {
    store.writeString(kProductRegistryKey, product.ProductId, kMadeFolderValue, parent);
  } else {
    // A record left from an install elsewhere would name a folder unrelated to this one, so it is
    // dropped.
    store.eraseValue(kProductRegistryKey, product.ProductId, kMadeFolderValue);
  }
}

// The message that ends an install: whether it could be recorded in `settingsFolder` (and if
// not, whether the next setup still knows the install recorded before, `earlier`), and the
// menu entries that could not be written.
std::string CompletionText(bool recorded, const std::string& settingsFolder,
                           const std::string& earlier, const std::vector<std::string>& unwritten) {
  std::string text(texts::kInstallDone);
  if (!recorded) {
    text = std::string(texts::kInstallNotRecorded) +
           (earlier.empty() ? std::string(texts::kNextSetupKnowsNone)
                            : texts::Format(texts::kNextSetupKnowsEarlier, earlier)) +
           texts::Format(texts::kCheckSettingsFolder, settingsFolder);
  }
  if (!unwritten.empty()) text += texts::kShortcutsUnwritten;
  for (const std::string& path : unwritten) text += "\n" + path;
  return text;
}

}  // namespace

// An empty or absent "GameDir" means nothing is installed; IsInstalled is derived from it and not
// stored.
void LoadSetupState(SetupState& state, SettingsStore& store, const ProductSetting& product) {
  state.InstallDir = store.readString(kProductRegistryKey, product.ProductId, "GameDir", "");
  state.IsInstalled = !state.InstallDir.empty();
  store.writeString(kProductRegistryKey, product.ProductId, "CDDir", state.SourceDir);
}

std::string DefaultTarget(const std::string& base, const ProductSetting& product) {
  return files::Join(files::Join(base, kBrand), product.ProductTitle);
}

InstallOutcome InstallGame(SetupState& state, SetupEnv& env, InstallUi& ui,
                           const std::string& target, bool pathMode, const ProductSetting& product,
                           FileCopier* copier) {
  // The state outlives a single run. A flag still set from an earlier abort would stop this copy
  // after its first full chunk.
  state.CopyAbortRequested = false;
  std::error_code ec;
  bool madeParent = false;
  if (std::filesystem::is_directory(target, ec)) {
    if (!AskYesNo(env.dialogs, texts::kOverwrite, target, DialogIcon::Warning))
      return InstallOutcome::Declined;
  } else {
    if (!AskYesNo(env.dialogs, texts::kCreate, target, DialogIcon::Question))
      return InstallOutcome::Declined;
    const std::string parent = ParentFolder(target);
    // Has to be looked up before create_directories, which makes the missing parents as well and
    // would hide whether this run created the folder above.
    const bool parentThere = !parent.empty() && files::Present(parent);
    const bool made = UsableTarget(target) && std::filesystem::create_directories(target, ec);
    madeParent = made && !parentThere;
    // An unusable path always stops here. A usable one that couldn't be made stops here only with
    // `pathMode`; otherwise the run goes on and the copier reports the failure.
    if (!made && (pathMode || !UsableTarget(target))) {
      texts::Show(env.dialogs, texts::Format(texts::kCreateFailed, target), texts::kError,
                  DialogIcon::Error);
      return InstallOutcome::CreateFailed;
    }
  }
  // Resolved only now, because realpath needs a folder that exists. From here on the copies, the
  // records and the shortcuts all use this one path.
  const std::string targetFolder = RealFolder(target);
  ::mkdir(files::Join(targetFolder, "save").c_str(), 0755);
  ui.setProgress(0);
  // One progress step stands for one 4 MB chunk, so 700 MB gives 175 steps. The clamp turns a
  // negative size into 0 and keeps the value within int for the cast.
  const int progressMax =
      static_cast<int>(std::clamp<int64_t>(state.RequiredSpaceMB / 4, 0, INT_MAX));
  ui.setProgressMax(progressMax);

  // Bound to the flag in `state`, which the window sets and Failed reads. A copier passed in by
  // the caller must watch the same flag, or an abort won't stop it.
  FileCopier ownCopier(env.dialogs, ui, state.CopyAbortRequested);
  std::vector<std::string> copied;
  if (!CopyAll(state, copier ? *copier : ownCopier, targetFolder, copied)) {
    return Failed(state, env, ui, targetFolder, copied, product);
  }
  // The uninstaller gets its working name; an older one makes way first.
  const std::string uninstaller = files::Join(targetFolder, kUninstaller);
  ::unlink(files::Resolve(targetFolder, kUninstaller).c_str());
  if (::rename(files::Join(targetFolder, kUninstallerOnDisc).c_str(), uninstaller.c_str()) != 0) {
    texts::Show(env.dialogs, texts::kWriteFailed, texts::kError, DialogIcon::Warning);
    ui.setProgress(0);
    return InstallOutcome::Failed;
  }

  state.InstallDir = targetFolder;
  // Without "GameDir" the next setup knows no installation to start or remove, or only the one
  // recorded before.
  const std::string earlier =
      env.store.readString(kProductRegistryKey, product.ProductId, "GameDir", "");
  // `earlier` had to be read before this write replaces it, since the final message may name the
  // older installation.
  const bool recorded =
      env.store.writeString(kProductRegistryKey, product.ProductId, "GameDir", state.InstallDir);
  env.store.writeString(kProductRegistryKey, product.ProductId, "INSTALL_SAVE",
                        files::Join(state.InstallDir, "save/"));
  RecordMadeFolder(env.store, product, state.InstallDir, madeParent);
  const std::vector<std::string> unwritten =
      CreateProductShortcuts(env.applications, state.InstallDir, product);

  // Set even if "GameDir" could not be stored: the files are in place and InstallDir is known, so
  // StartGame works for the rest of this run.
  state.IsInstalled = true;
  ui.restoreControls();
  ui.setProgress(progressMax);
  texts::Show(env.dialogs, CompletionText(recorded, env.store.folder(), earlier, unwritten),
              recorded ? texts::kOk : texts::kError,
              recorded ? DialogIcon::Information : DialogIcon::Warning);
  ui.setProgress(0);
  return recorded ? InstallOutcome::Completed : InstallOutcome::Unrecorded;
}

// Works with the names as copied, which fits because an abort is handled before the uninstaller is
// renamed. lstat and unlink act on the entry itself, so a link is removed and not what it points
// to. Only successful deletions count, and Failed relies on that number.
int AbortCleanup(const std::string& targetFolder, const std::vector<std::string>& copied) {
  int deleted = 0;
  for (const std::string& name : copied) {
    const std::string path = files::Join(targetFolder, name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(path.c_str()) == 0)
      ++deleted;
  }
  return deleted;
}

bool StartGame(const SetupState& state, Shell& shell) {
  if (state.InstallDir.empty()) return false;
  return shell.start(files::Join(state.InstallDir, kGameProgram), {}, state.InstallDir);
}

bool HandOffToLauncher(SettingsStore& store, Shell& shell, const std::string& selfProgram) {
  const std::string cdPath = store.readString(kLauncherRegistryKey, kLauncherSection, "CDPath", "");
  const std::string program =
      cdPath.empty() ? std::string(kSetupProgram) : files::Resolve(cdPath, kSetupProgram);
  // Written before the checks below, so the command is recorded even when nothing is started.
  // Without a "CDPath" it holds just the bare program name.
  store.writeString(kLauncherRegistryKey, kLauncherSection, "TEST", program + " -DelReq");
  if (cdPath.empty() || cdPath.front() != '/') return false;
  struct stat launcher {
  }, self{};
  if (::stat(program.c_str(), &launcher) != 0 || !S_ISREG(launcher.st_mode)) return false;
  // Compares device and inode instead of the path text, so a link or another spelling that leads
  // to the running program is recognised too. Starting it would bring up this program again as it
  // closes.
  if (::stat(selfProgram.c_str(), &self) == 0 && self.st_dev == launcher.st_dev &&
      self.st_ino == launcher.st_ino) {
    return false;
  }
  return shell.start(program, {"-DelReq"}, cdPath);
}

}  // namespace qrl

namespace qrl {
std::string SelfProgramPath() {
  char buf[PATH_MAX];
  // readlink adds no terminating NUL, so the string is built from the returned length. An error
  // gives -1 and therefore the empty string.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}
}  // namespace qrl
