#include "reader/expr.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/diagnostics.h"
#include "reader/line_reader.h"
#include "reader/tokenizer.h"
#include "testing/memory_run.h"

namespace iodef {
namespace {

using testing::MemoryRun;

constexpr const char* kEol = "<eol>";

struct Case {
  std::string expr;
  uint32_t value;
  std::string next;  // the caller's next token after the expression, or kEol
};

class Evaluator : public ::testing::Test {
 protected:
  // Evaluates the first logical line of `text` the way the parsers call the
  // evaluator: the first token is read, then handed over.
  Case eval(const std::string& text) {
    m.feed(text);
    read_line(m.run());
    std::string_view tok = next_token(m.run());
    uint32_t v = eval_expr(m.run(), tok);
    std::string_view after = next_token(m.run());
    return {text, v, m->tok.end_of_line ? kEol : std::string(after)};
  }

  void check(const Case& c) {
    Case got = eval(c.expr);
    EXPECT_EQ(got.value, c.value) << c.expr;
    EXPECT_EQ(got.next, c.next) << c.expr;
  }

  // An address definition that the parser has kept.
  void keep_address(std::string_view name, uint32_t address) {
    AddressRecord& r = m->tables.cur_address();
    r.name = m->tables.intern(name);
    r.address = address;
    advance_index_d(m.run());
  }

  MemoryRun m;
};

TEST_F(Evaluator, PrecedenceAndAssociativity) {
  for (const Case& c : std::initializer_list<Case>{
           {"1+2*3", 7, kEol},
           {"(1+2)*3", 9, kEol},
           {"8-2-1", 5, kEol},
           {"16/4/2", 2, kEol},
           {"2*3/4", 1, kEol},
           {"1|2&3", 3, kEol},
           {"6&3|8", 10, kEol},
           {"1+2&3", 3, kEol},
           {"12&10|1+4", 13, kEol},
           {"-2*3", 0xFFFFFFFA, kEol},
           {"-(1+2)", 0xFFFFFFFD, kEol},
           {"(((7)))", 7, kEol},
       }) {
    check(c);
  }
}

TEST_F(Evaluator, WrapsAroundIn32Bits) {
  for (const Case& c : std::initializer_list<Case>{
           {"-1", 0xFFFFFFFF, kEol},
           {"0-1", 0xFFFFFFFF, kEol},
           {"1-2-3", 0xFFFFFFFC, kEol},
           {"-8/2", 0x7FFFFFFC, kEol},
           {"4294967295+1", 0, kEol},
           {"65536*65536", 0, kEol},
           {"4294967296", 0, kEol},
           {"99999999999", 1215752191, kEol},
       }) {
    check(c);
  }
}

TEST_F(Evaluator, Numbers) {
  for (const Case& c : std::initializer_list<Case>{
           {"0x10", 16, kEol},
           {"0X1f", 31, kEol},
           {"0xFFFF1000", 0xFFFF1000, kEol},
           {"0x123456789", 0x23456789, kEol},
           {"0x1UL", 1, kEol},
           {"0x1g2", 1, kEol},
           {"0x", 0, kEol},
           {"0xZ", 0, kEol},
           {"0X", 0, kEol},
           {"12", 12, kEol},
           {"007", 7, kEol},
           {"B7", 7, kEol},
           {"12a3", 3, kEol},
           {"1U", 0, kEol},
           {"IEN0", 0, kEol},  // not defined: its trailing digits
           {"~1", 1, kEol},    // '~' and '!' are word characters
           {"!12", 12, kEol},
       }) {
    check(c);
  }
}

TEST_F(Evaluator, LeavesTheTokenAfterTheExpression) {
  for (const Case& c : std::initializer_list<Case>{
           {"4]", 4, "]"},
           {"0xFFFF1000)", 0xFFFF1000, ")"},
           {"1 2", 1, "2"},
           {"2*3", 6, kEol},
           {"1+2:3", 3, ":"},
           {"3 <", 3, "<"},
           {"+1", 0, "1"},   // the "+" is read as an operand
           {"--1", 0, "1"},  // unary minus of the operand "-"
           {")", 0, kEol},
           {"2*)+1", 1, kEol},  // a stray ")" as an operand is 0
       }) {
    check(c);
  }
}

TEST_F(Evaluator, MissingPartsTakeFixedValues) {
  for (const Case& c : std::initializer_list<Case>{
           // A missing operand is 0.
           {"1+", 1, kEol},
           {"2*", 0, kEol},
           {"5|", 5, kEol},
           {"-", 0, kEol},
           {"(", 0, kEol},
           {"3-(", 3, kEol},
           // A "(" without its ")" takes the inner value; the token found in
           // place of the ")" is consumed.
           {"(1+2", 3, kEol},
           {"((1)", 1, kEol},
           {"(1+2 5", 3, kEol},
           {"(1+2 5)+1", 3, ")"},
           {"(4]", 4, kEol},
           // A quotient by zero is 0.
           {"8/0", 0, kEol},
           {"0/0", 0, kEol},
           {"8/(1-1)+2", 2, kEol},
       }) {
    check(c);
  }
}

TEST_F(Evaluator, DefinedNamesStandForTheirAddresses) {
  keep_address("P1", 0xFFFF1000);
  keep_address("P1", 0x00000001);  // a later record of the same name
  keep_address("Q", 0x10);
  AddressRecord& pending = m->tables.cur_address();  // filled, not kept
  pending.name = m->tables.intern("P2");
  pending.address = 0x500;
  for (const Case& c : std::initializer_list<Case>{
           {"P1+4", 0xFFFF1004, kEol},
           {"P1", 0xFFFF1000, kEol},
           {"(Q*2)|1", 0x21, kEol},
           {"-Q", 0xFFFFFFF0, kEol},
           {"P2", 2, kEol},
           {"p1", 1, kEol},
           {"P10", 10, kEol},
       }) {
    check(c);
  }
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Nesting that real headers use is evaluated in full; nesting far beyond it
// neither exhausts the stack nor loses track of the tokens after it.
TEST_F(Evaluator, DeepNesting) {
  check({repeat("(", 100) + "7" + repeat(")", 100) + "+1", 8, kEol});
  check({repeat("-(", 100) + "7" + repeat(")", 100), 7, kEol});

  constexpr int kDeep = 100000;
  const std::string closed = repeat("(", kDeep) + "7" + repeat(")", kDeep);
  Case got = eval(closed + "+1]");
  EXPECT_EQ(got.value, 1u);
  EXPECT_EQ(got.next, "]");
  got = eval(repeat("(", kDeep) + "1");
  EXPECT_EQ(got.next, kEol);
  got = eval(repeat("-(", kDeep) + "1" + repeat(")", kDeep) + " x");
  EXPECT_EQ(got.next, "x");
  got = eval(repeat("(1+", kDeep));
  EXPECT_EQ(got.next, kEol);
}

TEST(ExprDigits, HexAndDecimalValue) {
  EXPECT_EQ(hex_value(""), 0u);
  EXPECT_EQ(hex_value("aF09"), 0xAF09u);
  EXPECT_EQ(hex_value("ffffffff"), 0xFFFFFFFFu);
  EXPECT_EQ(hex_value("1ffffffff"), 0xFFFFFFFFu);
  EXPECT_EQ(hex_value("12 34"), 0x12u);
  EXPECT_EQ(decimal_value(""), 0u);
  EXPECT_EQ(decimal_value("-"), 0u);
  EXPECT_EQ(decimal_value("4294967295"), 0xFFFFFFFFu);
  EXPECT_EQ(decimal_value("x 42"), 42u);
}

}  // namespace
}  // namespace iodef
