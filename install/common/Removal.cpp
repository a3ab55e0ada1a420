#include "install/common/Removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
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

void RemoveShortcuts(const std::string& applications, const ProductSetting& product,
                     bool withManual) {
  const std::string folder = ProductMenuFolder(applications, product);
  const Remover remover(folder, {});
  remover.deleteFile(MainShortcutFile(product));
  remover.deleteFile(ReadmeShortcutFile());
  if (withManual) remover.deleteFile(ManualShortcutFile());
  remover.deleteFile(UninstallShortcutFile());
  ::rmdir(folder.c_str());
  ::rmdir(BrandMenuFolder(applications).c_str());
}

void RemoveFolders(const RemovalRequest& r, const std::string& folder) {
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
  // The parent is the folder that holds the installation, never more than its own name away.
  if (!unplace) ::rmdir(folder.c_str());
  const std::string parent = folder.substr(0, folder.rfind('/'));
  if (!parent.empty()) ::rmdir(parent.c_str());
}

}  // namespace

bool IsInstallationFolder(const std::string& folder, const ProductSetting& product) {
  const std::string f = WithoutTrailingSlash(folder);
  if (f.size() < 2 || f.front() != '/') return false;
  struct stat st {};
  if (::lstat(f.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return LastName(f) == product.ProductTitle;
}

bool ConfirmRemoval(Dialogs& dialogs, const ProductSetting& product) {
  const std::string text = std::string(texts::kRemoveQuestionHead) +
                           std::string(product.ProductTitle) +
                           std::string(texts::kRemoveQuestionTail);
  return texts::Show(dialogs, text, texts::kConfirm, DialogIcon::Warning,
                     DialogButtons::OkCancel) == DialogResult::Ok;
}

void RemoveInstallation(const RemovalRequest& request, const ProductSetting& product,
                        SettingsStore& store) {
  if (IsInstallationFolder(request.folder, product)) {
    RemoveFolders(request, WithoutTrailingSlash(request.folder));
  }
  store.eraseSection(kProductRegistryKey, product.ProductId);
  RemoveShortcuts(request.applications, product, request.variant == RemovalVariant::Setup);
}

void ReportRemovalDone(Dialogs& dialogs) {
  texts::Show(dialogs, texts::kRemoveDone, texts::kOk, DialogIcon::Information);
}

bool StartFullUninstall(const Mounts& mounts, SettingsStore& store, Shell& shell,
                        const ProductSetting& product) {
  for (const std::string& disc : mounts.discFolders()) {
    if (::access(disc.c_str(), R_OK | X_OK) != 0) continue;
    const auto data = files::FileSize(files::Resolve(disc, "zv_data.qrl"));
    if (!data) continue;
    const std::string root = WithoutTrailingSlash(disc);
    store.writeString(kProductRegistryKey, product.ProductId, "CDDir",
                      root == "/" ? root : root + "/");
    shell.start(files::Resolve(root, kSetupProgram), {}, root);
    return true;
  }
  return false;
}

bool ExplainNoDisc(Dialogs& dialogs, const ProductSetting& product) {
  const std::string text = std::string(texts::kNoDiscHead) + std::string(product.ProductTitle) +
                           std::string(texts::kNoDiscTail);
  return texts::Show(dialogs, text, texts::kConfirm, DialogIcon::Question,
                     DialogButtons::OkCancel) != DialogResult::Cancel;
}

}  // namespace qrl
