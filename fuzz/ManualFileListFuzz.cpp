// The uninstaller's manual file list from arbitrary bytes: every entry it keeps is a clean
// relative path, and applying the list to an installation removes nothing outside its manual
// folder, not even through a link inside it.
#include <filesystem>
#include <fstream>
#include <string_view>

#include "fuzz/support/FuzzGame.h"
#include "install/common/ManualFileList.h"

namespace {

namespace fs = std::filesystem;

// Splits the entry at each slash and rejects an empty, "." or ".." part, so "a//b" fails on its
// middle part and "a/../b" on its second.
bool Clean(const std::string& entry) {
  if (entry.empty() || entry.front() == '/' || entry.back() == '/') return false;
  size_t start = 0;
  while (start <= entry.size()) {
    size_t end = entry.find('/', start);
    if (end == std::string::npos) end = entry.size();
    const std::string_view part(entry.data() + start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  // Read as unsigned char so that bytes from 0x80 up, as in UTF-8 names, pass; as signed values
  // they would be negative and count as control characters.
  for (const unsigned char c : entry)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// The parent folder must already exist, as a stream that fails to open reports nothing here.
void Touch(const fs::path& p) {
  std::ofstream(p) << "x";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qrl;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& entry : ParseManualFileList(text))
    if (!Clean(entry)) __builtin_trap();

  const fs::path root = fuzz::Folder() + "/manual-list";
  // Clears what the previous input left; a link still in place would make its creation below
  // throw. Links are removed themselves, not followed.
  fs::remove_all(root);
  fs::create_directories(root / "disc/manual");
  fs::create_directories(root / "inst/manual/sub/deep");
  fs::create_directories(root / "inst/other");
  Touch(root / "inst/manual/a.txt");
  Touch(root / "inst/manual/sub/b.txt");
  Touch(root / "inst/keep.txt");
  Touch(root / "inst/other/c.txt");
  Touch(root / "outside.txt");
  // Leads from the manual folder back to its parent, so the clean entry "up/keep.txt" would reach
  // inst/keep.txt if links were followed.
  fs::create_directory_symlink(root / "inst", root / "inst/manual/up");
  fs::create_directory_symlink("../other", root / "inst/manual/sub/side");
  // The temporary stream closes at the end of this statement, so the list is complete on disk
  // before it is applied.
  std::ofstream(root / "disc/manual/filelist.txt", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  ApplyManualFileList((root / "disc").string(), (root / "inst").string());
  for (const char* kept : {"inst/keep.txt", "inst/other/c.txt", "inst/other", "outside.txt",
                           "disc/manual/filelist.txt"})
    if (!fs::exists(root / kept)) __builtin_trap();
  return 0;
}
