/*
 * Builds a small disc and an empty home for each test, then lets the test inspect what an install
 * or removal left behind. The constructor writes the disc files, and NewState derives a setup
 * state from that disc and the store. A state is loaded once, so a test that changes the store
 * calls NewState again.
 */
#pragma once
// A disc folder, a home folder with a Start-menu stand-in, and a settings store, all in a
// temporary folder.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "install/common/Installer.h"
#include "install/common/ProductSetting.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "tests/support/Fakes.h"
#include "tests/support/TempDir.h"

namespace qrl::test {

inline void WriteFile(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// A missing file reads as an empty string, so pair this with Exists where the difference matters.
inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// lstat does not follow links, so a dangling link still counts as existing.
inline bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

struct InstallFixture {
  // Must stay the first member: the paths and the store below are initialized from it in
  // declaration order.
  TempDir dir;
  std::string disc = dir.file("disc");
  std::string home = dir.file("home");
  std::string apps = dir.file("home/.local/share/applications");
  SettingsStore store{dir.file("config/registry.ini")};
  ScriptedDialogs dialogs;
  const ProductSetting& product = kProductSetting;
  std::string brand = "/" + std::string(kBrand);
  std::string target = home + brand + "/" + std::string(product.ProductTitle);

  InstallFixture() {
    // Longer than the 1024-byte chunk of AbortingCopier, so an abort after the first write leaves
    // a partial file.
    WriteFile(disc + "/zv_bgm.qrl", std::string(3000, 'b'));
    WriteFile(disc + "/ZV_GRA.QRL", std::string(100, 'g'));  // discs may carry upper-case names
    WriteFile(disc + "/zv_ogg1.qrl", "voice");
    WriteFile(disc + "/zv_data.qrl", "data");
    WriteFile(disc + "/qrl", "#!/bin/sh\n");
    WriteFile(disc + "/unplace.dat", "uninstaller");
    WriteFile(disc + "/viewer", "#!/bin/sh\n");
    WriteFile(disc + "/icon.png", "icon");
    WriteFile(disc + "/ed.mpg", "video");
    WriteFile(disc + "/README.TXT", "\x82\xa8\x93\xc7\x82\xdd\x82\xad\x82\xbe\x82\xb3\x82\xa2");
    // CRLF endings and a backslash path: the list names manual/img/a.png as img\a.png.
    WriteFile(disc + "/manual/filelist.txt", "img\r\nindex.html\r\nimg\\a.png\r\n");
    std::filesystem::create_directories(home);
  }

  SetupState NewState() {
    SetupState s;
    // Set before loading: tests expect "CDDir" to hold this folder before any install runs.
    s.SourceDir = disc;
    LoadSetupState(s, store, product);
    s.RequiredSpaceMB = 30;
    return s;
  }

  std::string storeValue(std::string_view name) {
    // The fallback tells a missing value from an empty one.
    return store.readString(kProductRegistryKey, product.ProductId, name, "<none>");
  }
  std::string menuFolder() { return apps + brand + "/" + std::string(product.ProductTitle); }
};

}  // namespace qrl::test
