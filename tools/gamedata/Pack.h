#pragma once
// Packing authored files into an archive, as "qrltool pack" does:
// - the entry name is the file's base name without its extension (UTF-8 file names become
//   CP932 entry names; the engine finds names in any letter case);
// - script layout: a ".txt" file is UTF-8 script text, stored as CP932 negated lines;
// - resource layout: a ".png" file is encoded in the engine's picture format;
// - every other file (".jpg" among them) is stored as it is.
#include <string>
#include <vector>

#include "tools/gamedata/ArchiveWriter.h"

namespace qrl::gamedata {

// The entry name of a file path. Throws when it has no CP932 form.
std::string EntryNameOf(const std::string& path);
ArchiveEntry EntryFromFile(const std::string& path, IndexLayout layout);

// Builds the archive of the files, in the order given. Throws on an unreadable or unencodable
// file, a name that does not fit, or two files of the same entry name.
Bytes PackFiles(const std::vector<std::string>& paths, IndexLayout layout, int nameWidth = 0);

}  // namespace qrl::gamedata
