// Expressions, conditions, assignments, argument lists and the flag sets.
#include <climits>

#include "engine/script/Expressions.h"
#include "engine/script/ScreenEffects.h"
#include "tests/script/ScriptFixture.h"

namespace qrl::test {
namespace {

// Feeds script text to the expression evaluator, the condition parser, the assignment statement
// and the argument splitter, and compares each outcome with a table or with the stored variables.
// GoogleTest builds the fixture anew for each test, so the values seeded in the constructor are in
// place whenever a test of this group starts, and the expected numbers lean on them: V005 holds 3
// and V003 holds 77, hence "P005" is 77. The later tests build their own engine and cover the flag
// sets' bounds, the clear percentage and the screen effects.
struct ExpressionTest : ScriptFixture {
  ExpressionTest() {
    s.vars.V(1) = 4;
    s.vars.V(3) = 77;
    s.vars.V(5) = 3;     // P005 reads V003
    s.vars.V(6) = 5000;  // P006 points outside the array
    s.vars.V(7) = -1;
    // The expression table reads this slot as S010, so "S010*2" gives 24.
    s.vars.S(SysVar::SaveResumePosition) = 12;
    s.vars.G(3) = 9;
    s.SetFlagE(5);
    s.SetFlagF(10);
    s.SetFlagT(123);
  }
};

// Operands have fixed widths: one digit after G, three after V and four after T, so "G3+1" gives
// 10 while "V01" gives 0. A dangling operator acts on 0, which leaves "1+" at 1. The bit operators
// work on 12 = 1100 and 10 = 1010: & gives 1000 = 8 and X gives 0110 = 6.
TEST_F(ExpressionTest, EvaluatesLeftToRightWithEveryOperandAndOperator) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"V001+2*3", 18},  // no precedence: (4 + 2) * 3
      {"10-3-2", 5},
      {"-5", -5},
      {"7/2", 3},
      {"-7/2", -3},
      {"7%3", 1},
      {"7/0", 0},
      {"7%0", 0},
      {"12_&10", 8},
      {"12_|3", 15},
      {"12_X10", 6},
      {"5_2", 52},  // "_" before anything else is ignored
      {"S010*2", 24},
      {"P005", 77},
      {"P006", 0},
      {"P007", 0},
      {"G3+1", 10},
      {"E005+E006", 1},
      {"F010", 1},
      {"F011", 0},
      {"T0123", 1},
      {"1+", 1},
      {"", 0},
      // Stop bytes end the expression.
      {"3=4", 3},
      {"2+3]x", 5},
      {"6,1", 6},
      {"1;V001", 1},
      // Bytes it does not know give 0.
      {"V001 ", 0},
      {"v001", 0},
      {"(1)", 0},
      {"V01", 0},
      {"V0x1", 0},
      {"G", 0},
      {"R0", 0},
      {"RX", 0},
      {"Y1", 0},
      {"2147483647+1", INT_MIN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s.expressions.EvaluateExpression(c.text), c.value) << c.text;
  // The full-width blank is not part of the language outside statements.
  EXPECT_EQ(s.expressions.EvaluateExpression(J("1　")), 0);
}

TEST_F(ExpressionTest, RandomOperandTakesTheModulusOfTheRuntimeGenerator) {
  // The copy steps in parallel with the engine's generator, so every R operand must draw exactly
  // one number; an extra draw would put the later expectations out of step.
  Random copy = t.random;
  EXPECT_EQ(s.expressions.EvaluateExpression("R5"), copy.rand() % 5);
  EXPECT_EQ(s.expressions.EvaluateExpression("R100+1"), copy.rand() % 100 + 1);
  // The first character and up to six more digits make the modulus.
  EXPECT_EQ(s.expressions.EvaluateExpression("R12345678"), (copy.rand() % 1234567) * 10 + 8);
}

