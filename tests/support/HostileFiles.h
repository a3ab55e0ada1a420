#pragma once
// Entries that are not regular files, planted under the name of a file that a program reads,
// and a guard that ends a test which would otherwise wait on one of them for good.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qrl::test {

enum class Hostile { Fifo, Folder, Device, Link };
inline constexpr Hostile kHostileKinds[] = {Hostile::Fifo, Hostile::Folder, Hostile::Device,
                                            Hostile::Link};
std::string_view KindName(Hostile kind);

class HostileFiles {
 public:
  // Link targets are made in `elsewhere`, a folder outside what the program reads.
  explicit HostileFiles(std::string elsewhere) : elsewhere_(std::move(elsewhere)) {}

  // Makes `path` (and the folders above it) such an entry: a FIFO, an empty folder, a link to
  // the device /dev/zero, or a link to a FIFO in `elsewhere`.
  void Plant(Hostile kind, const std::string& path);

  // Runs `run`; false when it was still waiting after a while on a planted FIFO (a writer
  // then lets it go, so the test ends with a failure rather than never).
  [[nodiscard]] bool RunsWithoutWaiting(const std::function<void()>& run) const;

 private:
  std::string elsewhere_;
  std::vector<std::string> fifos_;
};

}  // namespace qrl::test
