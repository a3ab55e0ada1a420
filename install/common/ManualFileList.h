#pragma once
// "manual/filelist.txt": the manual's files and folders, one path a line relative to the
// installation's "manual" folder. The list comes from the disc, so it is outside input: an
// entry that would leave the manual folder is skipped.
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

inline constexpr std::string_view kManualFolder = "manual";
inline constexpr std::string_view kManualFileList = "manual/filelist.txt";

// The usable entries in file order, as "/"-separated relative paths. Lines may be CP932 or
// UTF-8 and use "\" or "/"; absolute entries, ".." parts and control characters are dropped.
std::vector<std::string> ParseManualFileList(std::string_view text);

// Reads the list from `listFolder` and, from the last entry to the first, deletes each file
// entry (one with a "." anywhere) or removes each folder entry (when empty) under
// `installFolder`/manual, then removes that folder when empty. Nothing is followed out of the
// manual folder through links. A missing list does nothing.
void ApplyManualFileList(const std::string& listFolder, const std::string& installFolder);

}  // namespace qrl
