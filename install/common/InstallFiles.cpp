/*
 * Holds the fixed name tables for installing and removing the game, and hands them out as spans.
 * The spans point into constant static arrays, so callers may keep them for the whole run. The
 * copy tables and the removal tables are separate: a file added to one isn't picked up by the
 * other, and would stay behind after an uninstall unless its installed name is listed there too.
 */
#include "install/common/InstallFiles.h"

namespace qrl {
namespace {

constexpr ComponentArchive kBgm[] = {{"zv_bgm.qrl", true}};
constexpr ComponentArchive kVoice[] = {
    {"zv_ogg1.qrl", false}, {"zv_ogg2.qrl", false}, {"zv_wav1.qrl", false}, {"zv_wav2.qrl", false}};
constexpr ComponentArchive kPictures[] = {
    {"zv_gra.qrl", true}, {"zv_gra2.qrl", false}, {"zv_gjp.qrl", false}};
constexpr ComponentArchive kOthers[] = {
    {"zv_se0.qrl", false}, {"zv_se1.qrl", false}, {"zv_se2.qrl", false}, {"zv_anim.qrl", false}};

// The demo's video lies beside the archives and is played from the game's folder.
constexpr ComponentArchive kMovies[] = {{"ed.mpg", false}};

// The position is the key: CopyAll copies group g when Components[g] is set, so reordering rows
// changes which choice selects which archives.
constexpr ComponentGroup kGroups[kComponentCount] = {
    {"BGM", kBgm}, {"音声", kVoice}, {"絵", kPictures}, {"動画", kMovies}, {"その他", kOthers}};

constexpr ComponentArchive kCore[] = {
    {"zv_data.qrl", true}, {"qrl", true},       {"unplace.dat", true}, {"readme.txt", true},
    {"viewer", true},      {"icon.png", false}, {"panic.bmp", false}};

// These are names as installed, so the uninstaller appears as "unplace" although the copy list has
// "unplace.dat"; InstallGame renames it after the copy.
constexpr std::string_view kProgramNames[] = {"qrl",    "unplace",  "readme.txt",
                                              "viewer", "icon.png", "panic.bmp"};

// Wider than the copy tables: "zv_data2.qrl" and "zv_wav3.qrl", for example, are removed if found
// but not copied by this installer.
constexpr std::string_view kSetupArchives[] = {
    "zv_data.qrl", "zv_data2.qrl", "zv_gra.qrl",  "zv_bgm.qrl",  "zv_banm.qrl", "zv_gdt.qrl",
    "zv_gjp.qrl",  "zv_gra2.qrl",  "zv_gra3.qrl", "zv_se0.qrl",  "zv_se1.qrl",  "zv_se2.qrl",
    "zv_wav1.qrl", "zv_wav2.qrl",  "zv_wav3.qrl", "zv_wav4.qrl", "zv_ogg1.qrl", "zv_ogg2.qrl",
    "zv_ogg3.qrl", "zv_anim.qrl",  "ed.mpg"};
// The same names as kSetupArchives plus "zv_gdt2.qrl".
constexpr std::string_view kUnplaceArchives[] = {
    "zv_data.qrl", "zv_data2.qrl", "zv_gra.qrl",  "zv_bgm.qrl",  "zv_banm.qrl", "zv_gdt.qrl",
    "zv_gdt2.qrl", "zv_gjp.qrl",   "zv_gra2.qrl", "zv_gra3.qrl", "zv_se0.qrl",  "zv_se1.qrl",
    "zv_se2.qrl",  "zv_wav1.qrl",  "zv_wav2.qrl", "zv_wav3.qrl", "zv_wav4.qrl", "zv_ogg1.qrl",
    "zv_ogg2.qrl", "zv_ogg3.qrl",  "zv_anim.qrl", "ed.mpg"};

constexpr std::string_view kSaveNames[] = {"save0.dat", "kaiso.dat"};
constexpr std::string_view kLibraryNames[] = {"ogg.dll", "vorbis.dll", "vorbisfile.dll"};

}  // namespace

std::span<const ComponentGroup> ComponentArchives() {
  return kGroups;
}
std::span<const ComponentArchive> CoreFiles() {
  return kCore;
}
std::span<const std::string_view> RemovalProgramNames() {
  return kProgramNames;
}
std::span<const std::string_view> RemovalArchiveNames(bool unplace) {
  if (unplace) return kUnplaceArchives;
  return kSetupArchives;
}
std::span<const std::string_view> RemovalSaveNames() {
  return kSaveNames;
}
std::span<const std::string_view> RemovalLibraryNames() {
  return kLibraryNames;
}

}  // namespace qrl
