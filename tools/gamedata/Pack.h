#pragma once
// Packing authored files into an archive, as "qrltool pack" does:
// - the entry name is the file's base name without its extension (UTF-8 file names become
//   CP932 entry names; the engine finds names in any letter case);
// - script layout: a ".txt" file is UTF-8 script text, stored as CP932 negated lines;
// - resource layout: a ".png" file is encoded in the engine's picture format;
// - every other file (".jpg" among them) is stored as it is;
// - an entry of a picture archive must be a picture the engine reads from that archive.
#include <functional>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "tools/gamedata/ArchiveWriter.h"

namespace qrl::gamedata {

// Which pictures the engine reads from the archive at `archive`, for messages.
std::string PictureRuleOf(const std::string& archive);
// Decodes an entry of `archive` as the engine does for that archive. Throws, naming the entry
// as `what`, when the engine would draw nothing of it.
Bitmap DecodeAsEngine(const std::string& archive, const Bytes& entry, const std::string& what);

// The entry name of a file path. Throws when it has no CP932 form.
std::string EntryNameOf(const std::string& path);
// The bytes stored for a file; `beforeRead` as for ReadFile.
Bytes EntryDataOf(const std::string& path, IndexLayout layout,
                  const std::function<void()>& beforeRead = nullptr);

// Packs the files into the archive `out`, in the order given. Each entry is written as soon as
// it is made, so memory holds one entry at a time whatever the archive's size. Throws on an
// unreadable or unencodable file, a name that does not fit, two files of one entry name, an
// entry the engine could not load (a script larger than its script buffer, a picture not in the
// one format of its archive), a file that changed while it was read, or a failed write; the
// file that was at `out` then stays as it was. `beforeRead` runs with each file's path as
// ReadFile's does.
void PackFiles(const std::string& out, const std::vector<std::string>& paths, IndexLayout layout,
               int nameWidth = 0,
               const std::function<void(const std::string&)>& beforeRead = nullptr);

}  // namespace qrl::gamedata
