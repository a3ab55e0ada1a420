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

// 30 MB plus every archive of each chosen group, found in `sourceFolder` without regard to
// case. A missing archive counts 0.
int64_t RequiredSpaceMB(const std::string& sourceFolder, const ComponentChoice& groups);

// Free space for `target`, measured on its nearest existing folder; -1 when the target is
// not an absolute path or nothing along it exists.
int64_t FreeSpaceMB(const std::string& target);

}  // namespace qrl
