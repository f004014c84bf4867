// Evaluation: errors while evaluating, moving between records, empty and closed
// tables, several work areas, the date-format setting, and the inputs that
// fuzzing turned up.
#include <gtest/gtest.h>

#include <string>

#include "storage/expr/tests/expr_fixture.h"

namespace shelvix::storage::expr::testing {
namespace {

// On record 1 qty is 3, so the divisor is 0. With trapping on, error 358 is reported once through
// the trap with its context. Evaluation goes on with 1e250 as the quotient, so the comparison with
// 5 still gives true.
TEST_F(ExprTest, DivisionByZeroReportsAndGoesOn) {
  e_->errorTrapOn();
  auto c = CompiledExpr::compile(e_.engine, "1 / (qty - 3) > 5", settings_);
  ASSERT_TRUE(c);
  ExprValue v = c->evaluate();
  EXPECT_TRUE(v.logical);  // the quotient is 1e250
  EXPECT_EQ(c->evalError(), 358);
  ASSERT_EQ(e_.trapped.size(), 1u);
  EXPECT_EQ(e_.trapped[0].code, 358);
  EXPECT_EQ(e_.trapped[0].context, "Error during evaluation: Divide by 0 [Evaluate/Engine]");

  // A negative power of zero fails the same way, while MOD by zero returns its dividend and sets
  // no error.
  const Case cases[] = {
      {"1 / 0", "N:1e250", 358},
      {"0 ^ -1", "N:1e250", 358},
      {"MOD(1, 0)", "N:1", 0},
  };
  // With trapping off, the table rows read the error through evalError alone.
  e_->errorTrapOff();
  EXPECT_CASES(cases);
}

// 85 copies of abc are exactly 255 characters; this is what REPLICATE('abc', 100), 300 characters,
// must be cut to.
std::string repeatedAbc() {
  std::string s;
  while (s.size() < 255) s += "abc";
  return s;
}

// Each row builds more than 255 characters: by a function, by + or - on two 200-character texts,
// or by nine 30-character titles (270). The result is cut to 255, and error 354 is set with the
// pool-overflow context.
TEST_F(ExprTest, TextsLongerThan255AreCutWithAPoolError) {
  const std::string a255(255, 'a');
  const struct {
    std::string text;
    std::string value;
  } rows[] = {
      {"REPLICATE('abc', 100)", repeatedAbc()},
      {"SPACE(300)", std::string(255, ' ')},
      {"STR(1, 300)", std::string(254, ' ') + "1"},
      {"REPLICATE('a', 200) + REPLICATE('a', 200)", a255},
      {"REPLICATE('a', 200) - REPLICATE('a', 200)", a255},
      {"STUFF(REPLICATE('a', 200), 1, 0, REPLICATE('a', 200))", a255},
      {"title + title + title + title + title + title + title + title + title", ""},
  };
  for (const auto& r : rows) {
    Outcome o = run(r.text);
    // The nine titles are checked by length only.
    if (!r.value.empty()) {
      EXPECT_EQ(o.value, "C:" + r.value) << r.text;
    }
    // The 2 is the C: prefix that describe adds.
    EXPECT_EQ(o.value.size(), 2 + 255u) << r.text;
    EXPECT_EQ(o.evalError, 354) << r.text;
    EXPECT_EQ(o.context, "Working pool overflow [PARSER/Allocate]") << r.text;
  }
  Outcome fits = run("REPLICATE('a', 255)");
  EXPECT_EQ(fits.value, "C:" + a255);
  EXPECT_EQ(fits.evalError, 0);
}

// Each evaluate reads the current record. Record 1 gives ROBERT SMITH, then STR(12.5, 7, 2) as two
// blanks and 12.50, then 20000101. On record 2 the blank date gives eight blanks, and going back
// to record 1 restores the first text.
TEST_F(ExprTest, OneCompiledExpressionFollowsTheRecord) {
  auto c = CompiledExpr::compile(e_.engine, "UPPER(TRIM(author)) + STR(price, 7, 2) + DTOS(when)", settings_);
  ASSERT_TRUE(c);
  // This is true only on record 2, which SetUp deleted and whose ok field holds N.
  auto deleted = CompiledExpr::compile(e_.engine, "DELETED() .AND. RECNO() = 2 .AND. .NOT. ok", settings_);
  ASSERT_TRUE(deleted);
  EXPECT_EQ(c->evaluate().text, "ROBERT SMITH  12.5020000101");
  EXPECT_FALSE(deleted->evaluate().logical);
  ASSERT_TRUE(e_->go(2));
  EXPECT_EQ(c->evaluate().text, "RUPERT JONES  -4.25        ");
  EXPECT_TRUE(deleted->evaluate().logical);
  ASSERT_TRUE(e_->go(1));
  EXPECT_EQ(c->evaluate().text, "ROBERT SMITH  12.5020000101");
}

TEST_F(ExprTest, LogicalFieldsReadTrueForTAndY) {
  auto c = CompiledExpr::compile(e_.engine, "ok", settings_);
  ASSERT_TRUE(c);
  const struct {
    const char* stored;
    bool value;
  } rows[] = {{"T", true},  {"t", true},  {"Y", true},  {"y", true},
              {"F", false}, {"N", false}, {" ", false}, {"?", false}};
  for (const auto& r : rows) {
    // Field 8 is ok; only T and Y, in either case, read as true.
    ASSERT_TRUE(e_->setFieldText(8, r.stored));
    EXPECT_EQ(c->evaluate().logical, r.value) << r.stored;
  }
}

TEST_F(ExprTest, NumericAndDateFieldsReadWhatIsStored) {
  auto price = CompiledExpr::compile(e_.engine, "price", settings_);
  auto when = CompiledExpr::compile(e_.engine, "DTOS(when)", settings_);
  ASSERT_TRUE(price && when);
  // Field 4 is price: a field of asterisks or of blanks reads as 0, and an exponent is accepted.
  const struct {
    const char* stored;
    double value;
  } numbers[] = {{"   12.50", 12.5}, {"  -0.01 ", -0.01}, {"********", 0}, {"        ", 0}, {"1E2     ", 100}};
  for (const auto& r : numbers) {
    ASSERT_TRUE(e_->setFieldText(4, r.stored));
    EXPECT_DOUBLE_EQ(price->evaluate().number, r.value) << r.stored;
  }
  // Field 7 is when: a day missing from February 2023, a non-digit, blanks and year 0 all read as
  // the empty date, which DTOS writes as eight blanks.
  const struct {
    const char* stored;
    const char* shown;
  } dates[] = {{"20240229", "20240229"}, {"20230229", "        "}, {"2024013x", "        "},
               {"        ", "        "}, {"00000101", "        "}, {"99991231", "99991231"}};
  for (const auto& r : dates) {
    ASSERT_TRUE(e_->setFieldText(7, r.stored));
    EXPECT_EQ(when->evaluate().text, r.shown) << r.stored;
  }
}

// The empty table opens in work area 2 with no record, so each field reads blank at its width:
// title as 30 blanks, numbers as 0, the date as empty and logicals as false.
TEST_F(ExprTest, FieldsOfAnEmptyTableAreBlank) {
  std::string empty = dir_.path("empty.dbf");
  ASSERT_TRUE(e_->createDbf(empty, bookFields()));
  ASSERT_TRUE(e_->select(2));
  ASSERT_TRUE(e_->use(empty));
  const Case cases[] = {
      {"title", "C:                              "},
      {"LEN(title)", "N:30"},
      {"price", "N:0"},
      {"rate", "N:0"},
      {"when", "D:"},
      {"DTOC(when)", "C:  /  /  "},
      {"ok", "L:F"},
      {"DELETED()", "L:F"},
      {"title = ''", "L:F"},
      {"price + qty + 1", "N:1"},
  };
  EXPECT_CASES(cases);
  // A record typed into the buffer of the empty table is not yet a record.
  ASSERT_TRUE(e_->setFieldText(1, "draft"));
  EXPECT_EQ(run("TRIM(title)").value, "C:");
}

TEST_F(ExprTest, AliasesReadOtherWorkAreas) {
  std::string genrePath = dir_.path("genre.dbf");
  ASSERT_TRUE(e_->createDbf(genrePath, {{"NAME", 'C', 10, 0}, {"CODE", 'N', 3, 0}}));
  ASSERT_TRUE(e_->select(5));
  ASSERT_TRUE(e_->use(genrePath + " ALIAS G"));
  for (const char* name : {"Fiction", "Poetry"}) {
    e_->clearRecord();
    e_->setFieldText(1, name);
    // CODE gets the character code of the name's first letter, 70 for Fiction and 80 for Poetry.
    // STR(G->CODE, 4) shows this as two blanks and the digits.
    e_->setFieldNumber(2, name[0]);
    ASSERT_TRUE(e_->append());
  }
  ASSERT_TRUE(e_->go(1));
  ASSERT_TRUE(e_->select(1));
  auto c = CompiledExpr::compile(e_.engine, "TRIM(letters) + '/' + TRIM(g->name) + STR(G->CODE, 4)", settings_);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->evaluate().text, "abcdef/Fiction  70");
  ASSERT_TRUE(e_->select(5));
  ASSERT_TRUE(e_->go(2));
  EXPECT_EQ(c->evaluate().text, "abcdef/Poetry  80");
  // Field names without an alias belong to the work area current at compile time.
  EXPECT_EQ(run("TRIM(name)").value, "C:Poetry");
  // run compiles with area 5 current, where title is not a field, so compilation fails. book names
  // the first table by its file name, and qty 3 times code 80 is 240.
  EXPECT_EQ(run("title").value, "E:351");
  EXPECT_EQ(run("book->qty * code").value, "N:240");
}

TEST_F(ExprTest, ClosedTablesReadAsBlankWithoutTouchingTheirBuffer) {
  auto c = CompiledExpr::compile(e_.engine, "title + STR(price) + DTOS(when)", settings_);
  ASSERT_TRUE(c);
  // After closeDbf the compiled code reads blanks: 30 for title, STR(price) as ten characters
  // ending in 0, and eight for the date.
  ASSERT_TRUE(e_->closeDbf());
  ExprValue v = c->evaluate();
  EXPECT_EQ(v.text, std::string(30, ' ') + "         0" + std::string(8, ' '));
  // Another table in the same work area: still nothing outside its (shorter) record.
  std::string small = dir_.path("small.dbf");
  ASSERT_TRUE(e_->createDbf(small, {{"X", 'C', 2, 0}}));
  ASSERT_TRUE(e_->use(small));
  e_->setFieldText(1, "zz");
  ASSERT_TRUE(e_->append());
  // The length stays 30 + 10 + 8 = 48, as it was with the table closed.
  EXPECT_EQ(c->evaluate().text.size(), 48u);
}

// Each row parses a code or pattern into settings_.dateFormat before compiling. when is
// 2000-01-01, so when + 40 is 2000-02-10, when + 5 is Thursday 2000-01-06, and when + 60 is
// 2000-03-01 after February's 29 days. CDOW and CMONTH take their names from the same code, and
// the empty date gives blanks at the table's width.
TEST_F(ExprTest, DateFormatSettingDrivesTheDateFunctions) {
  const struct {
    const char* format;
    const char* expression;
    const char* expected;
  } rows[] = {
      {"0", "DTOC(when)", "C:01/01/00"},
      {"0Y4", "DTOC(when)", "C:01/01/2000"},
      {"0Y4", "DTOC(CTOD(''))", "C:  /  /    "},
      {"1", "DTOC(when)", "C:00.01.01"},
      {"yyyy.MM.dd", "DTOC(when + 40)", "C:2000.02.10"},
      {"yyyy.MM.dd", "DTOC(CTOD(''))", "C:    .  .  "},
      {"2", "DTOC(when + 40)", "C:10/02/00"},
      {"3", "DTOC(when)", "C:01-01-00"},
      {"dd.MM.yyyy", "DTOC(when)", "C:01.01.2000"},
      {"2", "CTOD('10/02/00')", "D:20000210"},
      {"1", "CTOD('00.02.10')", "D:20000210"},
      {"1", "CTOD('2000/2/10')", "D:20000210"},
      {"5", "CTOD('10.2.2000')", "D:20000210"},
      {"3", "CDOW(when)", "C:Sabato   "},
      {"3", "CMONTH(when)", "C:Gennaio  "},
      {"5", "CDOW(when + 5)", "C:Donnerstag"},
      {"5", "CDOW(when)", "C:Samstag   "},
      {"5", "CMONTH(when + 60)", "C:M\xE4rz     "},
      {"5", "CDOW(CTOD(''))", "C:          "},
      {"2", "CDOW(when)", "C:Saturday "},
  };
  for (const auto& r : rows) {
    auto format = DateFormat::parse(r.format);
    ASSERT_TRUE(format) << r.format;
    settings_.dateFormat = *format;
    Outcome o = run(r.expression);
    EXPECT_EQ(o.value, r.expected) << r.format << ": " << r.expression;
  }
}

// With dateFormat reset, the engine's short date format is read as a pattern. DD.MM.YY gives code
// 5 with its names, and YYYY-MM-DD is written with dots as code 1.
TEST_F(ExprTest, WithoutAFormatTheEnginesShortDateFormatApplies) {
  settings_.dateFormat.reset();
  const struct {
    const char* engineFormat;
    const char* expected;
  } rows[] = {
      {"MM/DD/YYYY", "C:01/01/2000 Saturday "},
      {"DD.MM.YY", "C:01.01.00 Samstag   "},
      {"YYYY-MM-DD", "C:2000.01.01 Saturday "},
  };
  for (const auto& r : rows) {
    e_->settings().shortDateFormat = r.engineFormat;
    EXPECT_EQ(run("DTOC(when) + ' ' + CDOW(when)").value, r.expected) << r.engineFormat;
  }
}

// A two-digit year y reads as the year from centuryStart to centuryStart + 99 that ends in y. With
// 1956, 55 is 2055 and 56 is 1956; with 1999, 98 is 2098. Four-digit years are kept, and a
// three-digit year gives the empty date.
TEST_F(ExprTest, CenturyWindowOfCtod) {
  const struct {
    int start;
    const char* text;
    const char* expected;
  } rows[] = {
      {1956, "01/01/56", "D:19560101"}, {1956, "01/01/55", "D:20550101"},   {1956, "12/31/99", "D:19991231"},
      {1956, "1/1/0", "D:20000101"},    {1900, "01/01/00", "D:19000101"},   {1900, "01/01/99", "D:19990101"},
      {1999, "01/01/98", "D:20980101"}, {1999, "01/01/1998", "D:19980101"}, {1956, "01/01/123", "D:"},
  };
  for (const auto& r : rows) {
    settings_.centuryStart = r.start;
    std::string expr = std::string("CTOD('") + r.text + "')";
    Outcome o = run(expr);
    EXPECT_EQ(o.value, r.expected) << r.start << ": " << expr;
  }
}

TEST_F(ExprTest, ValuesStayValidUntilTheNextEvaluation) {
  auto c = CompiledExpr::compile(e_.engine, "UPPER(letters) + LOWER('XYZ')", settings_);
  ASSERT_TRUE(c);
  ExprValue v = c->evaluate();
  // The text is copied before the second evaluate, so the comparison never reads v afterwards.
  std::string first(v.text);
  EXPECT_EQ(first, "ABCDEFxyz");
  EXPECT_EQ(std::string(c->evaluate().text), first);
}

TEST(DisplayText, AsTheTableToolPrintsIt) {
  // Each ExprValue is given as type, text, number and logical, followed by the decimals.
  const struct {
    ExprValue value;
    int decimals;
    const char* text;
  } rows[] = {
      {{'C', " a ", 0, false}, 0, " a "},
      {{'N', {}, 12.5, false}, 2, "12.50"},
      {{'N', {}, -3, false}, 0, "-3"},
      {{'N', {}, 1e300, false}, 2, ""},
      {{'D', {}, 2451545, false}, 0, "20000101"},
      {{'D', {}, kEmptyDate, false}, 0, "        "},
      {{'L', {}, 0, true}, 0, ".T."},
      {{'L', {}, 0, false}, 0, ".F."},
  };
  for (const auto& r : rows) {
    std::string got = displayText(r.value, r.decimals);
    // An empty expected text marks 1e300, which is too wide to print and must come out as
    // asterisks only.
    if (std::string(r.text).empty()) {
      EXPECT_EQ(got.find_first_not_of('*'), std::string::npos) << got;
    } else {
      EXPECT_EQ(got, r.text);
    }
  }
}

}  // namespace
}  // namespace shelvix::storage::expr::testing
