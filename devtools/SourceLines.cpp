#include "devtools/SourceLines.h"

#include <algorithm>
#include <utility>

#include "devtools/ScriptEditor.h"
#include "platform/TextCodec.h"

namespace qrl {

int Utf16Length(std::string_view utf8) {
  int units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++units;  // a character begins
    if (byte >= 0xF0) ++units;           // beyond the first plane: two units
  }
  return units;
}

void SourceLines::Load(std::vector<std::string> loaded) {
  loaded_ = std::move(loaded);
  loadedShown_.clear();
  lines_.clear();
  removed_.clear();
  lost_ = false;
  for (size_t i = 0; i < loaded_.size(); ++i) {
    loadedShown_.push_back(Cp932ToUtf8(loaded_[i]));
    lines_.push_back({static_cast<int>(i), Utf16Length(loadedShown_.back())});
  }
  lines_.push_back({});
}

int SourceLines::TakeRemoved(const std::string& text) {
  for (auto edit = removed_.rbegin(); edit != removed_.rend(); ++edit) {
    for (auto origin = edit->begin(); origin != edit->end(); ++origin) {
      if (loadedShown_[static_cast<size_t>(*origin)] != text) continue;
      const int found = *origin;
      edit->erase(origin);
      return found;
    }
  }
  return -1;
}

// The edit touches lines a..b as they were and leaves lines a..a+k. The first of these begins
// with what was before the edit in line a, and the last ends with what was after it in line b,
// so they are those lines, edited. Only where that part is empty does the line belong to the
// other end: deleting line a whole from its start leaves line b; putting lines in before line
// a moves line a down.
void SourceLines::Replace(int line, int column, int removed, const std::vector<std::string>& made) {
  const auto count = static_cast<int>(lines_.size());
  if (lost_ || made.empty() || line < 0 || line >= count || column < 0 || removed < 0 ||
      column > lines_[static_cast<size_t>(line)].length) {
    lost_ = true;
    return;
  }
  const int a = line;
  int b = line, rest = column + removed;
  while (rest > lines_[static_cast<size_t>(b)].length) {
    rest -= lines_[static_cast<size_t>(b)].length + 1;
    if (++b >= count) {
      lost_ = true;
      return;
    }
  }
  const size_t k = made.size() - 1;
  std::vector<Line> now(k + 1);
  for (size_t i = 0; i <= k; ++i) now[i].length = Utf16Length(made[i]);
  const int suffix = lines_[static_cast<size_t>(b)].length - rest;
  const int firstInserted = now[0].length - column - (k == 0 ? suffix : 0);
  if (firstInserted < 0 || now[k].length < suffix) {
    lost_ = true;
    return;
  }
  const bool prefixEmpty = column == 0;

  std::vector<bool> taken(static_cast<size_t>(b - a + 1), false);
  const auto inherit = [&](size_t to, int from) {
    now[to].origin = lines_[static_cast<size_t>(from)].origin;
    taken[static_cast<size_t>(from - a)] = true;
  };
  if (k == 0) {
    inherit(0, prefixEmpty && firstInserted == 0 ? b : a);
  } else {
    if (!prefixEmpty) inherit(0, a);
    if (a != b || prefixEmpty) inherit(k, b);
  }
  std::vector<int> out;
  for (int i = a; i <= b; ++i)
    if (!taken[static_cast<size_t>(i - a)] && lines_[static_cast<size_t>(i)].origin >= 0)
      out.push_back(lines_[static_cast<size_t>(i)].origin);
  if (!out.empty()) removed_.push_back(std::move(out));

  // Typing within a line never brings a removed line back; lines put in or split off may.
  for (size_t i = 0; i <= k && k > 0; ++i)
    if (now[i].origin < 0 && !made[i].empty()) now[i].origin = TakeRemoved(made[i]);
  lines_.erase(lines_.begin() + a, lines_.begin() + b + 1);
  lines_.insert(lines_.begin() + a, now.begin(), now.end());
}

std::vector<std::string> SourceLines::Encode(const std::vector<std::string>& shown) const {
  // The text's last line is the empty one after the last line end, unless the author has
  // written on it.
  const bool agree = shown.size() == lines_.size() ||
                     (shown.size() + 1 == lines_.size() && lines_.back().length == 0);
  if (lost_ || !agree) return EncodeShownLines(loaded_, shown);
  std::vector<std::string> out;
  out.reserve(shown.size());
  for (size_t j = 0; j < shown.size(); ++j) {
    const int origin = lines_[j].origin;
    if (origin >= 0 && loadedShown_[static_cast<size_t>(origin)] == shown[j])
      out.push_back(loaded_[static_cast<size_t>(origin)]);
    else
      out.push_back(Utf8ToCp932(shown[j]));
  }
  return out;
}

}  // namespace qrl
