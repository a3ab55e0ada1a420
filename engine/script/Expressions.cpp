// The script language's expressions, assignments, conditions and argument lists.
// Malformed input evaluates to 0 or changes nothing; nothing is reported.
#include "engine/script/Expressions.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/script/TextScan.h"
#include "platform/TextCodec.h"

namespace qrl {

namespace {

// The byte at i, or NUL past the end.
char At(std::string_view text, size_t i) {
  return i < text.size() ? text[i] : '\0';
}

// Exactly `count` decimal digits at `pos`, or nothing.
std::optional<int> FixedDigits(std::string_view text, size_t pos, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i) {
    char c = At(text, pos + i);
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The end of the text counts as a stop byte too, because At gives NUL there. A ")" is not in the
// list, so EvaluateCondition has to cut it off before it evaluates anything.
bool IsStopByte(char c) {
  switch (c) {
    case '\0':
    case '=':
    case '<':
    case '>':
    case ';':
    case '!':
    case '&':
    case '|':
    case ']':
    case ',':
      return true;
    default:
      return false;
  }
}

// Wrapping arithmetic, as 32-bit registers do.
int32_t Wrap(int64_t v) {
  // Keeps the low 32 bits, so 2147483647 + 1 becomes -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

// A decimal reading with an optional sign, as atoi does (0 when there is no number).
int32_t LeadingNumber(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (At(text, i) == '+' || At(text, i) == '-') negative = text[i++] == '-';
  int64_t value = 0;
  while (IsDigit(At(text, i))) {
    value = value * 10 + (text[i++] - '0');
    // Clamping in every round keeps the next multiplication by ten inside 64 bits, however many
    // digits follow.
    if (value > INT32_MAX) value = INT32_MAX;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

// The operands are widened to 64 bits first, so no step overflows before Wrap cuts the result.
// That also covers -2147483648 / -1, which wraps back to -2147483648, and the same pair under "%",
// which gives 0.
int32_t ApplyOperator(int32_t a, int32_t b, int op) {
  switch (op) {
    case 0:
      return Wrap(int64_t{a} + b);
    case 1:
      return Wrap(int64_t{a} - b);
    case 2:
      return Wrap(int64_t{a} * b);
    case 3:
      return b == 0 ? 0 : Wrap(int64_t{a} / b);
    case 4:
      return b == 0 ? 0 : static_cast<int32_t>(int64_t{a} % b);
    case 5:
      return a & b;
    case 6:
      return a | b;
    case 7:
      return a ^ b;
    default:
      return 0;
  }
}

std::string UpperCaseLine(std::string_view source) {
  std::string out = UpperCp932(source);
  // A CP932 trail byte is 0x40 or above, so this bytewise pass cannot hit half of a double-byte
  // character.
  for (char& c : out)
    if (c == '\t') c = ' ';
  return out;
}

std::string NormalizeStatement(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size() && text[i] != '\0';) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c) && i + 1 < text.size()) {
      // The pair 0x81 0x40 is the full-width blank. Other pairs are copied whole, since a trail
      // byte may lie in the a-z range and must not be upper-cased.
      if (!(c == 0x81 && static_cast<unsigned char>(text[i + 1]) == 0x40)) out.append(text, i, 2);
      i += 2;
      continue;
    }
    if (c != ' ' && c != '\t') out += UpperAscii(text[i]);
    ++i;
  }
  return out;
}

// The scan starts at the second byte, so a delimiter in first place is stepped over. For "V001=5"
// the result is 4, the place of the "=".
int ScanComparison(std::string_view text) {
  if (At(text, 0) == '\0') return 0;
  for (int i = 1; i < 100; ++i) {
    switch (At(text, i)) {
      case '\0':
      case '!':
      case '&':
      case ',':
      case '<':
      case '=':
      case '>':
      case '|':
        return i;
      default:
        break;
    }
  }
  return 0;
}

// Works strictly from left to right without precedence: "2+3*4" gives 20, not 14. Each operator is
// held in `pending` until its right operand is complete. The first one is an addition to 0, which
// is also why "-5" works: it is read as 0 + 0 - 5.
int32_t Expressions::EvaluateExpression(std::string_view text) {
  int32_t accumulator = 0;
  uint32_t operand = 0;
  int pending = 0;
  auto apply = [&](int next) {
    accumulator = ApplyOperator(accumulator, static_cast<int32_t>(operand), pending);
    operand = 0;
    pending = next;
  };
  size_t i = 0;
  for (;;) {
    char c = At(text, i);
    if (IsStopByte(c)) break;
    if (IsDigit(c)) {
      // Unsigned arithmetic lets an overlong number wrap instead of overflowing a signed integer.
      operand = operand * 10 + static_cast<uint32_t>(c - '0');
      ++i;
      continue;
    }
    int op = -1;
    switch (c) {
      case '+':
        op = 0;
        break;
      case '-':
        op = 1;
        break;
      case '*':
        op = 2;
        break;
      case '/':
        op = 3;
        break;
      case '%':
        op = 4;
        break;
      default:
        break;
    }
    if (op >= 0) {
      apply(op);
      ++i;
      continue;
    }
    // The bitwise operators are written "_&", "_|" and "_X", because a bare "&" or "|" ends the
    // expression. An underscore before anything else is skipped.
    if (c == '_') {
      char next = At(text, i + 1);
      int two = next == '&' ? 5 : next == '|' ? 6 : next == 'X' ? 7 : -1;
      if (two >= 0) {
        apply(two);
        i += 2;
      } else {
        ++i;
      }
      continue;
    }
    // Operands: an upper-case letter and a fixed number of digits.
    std::optional<int> n;
    int32_t value = 0;
    switch (c) {
      case 'V':
        if ((n = FixedDigits(text, i + 1, 3))) value = engine_.script.vars.V(*n);
        i += 4;
        break;
      case 'S':
        if ((n = FixedDigits(text, i + 1, 3))) value = engine_.script.vars.S(*n);
        i += 4;
        break;
      case 'P':
        if ((n = FixedDigits(text, i + 1, 3))) value = engine_.script.vars.ReadIndirect(*n);
        i += 4;
        break;
      case 'G':
        if ((n = FixedDigits(text, i + 1, 1))) value = engine_.script.vars.G(*n);
        i += 2;
        break;
      case 'E':
        if ((n = FixedDigits(text, i + 1, 3))) value = engine_.script.TestFlagE(*n) ? 1 : 0;
        i += 4;
        break;
      case 'F':
        if ((n = FixedDigits(text, i + 1, 3))) value = engine_.script.TestFlagF(*n) ? 1 : 0;
        i += 4;
        break;
      case 'T':
        if ((n = FixedDigits(text, i + 1, 4))) value = engine_.script.TestFlagT(*n) ? 1 : 0;
        i += 5;
        break;
      case 'R': {
        // The first character and up to 6 more digits give the modulus.
        if (!IsDigit(At(text, i + 1))) return 0;
        int m = 0;
        size_t j = i + 1;
        // At most seven digits are read, so the modulus stays within an int. "R6" takes a random
        // number modulo 6.
        for (int k = 0; k < 7 && IsDigit(At(text, j)); ++k, ++j) m = m * 10 + (text[j] - '0');
        if (m == 0) return 0;
        // Marks the operand as read, so that the check after the switch lets it through.
        n = m;
        value = engine_.platform.random.rand() % m;
        i = j;
        break;
      }
      default:
        // A blank, a lower-case letter, a bracket, a full-width character: not an expression.
        return 0;
    }
    // One operand with too few digits voids the whole expression: "V12+1" gives 0, not 1.
    if (!n) return 0;
    operand = static_cast<uint32_t>(value);
  }
  // Folds in the last operand, which no operator followed.
  apply(0);
  return accumulator;
}

// Runs the statements between semicolons in order, so a later one sees the values stored by an
// earlier one. Normalizing first removes the blanks, which is what allows the target and the value
// to be found at fixed offsets.
void Expressions::ExecuteAssignments(std::string_view input) {
  std::string text = NormalizeStatement(input);
  std::string_view rest(text);
  for (;;) {
    char kind = At(rest, 0);
    int digits = kind == 'T' ? 4 : kind == 'G' ? 1 : 3;
    std::optional<int> n = FixedDigits(rest, 1, digits);
    // The byte after the digits is the "=", skipped without a test.
    size_t valueAt = static_cast<size_t>(digits) + 2;
    // For "T0012=1" the value starts at offset 6. An empty value counts as 0, so "V001=" clears
    // V001.
    int32_t value = EvaluateExpression(valueAt < rest.size() ? rest.substr(valueAt) : "");
    if (n) {
      switch (kind) {
        case 'V':
          engine_.script.vars.V(*n) = value;
          break;
        case 'S':
          engine_.script.vars.S(*n) = value;
          // The update comes after the store, so it runs with the new value in place.
          if (*n == 0 || *n == 28) engine_.run.UpdateMenuState();
          break;
        case 'G':
          engine_.script.vars.G(*n) = value;
          break;
        case 'P':
          engine_.script.vars.StoreIndirect(*n, value);
          break;
        case 'E':
        case 'F':
        case 'T': {
          // A flag takes only 0 or 1; another value leaves it as it was.
          if (value != 0 && value != 1) break;
          auto set = [&](auto& bits) { value == 1 ? bits.Set(*n) : bits.Clear(*n); };
          if (kind == 'E') set(engine_.script.FlagBitsE);
          if (kind == 'F') set(engine_.script.FlagBitsF);
          if (kind == 'T') set(engine_.script.FlagBitsT);
          break;
        }
        default:
          break;
      }
    }
    size_t semicolon = rest.find(';');
    if (semicolon == std::string_view::npos) return;
    rest.remove_prefix(semicolon + 1);
  }
}

// Evaluates comparisons joined by "&" and "|" from left to right, with no precedence and no nested
// brackets. It stops as soon as a false result meets "&" or a true one meets "|", so "1=2&1=1|1=1"
// is false although its last part holds.
bool Expressions::EvaluateCondition(std::string_view input) {
  input = input.substr(0, input.find('\0'));
  if (!input.empty() && input[0] == '(') input.remove_prefix(1);
  // What follows the first ")" is ignored, so a caller may pass a line that goes on after the
  // condition.
  input = input.substr(0, input.find(')'));
  std::string copy;
  for (char c : input) {
    if (copy.size() >= 400) break;
    if (c == ' ') continue;
    copy += UpperAscii(c);  // byte by byte, as conditions are read
  }
  std::string_view text(copy);
  // The position can run past the end, where substr would throw.
  auto from = [&](size_t p) { return p < text.size() ? text.substr(p) : std::string_view(); };

  bool result = false;
  size_t p = 0;
  for (;;) {
    int32_t left = EvaluateExpression(from(p));
    // In "V001>=5" this moves to offset 4, the ">". The "=" after it sets `twoByte`, and the right
    // side is read from offset 6.
    p += static_cast<size_t>(ScanComparison(from(p)));
    char op = At(text, p);
    // A comparison without an operator is malformed: false.
    if (op == '\0') return false;
    bool twoByte = At(text, p + 1) == '=';
    if (twoByte) ++p;
    ++p;
    int32_t right = EvaluateExpression(from(p));
    p += static_cast<size_t>(ScanComparison(from(p)));
    switch (op) {
      case '=':
        result = left == right;
        break;
      case '!':
        result = left != right;
        break;
      case '<':
        result = twoByte ? left <= right : left < right;
        break;
      case '>':
        result = twoByte ? left >= right : left > right;
        break;
      default:
        break;
    }
    char end = At(text, p);
    if (end == '\0') return result;
    if (end == '&' && !result) return false;
    if (end == '|' && result) return true;
    ++p;  // every round moves past at least two bytes, so the chain always ends
  }
}

// Fills ArgTokens and ArgValues and returns the number of positions, empty ones included. "3,
// abc:-7" returns 3 with the values 3, kNotANumber and -7; "a,,b" also returns 3, with an empty
// middle token. Earlier results are wiped on each call, so callers must use them before splitting
// again.
int Expressions::SplitArguments(std::string_view text) {
  for (auto& token : ArgTokens) token.clear();
  ArgValues.fill(kNotANumber);
  text = text.substr(0, text.find('\0'));
  if (text.empty()) return 0;
  int k = 0;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == ',' || c == ':') {
      if (k + 1 >= kArgTokens) break;  // more tokens than the table holds are dropped
      ++k;
      ++i;
      continue;
    }
    // Only blanks before a token are dropped; those inside or after it stay.
    if (c == ' ') {
      ++i;
      continue;
    }
    size_t end = text.find_first_of(",:", i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view token = text.substr(i, end - i);
    ArgTokens[k] = token.substr(0, 30);
    int32_t value = LeadingNumber(token);
    // LeadingNumber gives 0 for plain text as well, so a zero is stored only when the token starts
    // with "0".
    if (value != 0 || token[0] == '0') ArgValues[k] = value;
    i = end;
  }
  return k + 1;
}

}  // namespace qrl
