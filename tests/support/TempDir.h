#pragma once
// A fresh folder for one test, removed with everything in it afterwards.
#include <string>

namespace qrl::test {

class TempDir {
 public:
  // The test folder (QRL_TEST_TMP, in the build folder) keeps what a test leaves beside the
  // build; the system's temporary folder is the one other users can reach wherever the
  // checkout lies.
  enum class Under { TestFolder, SystemTemp };

  explicit TempDir(Under under = Under::TestFolder);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace qrl::test
