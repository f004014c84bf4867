// Compilation: error codes and context texts, result type, width and decimals,
// the error trap, ValidLogicalExpr.
#include <gtest/gtest.h>

#include <string>

#include "storage/expr/compile_error.h"
#include "storage/expr/tests/expr_fixture.h"

namespace shelvix::storage::expr::testing {
namespace {

// The expected context has three lines: the message, the bracketed excerpt, then " [AssignExpr]".
std::string syntaxContext(const std::string& excerpt) {
  return "Error in expression : Syntax error\n" + excerpt + "\n [AssignExpr]";
}

// The rows pin the excerpt rule. A text of at most 51 characters appears whole. When the position
// is 50 or less, the excerpt is the first 51 characters; beyond that it is the 51 characters just
// before the position. "..." marks each side where text is cut. Example: for 60 x's at position 60
// the excerpt is "..." plus characters 9 to 59.
TEST(CompileErrorContext, ExcerptAroundThePosition) {
  const std::string sixty(60, 'x');
  const std::string forty(40, 'y');
  struct Row {
    std::string text;
    std::size_t position;
    std::string excerpt;
  } rows[] = {
      {"1 +", 3, "[1 +]"},
      {forty, 40, "[" + forty + "]"},
      {sixty, 10, "[" + std::string(51, 'x') + "...]"},
      {sixty, 50, "[" + std::string(51, 'x') + "...]"},
      {sixty, 60, "[..." + std::string(51, 'x') + "]"},
      {sixty + "abc", 60, "[..." + std::string(51, 'x') + "...]"},
      {std::string(55, 'a') + "bcdef", 57, "[...aaaaaa" + std::string(43, 'a') + "bc...]"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(compileErrorContext(r.text, r.position, "Syntax error"), syntaxContext(r.excerpt))
        << r.text << " at " << r.position;
  }
}

// These failures are syntax errors (351), not type errors: RECNO without parentheses, and SUBSTR
// with two of its three arguments. Each text is shorter than 51 characters, so the excerpt holds
// it whole.
TEST_F(ExprTest, SyntaxErrorsNameTheTextUpToTheFailure) {
  const struct {
    const char* text;
    const char* excerpt;
  } rows[] = {
      {"title='X'.AND.author='Y'", "[title='X'.AND.author='Y']"},
      {"RECNO", "[RECNO]"},
      {"SUBSTR('abcdef', 2)", "[SUBSTR('abcdef', 2)]"},
  };
  for (const auto& r : rows) {
    Outcome o = run(r.text);
    EXPECT_EQ(o.value, "E:351") << r.text;
    EXPECT_EQ(o.context, syntaxContext(r.excerpt)) << r.text;
  }
  // Beyond the 50th character the excerpt starts 51 characters before the failure.
  std::string longText = "title = 'a' .OR. title = 'b' .OR. title = 'c' .OR. title = 'd' .OR. title = 'e'.OR.x";
  // ".OR.x" right after the literal reads as one name, so the failure is at the end. The excerpt
  // is then the last 51 characters, with no closing dots.
  Outcome o = run(longText);
  EXPECT_EQ(o.value, "E:351");
  EXPECT_EQ(o.context, syntaxContext("[..." + longText.substr(longText.size() - 51) + "]"));
}

// The message names the operator in one fixed spelling: "#" appears as "<>", and "^" and "**" both
// as "** or ^". A shortened function name such as UPPE is reported by its full table name. The
// memo field notes fits neither = nor LEN.
TEST_F(ExprTest, TypeMismatchesNameTheOperatorOrFunction) {
  const struct {
    const char* text;
    const char* message;
  } rows[] = {
      {"'a' + 1", "PARSER:Type mismatch in expression \"+\""},
      {"'a' - 1", "PARSER:Type mismatch in expression \"-\""},
      {"'a' * 1", "PARSER:Type mismatch in expression \"*\""},
      {"'a' / 1", "PARSER:Type mismatch in expression \"/\""},
      {"'a' = 1", "PARSER:Type mismatch in expression \"=\""},
      {"1 $ 'a'", "PARSER:Type mismatch in expression \"$\""},
      {"1 == 1", "PARSER:Type mismatch in expression \"==\""},
      {"'a' > 1", "PARSER:Type mismatch in expression \">\""},
      {"'a' < 1", "PARSER:Type mismatch in expression \"<\""},
      {"'a' <> 1", "PARSER:Type mismatch in expression \"<>\""},
      {"'a' # 1", "PARSER:Type mismatch in expression \"<>\""},
      {"'a' <= 1", "PARSER:Type mismatch in expression \"<=\""},
      {"'a' >= 1", "PARSER:Type mismatch in expression \">=\""},
      {"1 .OR. .T.", "PARSER:Type mismatch in expression \".OR.\""},
      {"1 .AND. .T.", "PARSER:Type mismatch in expression \".AND.\""},
      {".NOT. 1", "PARSER:Type mismatch in expression \".NOT.\""},
      {"+'a'", "PARSER:Type mismatch in expression \"Unary +\""},
      {"-'a'", "PARSER:Type mismatch in expression \"Unary -\""},
      {"'a' ^ 2", "PARSER:Type mismatch in expression \"** or ^\""},
      {"'a' ** 2", "PARSER:Type mismatch in expression \"** or ^\""},
      {"notes = 'a'", "PARSER:Type mismatch in expression \"=\""},
      {"IIF(.T., 1, 2)", "PARSER:Type mismatch in function \"IIF\""},
      {"UPPE(1)", "PARSER:Type mismatch in function \"UPPER\""},
      {"TRIM(1)", "PARSER:Type mismatch in function \"TRIM\""},
      {"LEN(notes)", "PARSER:Type mismatch in function \"LEN\""},
      {"STR(1, 'a')", "PARSER:Type mismatch in function \"STR\""},
  };
  for (const auto& r : rows) {
    Outcome o = run(r.text);
    EXPECT_EQ(o.value, "E:351") << r.text;
    EXPECT_EQ(o.context.substr(0, o.context.find('\n')), std::string("Error in expression : ") + r.message) << r.text;
    EXPECT_EQ(o.context.substr(o.context.rfind('\n')), "\n [AssignExpr]") << r.text;
  }
}

// Too deep nesting of unary signs, parentheses or call arguments fails with 351, and the message
// is Parser_stack_overflow rather than a type or syntax text.
TEST_F(ExprTest, DeepNestingOverflowsTheParseStack) {
  const std::string rows[] = {std::string(160, '-') + "1", std::string(160, '(') + "1",
                              "UPPER(" + std::string(150, '(') + "'a'"};
  for (const auto& text : rows) {
    Outcome o = run(text);
    EXPECT_EQ(o.value, "E:351") << text;
    EXPECT_EQ(o.context.substr(0, o.context.find('\n')), "Error in expression : Parser_stack_overflow");
  }
  // Nesting that fits compiles.
  EXPECT_EQ(run(std::string(100, '(') + "1" + std::string(100, ')')).value, "N:1");
  // 140 unary minus signs cancel in pairs, so the value is 1.
  EXPECT_EQ(run(std::string(140, '-') + "1").value, "N:1");
}

// 9 + 250 + 1 = 260 characters is over the limit, and this context has no excerpt. The second text
// is 253 + 2 = 255 characters, so the limit counts the quotes and 255 is still accepted.
TEST_F(ExprTest, TextLongerThan255CharactersIsRefused) {
  std::string text = "title = '" + std::string(250, 'a') + "'";
  Outcome o = run(text);
  EXPECT_EQ(o.value, "E:360");
  EXPECT_EQ(o.context, "Expression is too long [AssignExpr]");
  std::string fits = "'" + std::string(253, 'a') + "'";
  EXPECT_EQ(run(fits).value, "C:" + std::string(253, 'a'));
}

// Fields keep their own width and decimals. In the rows, a two-operand arithmetic result takes the
// width of its right operand with 2 decimals: qty * 2 gives 13 from the literal, and 2 * qty gives
// 5 from qty. Computed character results have width 0. Dates are 8 wide, logicals 1 and memos 10.
TEST_F(ExprTest, ResultTypeWidthAndDecimals) {
  const struct {
    const char* text;
    char type;
    int width;
    int decimals;
  } rows[] = {
      {"price", 'N', 8, 2},       {"qty", 'N', 5, 0},          {"rate", 'N', 10, 4},
      {"-qty", 'N', 5, 0},        {"(qty)", 'N', 5, 0},        {"qty * 2", 'N', 13, 2},
      {"2 * qty", 'N', 5, 2},     {"price + qty", 'N', 5, 2},  {"VAL(pricetxt)", 'N', 6, 2},
      {"when - when", 'N', 8, 2}, {"1", 'N', 13, 2},           {"title", 'C', 30, 0},
      {"letters", 'C', 6, 0},     {"UPPER(title)", 'C', 0, 0}, {"title + letters", 'C', 0, 0},
      {"'abc'", 'C', 0, 0},       {"when", 'D', 8, 0},         {"CTOD('')", 'D', 8, 0},
      {"ok", 'L', 1, 0},          {"price > 1", 'L', 1, 0},    {"notes", 'M', 10, 0},
  };
  for (const auto& r : rows) {
    auto c = CompiledExpr::compile(e_.engine, r.text, settings_);
    ASSERT_TRUE(c) << r.text;
    EXPECT_EQ(c->type(), r.type) << r.text;
    EXPECT_EQ(c->width(), r.width) << r.text;
    if (r.type == 'N') {
      EXPECT_EQ(c->decimals(), r.decimals) << r.text;
    }
    // text() returns the text exactly as given, without upper-casing or trimming.
    EXPECT_EQ(c->text(), r.text);
  }
}

// Error 212 is outside 350-363, so a successful compile leaves it. After the 351 from "1 +", the
// next successful compile clears the error to 0.
TEST_F(ExprTest, CompileClearsOnlyEarlierExpressionErrors) {
  EXPECT_FALSE(e_->go(99));
  ASSERT_EQ(e_->dbfError(), 212);
  ASSERT_TRUE(e_->go(1));
  e_->reportError(212, "kept [Test]");
  EXPECT_TRUE(CompiledExpr::compile(e_.engine, "1", settings_));
  EXPECT_EQ(e_->dbfError(), 212);

  EXPECT_FALSE(CompiledExpr::compile(e_.engine, "1 +", settings_));
  EXPECT_EQ(e_->dbfError(), 351);
  EXPECT_TRUE(CompiledExpr::compile(e_.engine, "1", settings_));
  EXPECT_EQ(e_->dbfError(), 0);
}

// With the trap on, the failure reaches the trap exactly once, and its full text starts with the
// "Error # 351" header line.
TEST_F(ExprTest, CompileErrorsGoThroughTheTrap) {
  e_->errorTrapOn();
  EXPECT_FALSE(CompiledExpr::compile(e_.engine, "UPPER(1)", settings_));
  ASSERT_EQ(e_.trapped.size(), 1u);
  EXPECT_EQ(e_.trapped[0].code, 351);
  EXPECT_EQ(e_.trapped[0].fullText(),
            "Error # 351 (Undefined error)\nError in expression : PARSER:Type mismatch in function \"UPPER\"\n"
            "[UPPER(1)]\n [AssignExpr]");
}

// The trap is on, yet no row reaches it, and each call leaves the last error at 0. 300 '(' gives
// 360, not a stack overflow: the length check comes first because 300 > 255.
TEST_F(ExprTest, ValidLogicalExprChecksWithoutTheTrap) {
  const struct {
    std::string text;
    int code;
  } rows[] = {
      {"", 359},
      {"   ", 359},
      {"ok", 0},
      {"title = 'x'   ", 0},
      {"price", 362},
      {"title", 362},
      {"1 +", 351},
      {"UPPER(1) = 'A'", 351},
      {std::string(300, '('), 360},
  };
  e_->errorTrapOn();
  for (const auto& r : rows) {
    EXPECT_EQ(validLogicalExpr(e_.engine, r.text, settings_), r.code) << r.text;
    EXPECT_EQ(e_->dbfError(), 0) << r.text;
  }
  EXPECT_TRUE(e_.trapped.empty());
  // The trap is on again afterwards...
  EXPECT_TRUE(e_->errorTrapOn());
  // ...and stays off when it was off.
  e_->errorTrapOff();
  EXPECT_EQ(validLogicalExpr(e_.engine, "1 +", settings_), 351);
  EXPECT_FALSE(e_->errorTrapOff());
}

// This engine has no table open. Constants still compile, RECNO() gives 0, DELETED() gives false,
// and a field name fails with 351. The trap is off, so the code is read from dbfError.
TEST_F(ExprTest, ConstantExpressionsNeedNoTable) {
  TestEngine other;
  other->errorTrapOff();
  const Case cases[] = {{"1 + 2", "N:3"}, {"RECNO()", "N:0"}, {"DELETED()", "L:F"}, {"title", "E:351"}};
  for (const auto& c : cases) {
    auto compiled = CompiledExpr::compile(other.engine, c.expression, settings_);
    std::string got = compiled ? describe(compiled->evaluate()) : "E:" + std::to_string(other->dbfError());
    EXPECT_EQ(got, c.expected) << c.expression;
  }
}

}  // namespace
}  // namespace shelvix::storage::expr::testing
