#pragma once
// Starting other programs and opening web pages. A program is always named by its absolute
// path and gets its arguments as a list: no shell and no PATH search, so no text from outside
// can change which program runs or what its arguments are.
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

// True for an address that starts with "http://" or "https://" (any case) and holds no
// control characters or blanks.
[[nodiscard]] bool IsWebUrl(std::string_view url);

class Shell {
 public:
  virtual ~Shell() = default;
  // Starts `program` (absolute path) with `args` in `workFolder` (empty: ours) and does not
  // wait for it. False when it could not be started.
  virtual bool start(const std::string& program, const std::vector<std::string>& args,
                     const std::string& workFolder) = 0;
  // Opens an http or https address with the desktop's handler; anything else is refused.
  virtual bool openUrl(std::string_view url) = 0;
};

class PosixShell final : public Shell {
 public:
  bool start(const std::string& program, const std::vector<std::string>& args,
             const std::string& workFolder) override;
  bool openUrl(std::string_view url) override;
};

}  // namespace qrl
