#pragma once
// The space figures of the setup window, in MB (64-bit throughout).
#include <array>
#include <cstdint>
#include <string>

#include "install/common/InstallFiles.h"

namespace qrl {

using ComponentChoice = std::array<bool, kComponentCount>;

// Size of a source file; -1 when it cannot be opened.
int64_t GetSourceFileSize(const std::string& path);

// Every file the install copies from `sourceFolder` (found without regard to case): the
// archives of each chosen group and the core files, the programs among them. A missing file
// counts 0. Rounded up to whole MB.
int64_t RequiredSpaceMB(const std::string& sourceFolder, const ComponentChoice& groups);

// Free space for `target`, measured on its nearest existing folder; -1 when the target is
// not an absolute path or nothing along it exists.
int64_t FreeSpaceMB(const std::string& target);

}  // namespace qrl
