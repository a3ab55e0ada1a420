#pragma once
// Mounted file systems, read from the kernel's mount table in mount order. They stand in for
// drive letters: the install disc is a mounted iso9660 or udf file system.
#include <string>
#include <vector>

namespace qrl {

struct Mount {
  std::string device, folder, type;
};

class Mounts {
 public:
  explicit Mounts(std::string table = "/proc/self/mounts") : table_(std::move(table)) {}

  // Every entry of the table; names escaped by the kernel ("\040") are decoded.
  std::vector<Mount> all() const;
  // Folders of mounted discs (iso9660, udf), in mount order; injected folders come first.
  std::vector<std::string> discFolders() const;

  // Treats `folder` as a mounted disc (tests, or a disc copied to a folder).
  void injectDisc(std::string folder) { injected_.push_back(std::move(folder)); }

 private:
  std::string table_;
  std::vector<std::string> injected_;
};

}  // namespace qrl
