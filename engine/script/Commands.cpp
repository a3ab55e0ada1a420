// The command table of "@" and "*" lines and the command handlers.
#include <array>
#include <string_view>

#include "engine/script/ScriptRuntime.h"

namespace qrl {

namespace {

// In table order: a line runs the first keyword that opens it, so "exitgame" stands before
// "exit", and "end" also takes "endroll".
constexpr std::array<std::string_view, 70> kCommandTable = {
    "gra ",     "music ",   "cv ",        "go ",     "clrb",     "select",  "clickmap ",
    "switch",   "chain ",   "wait_v_end", "spr ",    "calc ",    "if ",     "ptset ",
    "call ",    "end",      "mode ",      "load",    "gameinit", "grb ",    "win_close",
    "special ", "gameclr",  "partsload ", "movie ",  "mark ",    "bg ",     "fix",
    "sleep ",   "seltree",  "string ",    "direct ", "save",     "break",   "win_open",
    "title ",   "backto",   "map",        "bg_anim", "roll ",    "anim",    "shake",
    "cjmp",     "setname",  "ovr",        "viewer",  "se ",      "seloop ", "seoff",
    "exitgame", "rec",      "tw_set ",    "exit",    "obj_",     "sroll",   "scroll ",
    "kaisou",   "chgprm",   "cgfull",     "effect",  "vend",     "manpu ",  "sprmv ",
    "efxanim ", "wipeset ", "config",     "web ",    "char ",    "fadein",  "fadeout",
};

bool StartsWithNoCase(std::string_view text, std::string_view keyword) {
  if (text.size() < keyword.size()) return false;
  for (size_t i = 0; i < keyword.size(); ++i) {
    char a = text[i], b = keyword[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

int ScriptRuntime::FindCommand(std::string_view text) {
  for (size_t i = 0; i < kCommandTable.size(); ++i)
    if (StartsWithNoCase(text, kCommandTable[i])) return static_cast<int>(i);
  return -1;
}

int ScriptRuntime::ExecuteCommand(int, char*) {
  return 0;
}  // not built yet

}  // namespace qrl
