#pragma once
// Which loaded line each line of the editor's text came from, kept through every edit. Lines
// can look alike and still differ: bytes that do not decode all show as "?", and CP932 has
// some characters twice. A line keeps its own bytes on saving as long as it still reads as it
// was loaded, wherever the author's edits have moved it.
#include <cstddef>
#include <string>
#include <vector>

namespace qrl {

class SourceLines {
 public:
  // The text as loaded: the CP932 lines, each shown followed by a line end, so the text ends
  // in one more, empty line.
  void Load(std::vector<std::string> loaded);

  // An edit of the text: from `column` of `line` on, `removed` units (a line end is one) were
  // replaced by text with as many line ends as `made` has lines after the first; `made` are
  // the lines from `line` on as they are now (UTF-8). Columns and lengths count UTF-16 units,
  // as the text widget does.
  void Replace(int line, int column, int removed, const std::vector<std::string>& made);
  // Called when the text widget no longer agrees with the lines (an edit it reported oddly):
  // from then on lines are matched by their text alone.
  void Lose() { lost_ = true; }

  [[nodiscard]] bool Lost() const { return lost_; }
  [[nodiscard]] size_t size() const { return lines_.size(); }
  [[nodiscard]] int Length(size_t line) const { return lines_[line].length; }

  // CP932 for the shown lines (UTF-8, without the final empty line): a line that reads as the
  // loaded line it came from gets that line's bytes, any other is encoded from its text.
  std::vector<std::string> Encode(const std::vector<std::string>& shown) const;

 private:
  struct Line {
    int origin = -1;  // the loaded line it came from; -1 for one the author made
    int length = 0;
  };
  // A line that an edit split or put in is one put back, perhaps (an undo, a paste of what
  // was cut): the lines the edits took out are searched for one that reads like it, latest
  // edit first.
  int TakeRemoved(const std::string& text);

  std::vector<std::string> loaded_;
  std::vector<std::string> loadedShown_;   // the same lines as shown (UTF-8)
  std::vector<Line> lines_;                // the lines as they are now
  std::vector<std::vector<int>> removed_;  // origins taken out, one list per edit
  bool lost_ = false;
};

// The length in UTF-16 units of UTF-8 text.
int Utf16Length(std::string_view utf8);

}  // namespace qrl
