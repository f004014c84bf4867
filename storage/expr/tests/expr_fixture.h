// Test helpers of the expression language: a small book table with a field of
// every type, opened in work area 1, and a runner that compiles and evaluates
// one expression and describes the outcome as text, so that case tables can
// state expected values compactly:
//   "C:<text>"  character value (blanks kept)
//   "N:<number>" numeric value (compared to 1e-9 relative)
//   "D:YYYYMMDD" or "D:" for the empty date
//   "L:T" / "L:F"
//   "E:<code>"  compilation failed with that engine error
// An evaluation error is reported separately (Outcome::evalError).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "storage/expr/expression.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage::expr::testing {

using storage::testing::TempDir;
using storage::testing::TestEngine;

// TITLE C30, AUTHOR C20, LETTERS C6, PRICE N8.2, QTY N5, RATE F10.4, WHEN D,
// OK L, NOTES M, PRICETXT C6.
inline std::vector<FieldDef> bookFields() {
  return {{"TITLE", 'C', 30, 0}, {"AUTHOR", 'C', 20, 0}, {"LETTERS", 'C', 6, 0}, {"PRICE", 'N', 8, 2},
          {"QTY", 'N', 5, 0},    {"RATE", 'F', 10, 4},   {"WHEN", 'D', 8, 0},    {"OK", 'L', 1, 0},
          {"NOTES", 'M', 10, 0}, {"PRICETXT", 'C', 6, 0}};
}

struct BookRow {
  const char* title;
  const char* author;
  const char* letters;
  double price;
  double qty;
  double rate;
  const char* when;  // YYYYMMDD or blank
  const char* ok;
  const char* priceText;
};

// Record 1 is what the case tables describe; record 2 is marked for deletion.
inline const std::vector<BookRow>& bookRows() {
  static const std::vector<BookRow> rows = {
      {"The Secret Garden", "Robert Smith", "abcdef", 12.5, 3, 1.2345, "20000101", "T", "12.50"},
      {"the night", "Rupert Jones", "ABC", -4.25, 0, 0, "        ", "N", " 7"},
  };
  return rows;
}

struct Outcome {
  std::string value;  // in the notation above
  int evalError = 0;
  std::string context;  // the error's context text, when there was one
};

inline bool sameOutcome(const std::string& got, const std::string& want) {
  if (got == want) return true;
  if (got.size() < 2 || want.size() < 2 || got[0] != 'N' || want[0] != 'N') return false;
  double g = std::strtod(got.c_str() + 2, nullptr);
  double w = std::strtod(want.c_str() + 2, nullptr);
  return std::fabs(g - w) <= 1e-9 * std::fmax(1.0, std::fabs(w));
}

class ExprTest : public ::testing::Test {
 protected:
  void SetUp() override {
    e_->settings().multiUser = false;  // exclusive opens: appends need no lock
    path_ = dir_.path("book.dbf");
    ASSERT_TRUE(e_->createDbf(path_, bookFields()));
    ASSERT_TRUE(e_->use(path_));
    for (const auto& row : bookRows()) {
      fill(row);
      ASSERT_TRUE(e_->append()) << e_->lastError().fullText();
    }
    ASSERT_TRUE(e_->go(2));
    ASSERT_TRUE(e_->deleteRec());
    ASSERT_TRUE(e_->go(1));
    e_->errorTrapOff();
    settings_.centuryStart = 1956;
    settings_.dateFormat = DateFormat{0, false};  // MM/DD/YY
  }

  void fill(const BookRow& row) {
    e_->clearRecord();
    e_->setFieldText(1, row.title);
    e_->setFieldText(2, row.author);
    e_->setFieldText(3, row.letters);
    e_->setFieldNumber(4, row.price);
    e_->setFieldNumber(5, row.qty);
    e_->setFieldNumber(6, row.rate);
    e_->setFieldText(7, row.when);
    e_->setFieldText(8, row.ok);
    e_->setFieldText(10, row.priceText);
  }

  static std::string describe(const ExprValue& v) {
    switch (v.type) {
      case 'C':
      case 'M': return std::string(1, v.type) + ":" + std::string(v.text);
      case 'L': return v.logical ? "L:T" : "L:F";
      case 'D': {
        auto d = civilDate(v.number);
        if (!d) return "D:";
        char buf[16];
        std::snprintf(buf, sizeof buf, "D:%04d%02d%02d", d->year, d->month, d->day);
        return buf;
      }
      default: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "N:%.12g", v.number);
        return buf;
      }
    }
  }

  Outcome run(const std::string& text) {
    Outcome o;
    auto compiled = CompiledExpr::compile(e_.engine, text, settings_);
    if (!compiled) {
      o.value = "E:" + std::to_string(e_->dbfError());
      o.context = e_->lastError().context;
      return o;
    }
    ExprValue v = compiled->evaluate();
    o.value = describe(v);
    o.evalError = compiled->evalError();
    if (o.evalError) o.context = e_->lastError().context;
    return o;
  }

  TempDir dir_;
  TestEngine e_;
  std::string path_;
  ExprSettings settings_;
};

struct Case {
  const char* expression;
  const char* expected;
  int evalError = 0;
};

// Runs every case of a table against the current record and reports each miss
// with its expression.
#define EXPECT_CASES(table)                                                                                      \
  for (const Case& row : table) {                                                                                \
    Outcome o = run(row.expression);                                                                             \
    EXPECT_TRUE(sameOutcome(o.value, row.expected))                                                              \
        << "expression: " << row.expression << "\n  got:  [" << o.value << "]\n  want: [" << row.expected << "]" \
        << (o.context.empty() ? "" : "\n  context: " + o.context);                                               \
    EXPECT_EQ(o.evalError, row.evalError) << "expression: " << row.expression;                                   \
  }

}  // namespace shelvix::storage::expr::testing
