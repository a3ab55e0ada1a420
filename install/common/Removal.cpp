#include "install/common/Removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include "install/common/InstallFiles.h"
#include "install/common/ManualFileList.h"
#include "install/common/Shortcuts.h"
#include "install/common/Texts.h"
#include "platform/Files.h"

namespace qrl {
namespace {

std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string LastName(const std::string& folder) {
  return folder.substr(folder.rfind('/') + 1);
}

class Remover {
 public:
  Remover(const std::string& folder, const std::string& self) : folder_(folder) {
    struct stat st {};
    if (!self.empty() && ::stat(self.c_str(), &st) == 0) self_ = st;
  }

  // Deletes a file (never a folder, never our own running program) found without regard to case.
  void deleteFile(std::string_view name) const {
    const std::string path = files::Resolve(folder_, name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return;
    if (self_ && st.st_dev == self_->st_dev && st.st_ino == self_->st_ino) return;
    ::unlink(path.c_str());
  }
  void deleteFiles(std::span<const std::string_view> names) const {
    for (const std::string_view n : names) deleteFile(n);
  }

 private:
  std::string folder_;
  std::optional<struct stat> self_;
};

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

// The names of the entries of an open folder.
std::vector<std::string> EntryNames(int folder) {
  std::vector<std::string> names;
  // The listing takes over a copy of the descriptor and closes it.
  files::FileHandle copy(::dup(folder), 0);
  if (!copy) return names;
  const std::unique_ptr<DIR, DirCloser> dir(::fdopendir(copy.fd()));
  if (!dir) return names;
  (void)copy.release();
  while (const dirent* e = ::readdir(dir.get())) names.emplace_back(e->d_name);
  return names;
}

// The entry named `name`, else the first whose name equals it without regard to case.
const std::string* FindNoCase(const std::vector<std::string>& names, const std::string& name) {
  const auto exact = std::find(names.begin(), names.end(), name);
  if (exact != names.end()) return &*exact;
  const auto other = std::find_if(names.begin(), names.end(), [&](const std::string& n) {
    return ::strcasecmp(n.c_str(), name.c_str()) == 0;
  });
  return other != names.end() ? &*other : nullptr;
}

// Deletes the slot files, then the save folder. The files are deleted from inside the folder
// held open, and a "save" that is a link goes as a link: nothing it leads to is ever entered.
void RemoveSaveFolder(const std::string& folder) {
  const std::string save = files::Resolve(folder, "save");
  struct stat st {};
  if (::lstat(save.c_str(), &st) != 0) return;
  if (S_ISLNK(st.st_mode)) {
    ::unlink(save.c_str());
    return;
  }
  const files::FileHandle dir(::open(save.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC),
                              0);
  if (!dir) return;
  const std::vector<std::string> names = EntryNames(dir.fd());
  for (int slot = 1; slot <= 99; ++slot) {
    char wanted[32];
    std::snprintf(wanted, sizeof wanted, "save%02d.dat", slot);
    const std::string* name = FindNoCase(names, wanted);
    if (!name || ::fstatat(dir.fd(), name->c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISDIR(st.st_mode))
      continue;
    ::unlinkat(dir.fd(), name->c_str(), 0);
  }
  ::rmdir(save.c_str());
}

// `madeParent`: the folder the install recorded as made to hold `folder` (empty: none).
void RemoveFolders(const RemovalRequest& r, const std::string& folder,
                   const ProductSetting& product, const std::string& madeParent) {
  const bool unplace = r.variant == RemovalVariant::Unplace;
  const Remover remover(folder, r.selfProgram);
  remover.deleteFiles(RemovalProgramNames());
  remover.deleteFiles(RemovalArchiveNames(unplace));
  if (unplace && !r.keepSaves) remover.deleteFiles(RemovalSaveNames());
  remover.deleteFiles(RemovalLibraryNames());
  ApplyManualFileList(r.listFolder, folder);
  if (!r.keepSaves) {
    if (!unplace) remover.deleteFiles(RemovalSaveNames());
    RemoveSaveFolder(folder);
    ::rmdir(folder.c_str());
  }
  if (!unplace) ::rmdir(folder.c_str());
  // The parent goes only when the install made it: a folder the player chose, or the home
  // folder, stays even when empty. A folder of another name (the real folder behind a link)
  // lies in a folder of the player's.
  if (LastName(folder) != product.ProductTitle) return;
  const std::string parent = folder.substr(0, folder.rfind('/'));
  if (!parent.empty() && !madeParent.empty() && SameFolder(madeParent, parent))
    ::rmdir(parent.c_str());
}

bool IsFile(const std::string& path, const std::optional<struct stat>& self) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return !self || st.st_dev != self->st_dev || st.st_ino != self->st_ino;
}

// The installed files, and unless kept the saves, that are still in `folder`; never our own
// running program, which stays by design.
std::vector<std::string> LeftFiles(const std::string& folder, const RemovalRequest& r) {
  std::optional<struct stat> self;
  struct stat st {};
  if (!r.selfProgram.empty() && ::stat(r.selfProgram.c_str(), &st) == 0) self = st;
  std::vector<std::string> left;
  const auto check = [&](std::string_view name) {
    const std::string path = files::Resolve(folder, name);
    if (IsFile(path, self)) left.push_back(path.substr(path.rfind('/') + 1));
  };
  for (const auto names : {RemovalProgramNames(), RemovalArchiveNames(true), RemovalLibraryNames()})
    for (const std::string_view n : names) check(n);
  check(kUninstallerOnDisc);
  if (r.keepSaves) return left;
  for (const std::string_view n : RemovalSaveNames()) check(n);
  const std::string save = files::Resolve(folder, "save");
  if (::lstat(save.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return left;
  for (int slot = 1; slot <= 99; ++slot) {
    char name[32];
    std::snprintf(name, sizeof name, "save%02d.dat", slot);
    const std::string path = files::Resolve(save, name);
    if (IsFile(path, self)) left.push_back("save/" + path.substr(path.rfind('/') + 1));
  }
  return left;
}

std::string RealPath(const std::string& path) {
  std::unique_ptr<char, decltype(&free)> real(::realpath(path.c_str(), nullptr), &free);
  return real ? std::string(real.get()) : path;
}

bool HoldsFile(const std::string& folder, std::string_view name) {
  struct stat st {};
  return ::lstat(files::Resolve(folder, name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool IsInstallationFolder(const std::string& folder, const ProductSetting& product,
                          const std::string& recorded) {
  const std::string f = WithoutTrailingSlash(folder);
  if (f.size() < 2 || f.front() != '/') return false;
  struct stat st {};
  if (::lstat(f.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (LastName(f) == product.ProductTitle) return true;
  return !recorded.empty() && SameFolder(recorded, f) && HoldsFile(f, kGameProgram) &&
         HoldsFile(f, kUninstaller);
}

bool SameFolder(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && S_ISDIR(sa.st_mode) &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool TellGameRunning(const InstanceGuard& game, Dialogs& dialogs) {
  if (!game.heldElsewhere()) return false;
  texts::Show(dialogs, texts::kGameRunning, texts::kConfirm, DialogIcon::Warning);
  return true;
}

bool ConfirmRemoval(Dialogs& dialogs, const ProductSetting& product) {
  const std::string text = std::string(texts::kRemoveQuestionHead) +
                           std::string(product.ProductTitle) +
                           std::string(texts::kRemoveQuestionTail);
  return texts::Show(dialogs, text, texts::kConfirm, DialogIcon::Warning,
                     DialogButtons::OkCancel) == DialogResult::Ok;
}

RemovalResult RemoveInstallation(const RemovalRequest& request, const ProductSetting& product,
                                 SettingsStore& store) {
  const std::string folder = WithoutTrailingSlash(request.folder);
  const std::string recorded =
      store.readString(kProductRegistryKey, product.ProductId, "GameDir", "");
  // The section and the menu entries are those of the last install: another folder's, when
  // "GameDir" names another folder that is still there.
  const bool ours =
      recorded.empty() || !files::IsDirectory(recorded) || SameFolder(recorded, folder);
  // The record of a folder made by the install is this installation's only when the section is.
  const std::string madeParent =
      ours ? store.readString(kProductRegistryKey, product.ProductId, kMadeFolderValue, "") : "";
  if (IsInstallationFolder(folder, product, recorded))
    RemoveFolders(request, folder, product, madeParent);
  RemovalResult result{RealPath(folder), LeftFiles(folder, request), {}, store.folder()};
  if (ours) {
    std::ignore = store.eraseSection(kProductRegistryKey, product.ProductId);
    RemoveProductShortcuts(request.applications, product, request.variant == RemovalVariant::Setup);
    // A section that could not be erased still offers the removed installation to the next setup.
    result.staleRecord = store.readString(kProductRegistryKey, product.ProductId, "GameDir", "");
  }
  return result;
}

void ReportRemoval(Dialogs& dialogs, const RemovalResult& result) {
  if (result.left.empty() && result.staleRecord.empty()) {
    texts::Show(dialogs, texts::kRemoveDone, texts::kOk, DialogIcon::Information);
    return;
  }
  std::string text;
  if (!result.left.empty()) {
    // A few names say enough; the folder says where to look for the rest.
    constexpr size_t kShown = 8;
    text = std::string(texts::kRemoveLeft) + result.folder + "\n";
    for (size_t i = 0; i < result.left.size() && i < kShown; ++i)
      text += "  " + result.left[i] + "\n";
    if (result.left.size() > kShown)
      text +=
          "  " + texts::Format(texts::kRemoveLeftMore, std::to_string(result.left.size() - kShown));
  }
  if (!result.staleRecord.empty()) {
    if (!text.empty()) text += text.back() == '\n' ? "\n" : "\n\n";
    text += result.left.empty() ? texts::kRemoveNotRecorded : texts::kRecordNotRemovedEither;
    text += texts::Format(texts::kNextSetupStillOffers, result.staleRecord) +
            texts::Format(texts::kCheckSettingsFolder, result.settingsFolder);
  }
  texts::Show(dialogs, text, texts::kError, DialogIcon::Warning);
}

bool StartFullUninstall(const Mounts& mounts, SettingsStore& store, Shell& shell,
                        const ProductSetting& product) {
  const auto start = [&](const std::string& disc) {
    const std::string root = WithoutTrailingSlash(disc);
    store.writeString(kProductRegistryKey, product.ProductId, "CDDir",
                      root == "/" ? root : root + "/");
    std::ignore = shell.start(files::Resolve(root, kSetupProgram), {}, root);
  };
  for (const std::string& disc : mounts.discFolders()) {
    if (::access(disc.c_str(), R_OK | X_OK) != 0) continue;
    if (!files::FileSize(files::Resolve(disc, "zv_data.qrl"))) continue;
    start(disc);
    return true;
  }
  // A disc copied to a folder, or one the desktop mounted as a plain folder: the one the game
  // was installed from, when it still holds the game's data and the installer.
  const std::string recorded =
      store.readString(kProductRegistryKey, product.ProductId, "CDDir", "");
  if (recorded.empty() || recorded.front() != '/' || !files::IsDirectory(recorded)) return false;
  if (!HoldsFile(recorded, "zv_data.qrl") || !HoldsFile(recorded, kSetupProgram)) return false;
  start(recorded);
  return true;
}

bool ExplainNoDisc(Dialogs& dialogs, const ProductSetting& product) {
  const std::string text = std::string(texts::kNoDiscHead) + std::string(product.ProductTitle) +
                           std::string(texts::kNoDiscTail);
  return texts::Show(dialogs, text, texts::kConfirm, DialogIcon::Question,
                     DialogButtons::OkCancel) != DialogResult::Cancel;
}

}  // namespace qrl
