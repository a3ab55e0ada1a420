#pragma once
// Archives in either index layout: the index at the start, the entries' data after it, in the
// entries' order.
#include <functional>
#include <string>
#include <vector>

#include "engine/resources/Archives.h"
#include "tools/gamedata/GameData.h"

namespace qrl::gamedata {

struct ArchiveEntry {
  std::string name;  // CP932; the engine finds it in any letter case
  Bytes data;
};

// The name width a resource archive needs for these names: the longest name and its NUL,
// at least 32.
int FitNameWidth(const std::vector<std::string>& names);

// The index of an archive whose entries' data follow it in order, with these sizes.
// `nameWidth` is used by the resource layout only; 0 picks FitNameWidth. Throws when a name
// does not fit its field (56 bytes with the NUL in the script layout) or the archive would
// pass 4 GiB.
Bytes WriteArchiveIndex(IndexLayout layout, const std::vector<std::string>& names,
                        const std::vector<uint64_t>& sizes, int nameWidth = 0);

// Builds a whole archive in memory: WriteArchiveIndex followed by the entries' data.
Bytes WriteArchive(IndexLayout layout, const std::vector<ArchiveEntry>& entries, int nameWidth = 0);

// The message of a failed write: the path and the system's reason.
std::string CannotWrite(const std::string& path, int error);
// Throws unless a name fits a name field of `width` bytes with its NUL.
void CheckNameFits(const std::string& name, size_t width);
// The width of the name field of an index of these names: 56 in the script layout, `nameWidth`
// (0 picks FitNameWidth) in the resource layout.
size_t NameFieldWidth(IndexLayout layout, const std::vector<std::string>& names, int nameWidth);

// Throws when something other than a file stands at an output path (a device, a FIFO, a
// socket): the atomic write would put a file in its place, /dev/null's among them.
void CheckOutput(const std::string& path);
// Writes bytes to a file (atomically); throws on failure.
void WriteFile(const std::string& path, const Bytes& bytes);
// Reads a whole file; throws on failure, and when the file changed while it was read (its size
// or its modification or change time differ afterwards, or it ended early), so a file being
// written is never taken torn. `beforeRead` runs once the file is open and looked at, before
// its bytes are read: a seam for tests that change the file then.
Bytes ReadFile(const std::string& path, const std::function<void()>& beforeRead = nullptr);

}  // namespace qrl::gamedata
