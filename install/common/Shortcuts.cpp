#include "install/common/Shortcuts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "install/common/Texts.h"
#include "platform/Files.h"

namespace qrl {

std::string ApplicationsFolder() {
  if (const char* d = std::getenv("XDG_DATA_HOME"); d && *d == '/')
    return files::Join(d, "applications");
  const char* home = std::getenv("HOME");
  return files::Join(home && *home ? home : "/", ".local/share/applications");
}

std::string BrandMenuFolder(const std::string& applications) {
  return files::Join(applications, kBrand);
}

std::string ProductMenuFolder(const std::string& applications, const ProductSetting& product) {
  return files::Join(BrandMenuFolder(applications), product.ProductTitle);
}

std::string DesktopExecArgument(std::string_view arg) {
  // Quoting rule first, then the general string escapes on top of it.
  std::string quoted = "\"";
  for (const char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
    if (c == '%') quoted.push_back('%');
  }
  quoted.push_back('"');
  return DesktopString(quoted);
}

std::string DesktopString(std::string_view value) {
  std::string out;
  for (const char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

bool CreateShortcut(const std::string& entryPath, std::string_view name, std::string_view comment,
                    const std::vector<std::string>& command, const std::string& workFolder,
                    std::string_view icon) {
  std::string exec;
  for (const std::string& arg : command) {
    if (!exec.empty()) exec.push_back(' ');
    exec += DesktopExecArgument(arg);
  }
  const std::string text = "[Desktop Entry]\nType=Application\nName=" + DesktopString(name) +
                           "\nComment=" + DesktopString(comment) + "\nExec=" + exec +
                           "\nPath=" + DesktopString(workFolder) + "\nIcon=" + DesktopString(icon) +
                           "\nCategories=Game;\nTerminal=false\n";
  return files::WriteAtomic(entryPath, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string MainShortcutFile(const ProductSetting& product) {
  return std::string(product.ProductTitle) + ".desktop";
}
std::string ReadmeShortcutFile() {
  return std::string(texts::kReadmeShortcut) + ".desktop";
}
std::string ManualShortcutFile() {
  return std::string(texts::kManualShortcut) + ".desktop";
}
std::string UninstallShortcutFile() {
  return std::string(texts::kUninstallShortcut) + ".desktop";
}

std::vector<std::string> CreateProductShortcuts(const std::string& applications,
                                                const std::string& installFolder,
                                                const ProductSetting& product) {
  const std::string folder = ProductMenuFolder(applications, product);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string icon = files::Join(installFolder, kGameIcon);
  // A menu lists entries of many games side by side: each comment names the game, after it
  // what the entry opens.
  const auto comment = [&](std::string_view what) {
    return std::string(product.ProductTitle) + " - " + std::string(what);
  };
  // The menu entries are a convenience: one that cannot be written does not stop the install,
  // but the player hears of it, as a read-only one left as it was may start another copy.
  std::vector<std::string> unwritten;
  const auto create = [&](const std::string& file, std::string_view name, std::string_view what,
                          const std::vector<std::string>& command, std::string_view entryIcon) {
    const std::string path = files::Join(folder, file);
    if (!CreateShortcut(path, name, comment(what), command, installFolder, entryIcon))
      unwritten.push_back(path);
  };
  create(MainShortcutFile(product), product.ProductTitle, texts::kShortcutComment,
         {files::Join(installFolder, kGameProgram)}, icon);
  // The readme is CP932 text, which a desktop's text editor would show garbled: it opens in
  // the installed viewer that decodes it, as the installer's own readme button does.
  create(ReadmeShortcutFile(), texts::kReadmeShortcut, texts::kReadmeShortcut,
         {files::Join(installFolder, kReadmeViewer), files::Join(installFolder, "readme.txt")},
         "text-x-generic");
  create(UninstallShortcutFile(), texts::kUninstallShortcut, texts::kUninstallShortcut,
         {files::Join(installFolder, kUninstaller)}, icon);
  return unwritten;
}

void RemoveProductShortcuts(const std::string& applications, const ProductSetting& product,
                            bool withManual) {
  const std::string folder = ProductMenuFolder(applications, product);
  std::vector<std::string> names = {MainShortcutFile(product), ReadmeShortcutFile()};
  if (withManual) names.push_back(ManualShortcutFile());
  names.push_back(UninstallShortcutFile());
  for (const std::string& name : names) {
    const std::string path = files::Resolve(folder, name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(path.c_str());
  }
  ::rmdir(folder.c_str());
  ::rmdir(BrandMenuFolder(applications).c_str());
}

}  // namespace qrl