// The first row is true although (1|0)&0 worked strictly from the left would be false: a true
// value in front of "|" settles the whole condition, so V003 has no say. In the second row V001
// fails, V002 holds, and "&" then needs V003, which is 0.
TEST_F(ExpressionTest, ConditionsChainLeftToRight) {
  struct Case {
    const char* text;
    int v1, v2, v3;
    bool result;
  } cases[] = {
      {"(V001=1|V002=1&V003=1)", 1, 0, 0, true},
      {"(V001=1|V002=1&V003=1)", 0, 1, 0, false},
      {"(V001=1|V002=1&V003=1)", 0, 1, 1, true},
      {"(V001!2)", 1, 0, 0, true},
      {"(V001!=1)", 1, 0, 0, false},
      {"(V001==1)", 1, 0, 0, true},
      {"(V001<2&V002>=0)", 1, 0, 0, true},
      {"(V001<=0)", 1, 0, 0, false},
      {"(v001 = 1)", 1, 0, 0, true},
      {"V001=1", 1, 0, 0, true},
      {"(V001=1) then ignored", 1, 0, 0, true},
      {"(V001=-1)", -1, 0, 0, true},
      // Malformed: no operator, nothing at all, a dangling joiner.
      {"(V001)", 1, 0, 0, false},
      {"()", 0, 0, 0, false},
      {"", 0, 0, 0, false},
      {"(V001=1&)", 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    s.vars.V(1) = c.v1;
    s.vars.V(2) = c.v2;
    s.vars.V(3) = c.v3;
    EXPECT_EQ(s.expressions.EvaluateCondition(c.text), c.result)
        << c.text << " " << c.v1 << c.v2 << c.v3;
  }
  // Exactly 3 sits on the boundary, where ">=" holds and ">" does not, so taking one operator for
  // the other fails here.
  s.vars.S(SysVar::SaveResumePosition) = 3;
  EXPECT_TRUE(s.expressions.EvaluateCondition("(S010>=3)"));
  EXPECT_FALSE(s.expressions.EvaluateCondition("(S010>3)"));
}

TEST_F(ExpressionTest, ConditionStopsAtTheFirstDecisiveValue) {
  s.vars.V(1) = 1;
  // Had the second condition been evaluated, R5 would have moved the engine's generator one draw
  // ahead of this copy.
  Random before = t.random;
  EXPECT_TRUE(s.expressions.EvaluateCondition("(V001=1|R5=1)"));
  EXPECT_EQ(t.random.rand(), before.rand());  // the random operand was never read
}

TEST_F(ExpressionTest, OverlongOperandsEndWithoutReadingPastTheText) {
  // An operand of 300 digits makes the condition false, as do texts made only of joiners or only
  // of comparison signs.
  std::string longOperand = "(" + std::string(300, '1') + "=1)";
  EXPECT_FALSE(s.expressions.EvaluateCondition(longOperand));
  EXPECT_FALSE(s.expressions.EvaluateCondition(std::string(1000, '|')));
  EXPECT_FALSE(s.expressions.EvaluateCondition(std::string(1000, '=')));
}

TEST_F(ExpressionTest, AssignmentsStoreByTargetKind) {
  // V020 and V021 serve as pointers below: P020 writes to index 1500, while P021 points to -3,
  // outside the array, and stores nothing.
  s.vars.V(20) = 1500;
  s.vars.V(21) = -3;
  // Statements run in order, so V002 already sees the new V001 and becomes 5 * 2 = 10.
  s.expressions.ExecuteAssignments("V001=5;V002=V001*2");
  EXPECT_EQ(s.vars.V(1), 5);
  EXPECT_EQ(s.vars.V(2), 10);

  // Small letters and blanks, the full-width one included, are accepted in statements, unlike in a
  // bare expression, where "v001" and "V001 " give 0.
  s.expressions.ExecuteAssignments(J("s005 = 1 +　2 ; g2=7;P020=9;P021=8;T1234=1"));
  EXPECT_EQ(s.vars.S(SysVar::BgmPlaying), 3);
  EXPECT_EQ(s.vars.G(2), 7);
  EXPECT_EQ(s.vars.at(1500), 9);
  EXPECT_EQ(s.vars.V(21), -3);

  // E005 and F010 start out set by the fixture, which lets the checks tell an untouched flag from
  // a cleared one.
  s.expressions.ExecuteAssignments("E005=2;F010=0;F011=1");
  EXPECT_TRUE(s.TestFlagE(5));  // neither 0 nor 1: unchanged
  EXPECT_FALSE(s.TestFlagF(10));
  EXPECT_TRUE(s.TestFlagF(11));
  EXPECT_TRUE(s.TestFlagT(1234));

  // Malformed targets store nothing.
  s.expressions.ExecuteAssignments("V1=5;X001=5;V");
  EXPECT_EQ(s.vars.V(1), 5);
  EXPECT_EQ(s.vars.V(0), 0);
}

// Both "," and ":" separate, and "A:" counts an empty second token. A token keeps its trailing
// blank, yet "0 " still has the value 0; text without a number gets kNotANumber, so it cannot be
// mistaken for a real 0.
TEST_F(ExpressionTest, SplitArgumentsTokensAndValues) {
  EXPECT_EQ(s.expressions.SplitArguments("A, 10,0 ,x"), 4);
  EXPECT_EQ(s.expressions.ArgTokens[0], "A");
  EXPECT_EQ(s.expressions.ArgTokens[2], "0 ");
  EXPECT_EQ(s.expressions.ArgValues[0], Expressions::kNotANumber);
  EXPECT_EQ(s.expressions.ArgValues[1], 10);
  EXPECT_EQ(s.expressions.ArgValues[2], 0);
  EXPECT_EQ(s.expressions.ArgValues[3], Expressions::kNotANumber);
  EXPECT_EQ(s.expressions.SplitArguments("A:"), 2);
  EXPECT_EQ(s.expressions.SplitArguments("-4:+2"), 2);
  EXPECT_EQ(s.expressions.ArgValues[0], -4);
  EXPECT_EQ(s.expressions.SplitArguments(""), 0);

  // Tokens beyond kArgTokens are dropped and the count stops there; a single token is cut to 30
  // characters.
  std::string many;
  for (int i = 0; i < 40; ++i) many += std::to_string(i) + ",";
  EXPECT_EQ(s.expressions.SplitArguments(many), Expressions::kArgTokens);
  EXPECT_EQ(s.expressions.ArgValues[31], 31);
  EXPECT_EQ(s.expressions.SplitArguments(std::string(40, 'z')), 1);
  EXPECT_EQ(s.expressions.ArgTokens[0].size(), 30u);
}

TEST(FlagBitsTest, BitLayoutAndBoundsOfEverySet) {
  TestEngine t;
  ScriptRuntime& s = t.e.script;
  s.SetFlagF(9);
  EXPECT_EQ(s.FlagBitsF.bytes()[1], 0x02);  // bit n is bit n % 8 of byte n / 8
  // The last valid bit must work, while size and -1 must be ignored by Set and read as false by
  // Test.
  auto check = [](auto& bits, int size) {
    bits.Set(size - 1);
    EXPECT_TRUE(bits.Test(size - 1));
    bits.Set(size);
    bits.Set(-1);
    EXPECT_FALSE(bits.Test(size));
    EXPECT_FALSE(bits.Test(-1));
    bits.Clear(size - 1);
    EXPECT_FALSE(bits.Test(size - 1));
  };
  check(s.FlagBitsF, 1024);
  check(s.FlagBitsT, 10000);
  check(s.FlagBitsE, 1024);
  check(s.CgSeenBits, 4000);
  check(s.SceneSeenBits, 2000);
  check(s.ReadMarks, 80001);
  // Storage is larger than the bits need: 4000 bits fill 500 bytes, but 512 are kept. Bit 4000
  // would thus fit in byte 500, so the bounds must come from the bit count and not from the byte
  // count.
  EXPECT_EQ(s.CgSeenBits.bytes().size(), 512u);
  EXPECT_EQ(s.SceneSeenBits.bytes().size(), 256u);
  EXPECT_EQ(s.ReadMarks.bytes().size(), 10240u);
}

}  // namespace
}  // namespace qrl::test

