#pragma once
// The script fixture with scripts by name: "call", "chain", "end" and click maps load them as
// the archives would (main buffer from its start, or the auxiliary buffer).
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/resources/Archives.h"
#include "engine/run/RunState.h"
#include "engine/script/Commands.h"
#include "engine/script/Interpreter.h"
#include "tests/script/ScriptFixture.h"

namespace qrl::test {

// A script of the demo game, as the engine holds it (CP932 lines).
inline std::vector<std::string> DemoScript(const std::string& name) {
  auto path = std::filesystem::path(QRL_SOURCE_DIR) / "demo/scripts" / (name + ".txt");
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(J(line));
  return lines;
}

struct CommandFixture : ScriptFixture {
  std::map<std::string, std::vector<std::string>> scripts;
  std::vector<std::string> loads;  // names asked for, in order

  CommandFixture() {
    s.commands.LoadScriptOverride = [this](std::string_view name, int mode) {
      loads.emplace_back(name);
      auto found = scripts.find(std::string(name));
      if (found == scripts.end()) return false;
      Fill(mode == 1 ? e.archives.ScriptText : e.archives.AuxScriptText, found->second);
      if (mode == 1) {
        e.archives.LoadedScriptName = std::string(name);
        s.interpreter.FetchNextLine = 1;
        e.run.ResumeInterpreter();
        s.vars.S(SysVar::SaveResumePosition) = 0;
      }
      return true;
    };
  }

  static void Fill(TScriptBuffer& b, const std::vector<std::string>& lines) {
    std::fill(b.text.begin(), b.text.end(), '\0');
    uint32_t n = 0;
    for (const std::string& line : lines) {
      std::copy(line.begin(), line.end(), b.text.begin() + n);
      n += static_cast<uint32_t>(line.size()) + 1;
    }
    b.length = n;
    b.position = 0;
  }

  // Runs "main" from its start: the name, the buffer and an empty call stack.
  void Start(const std::vector<std::string>& lines) {
    scripts["main"] = lines;
    Load(lines);
    s.interpreter.ScriptName = "main";
    s.interpreter.CallDepth = 0;
  }

  // The position just after line `n` (from 0) of the main buffer.
  uint32_t After(int n) const {
    const TScriptBuffer& b = e.archives.ScriptText;
    uint32_t p = 0;
    for (int i = 0; i <= n; ++i) p += static_cast<uint32_t>(strlen(b.text.data() + p)) + 1;
    return p;
  }
  uint32_t Position() const { return e.archives.ScriptText.position; }
  // The current line after the next fetch (for checking where a jump went).
  std::string NextLine() const {
    const TScriptBuffer& b = e.archives.ScriptText;
    return b.position < b.length ? std::string(b.text.data() + b.position) : std::string("<end>");
  }
};

}  // namespace qrl::test
