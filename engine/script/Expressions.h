#pragma once
// Expressions, assignments and conditions of the script, and the argument splitter.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/script/FixedStr.h"

namespace qrl {

class Engine;

class Expressions {
 public:
  explicit Expressions(Engine& engine) : engine_(engine) {}

  static constexpr int kArgTokens = 32;
  static constexpr int kNotANumber = -99999;
  std::array<FixedStr<31>, kArgTokens> ArgTokens;
  std::array<int32_t, kArgTokens> ArgValues{};

  int SplitArguments(std::string_view text);
  int32_t EvaluateExpression(std::string_view text);
  void ExecuteAssignments(std::string_view text);
  [[nodiscard]] bool EvaluateCondition(std::string_view text);

 private:
  Engine& engine_;
};

// Upper-cases a-z (not inside double-byte characters) and turns tabs into blanks.
std::string UpperCaseLine(std::string_view source);
// Upper-cased, without blanks, tabs and full-width blanks.
std::string NormalizeStatement(std::string_view text);
// Offset of the first of NUL ! & , < = > | from the second byte on (at most 99 bytes); 0 if none.
int ScanComparison(std::string_view text);
// 0 a+b, 1 a-b, 2 a*b, 3 a/b, 4 a mod b, 5 and, 6 or, 7 xor; x/0, x%0 and others give 0.
int32_t ApplyOperator(int32_t a, int32_t b, int op);

}  // namespace qrl