namespace qrl::test {
namespace {

TEST(SpecialEffectTest, ClearPercentageCountsTheFixedFlagRanges) {
  TestEngine t;
  ScriptRuntime& s = t.e.script;
  EXPECT_EQ(s.screenEffects.ClearPercentage(), 0);
  for (int n = 1; n <= 38; ++n) s.SetFlagE(n);
  s.SetFlagE(0);    // outside every range
  s.SetFlagE(999);  // the cleared mark does not count
  // Integer division cuts the share: 3800 / 228 is 16.67, so 16 is expected.
  EXPECT_EQ(s.screenEffects.ClearPercentage(), 38 * 100 / 228);
  // Setting flags outside the ranges as well shows that the result stays at 100.
  for (int n = 0; n < 1024; ++n) s.SetFlagE(n);
  EXPECT_EQ(s.screenEffects.ClearPercentage(), 100);
}

TEST(SpecialEffectTest, WhiteFlashEndsOnTheFormerPicture) {
  TestEngine t;
  t.e.PB.picture().setPixel(5, 5, Bgr{1, 2, 3});
  t.e.script.screenEffects.RunSpecialEffect("0");
  EXPECT_EQ(t.e.PB.picture().pixel(5, 5), (Bgr{1, 2, 3}));
  // Each of the 14 presented frames is matched by one sleep.
  EXPECT_EQ(t.e.PB.presentCount(), 14);
  EXPECT_EQ(t.clock.sleepCalls(), 14);
  // These two calls carry no expectation of their own; they only have to return.
  t.e.script.screenEffects.RunSpecialEffect("");
  t.e.script.screenEffects.RunSpecialEffect("9");
}

}  // namespace
}  // namespace qrl::test
