// Field values both ways, on a real table through the component: what the dump
// shows for each type, what append and import store, and what they refuse.
#include <gtest/gtest.h>

#include "storage/component/dbf_table.h"
#include "storage/tests/support/temp_dir.h"
#include "tools/dbf_tool/field_values.h"
#include "tools/dbf_tool/halt.h"

namespace shelvix::tools {
namespace {

using storage::testing::TempDir;
using storage::testing::TestEngine;

// Each test gets its own table file in a fresh temporary folder. The file name and fields are set
// before open, and a record is appended so fields can take values. dir, e and table are built in
// that order, since table needs e.engine, and are destroyed in reverse.
class FieldValues : public ::testing::Test {
 protected:
  void SetUp() override {
    table.setDbfFileName(dir.path("values.dbf"));
    table.setDbfFields({"name, C, 10, 0", "qty, N, 8, 2", "code, N, 5, 0", "born, D, 8, 0", "ok, L, 1, 0"});
    table.open();
    table.append();
  }
  // Returns the table's field by name, so values assigned through it go into the current record.
  storage::Field& field(const char* name) { return table.fieldByName(name); }

  TempDir dir;
  TestEngine e;
  storage::DbfTable table{e.engine, "values"};
};

TEST_F(FieldValues, StoresAndShowsWhatTheFieldHolds) {
  const struct {
    const char* field;
    std::string given;
    // C is padded right with blanks, and trailing blanks beyond the width are dropped ("trailing
    // " becomes "trailing  "). N is right-aligned with its decimals filled: "+.5" in width 8 with
    // 2 decimals becomes "0.50" behind four blanks. An empty value stores all blanks and shows as
    // "".
    std::string stored;  // the record bytes
    std::string shown;
  } cases[] = {
      {"name", "Caf\xE9", "Caf\xE9      ", "Caf\xE9"},
      {"name", "  lead", "  lead    ", "  lead"},
      {"name", "ten chars!", "ten chars!", "ten chars!"},
      {"name", "trailing    ", "trailing  ", "trailing"},
      {"name", "", "          ", ""},
      {"qty", "12.5", "   12.50", "12.50"},
      {"qty", "-3.25", "   -3.25", "-3.25"},
      {"qty", "+.5", "    0.50", "0.50"},
      {"qty", " 7 ", "    7.00", "7.00"},
      {"qty", "", "        ", ""},
      {"code", "42", "   42", "42"},
      {"code", "-1234", "-1234", "-1234"},
      {"code", "99999", "99999", "99999"},
      {"born", "20240131", "20240131", "20240131"},
      {"born", "2000-02-29", "20000229", "20000229"},
      {"born", "", "        ", ""},
      {"ok", "T", "T", "T"},
      {"ok", "yes", "T", "T"},
      {"ok", ".F.", "F", "F"},
      {"ok", "n", "F", "F"},
      {"ok", "?", "?", "?"},
      {"ok", "", " ", ""},
  };
  // All cases write the same record in turn, each replacing the value its field had from the case
  // before.
  for (const auto& c : cases) {
    storage::Field& f = field(c.field);
    assignValue(f, c.given);
    EXPECT_EQ(f.raw(), c.stored) << c.field << " = [" << c.given << "]";
    EXPECT_EQ(shownValue(f), c.shown) << c.field << " = [" << c.given << "]";
  }
}

// Messages are compared whole. A value that breaks a rule is refused rather than adjusted, and 16
// significant digits are too many even where the width would allow them.
TEST_F(FieldValues, RefusesWhatTheFieldCannotHoldExactly) {
  const struct {
    const char* field;
    std::string given;
    std::string message;
  } cases[] = {
      {"name", "eleven char", "the text is 11 characters long, the field holds 10 (--truncate cuts it)"},
      {"qty", "1.234", "\"1.234\" has 3 decimals, the field holds 2 (--truncate rounds)"},
      {"qty", "123456.5", "\"123456.5\" does not fit the field (N, width 8, 2 decimals)"},
      {"qty", "1e3", "\"1e3\" is not a number (digits with an optional sign and decimal point)"},
      {"qty", "1.2.3", "\"1.2.3\" is not a number (digits with an optional sign and decimal point)"},
      {"qty", "-", "\"-\" is not a number (digits with an optional sign and decimal point)"},
      {"qty", "1 000", "\"1 000\" is not a number (digits with an optional sign and decimal point)"},
      {"code", "123456", "\"123456\" does not fit the field (N, width 5, 0 decimals)"},
      {"code", "1.5", "\"1.5\" has 1 decimals, the field holds 0 (--truncate rounds)"},
      {"code", "1234567890123456",
       "\"1234567890123456\" has more than 15 significant digits, which cannot be stored exactly"},
      {"born", "2023-02-29", "\"2023-02-29\" is not a date (YYYYMMDD or YYYY-MM-DD)"},
      {"born", "20241301", "\"20241301\" is not a date (YYYYMMDD or YYYY-MM-DD)"},
      {"born", "01/31/2024", "\"01/31/2024\" is not a date (YYYYMMDD or YYYY-MM-DD)"},
      {"born", "2024131", "\"2024131\" is not a date (YYYYMMDD or YYYY-MM-DD)"},
      {"ok", "maybe", "\"maybe\" is not a logical value (T or F, Y or N, yes or no, true or false)"},
      {"ok", "1", "\"1\" is not a logical value (T or F, Y or N, yes or no, true or false)"},
  };
  for (const auto& c : cases) {
    try {
      assignValue(field(c.field), c.given);
      ADD_FAILURE() << c.field << " = [" << c.given << "]: accepted";
    } catch (const Rejected& r) {
      EXPECT_EQ(r.what(), c.message) << c.field << " = [" << c.given << "]";
    }
  }
}

TEST_F(FieldValues, TruncateCutsTextAndRoundsNumbers) {
  const struct {
    const char* field;
    std::string given;
    std::string stored;
  } cases[] = {
      {"name", "eleven char", "eleven cha"},
      {"qty", "1.235", "    1.24"},
      {"code", "2.5", "    3"},
  };
  for (const auto& c : cases) {
    // With {true} as the options, text is cut to the width and numbers are rounded to the field's
    // decimals: 1.235 becomes 1.24, and 2.5 becomes 3.
    assignValue(field(c.field), c.given, {true});
    EXPECT_EQ(field(c.field).raw(), c.stored) << c.field;
  }
  // Too wide stays refused: cutting digits would change the number.
  EXPECT_THROW(assignValue(field("code"), "123456", {true}), Rejected);
}

TEST_F(FieldValues, AStoredRecordShowsTheSame) {
  assignValue(field("name"),
              "Gr\xF6\xDF"
              "e");
  assignValue(field("qty"), "1234.56");
  assignValue(field("born"), "1999-12-31");
  assignValue(field("ok"), "F");
  // post stores the record and first reads it back, so the shown values come from the stored
  // bytes. code was never assigned here, so its blanks show as "".
  table.post();
  table.first();
  EXPECT_EQ(shownValue(field("name")),
            "Gr\xF6\xDF"
            "e");
  EXPECT_EQ(shownValue(field("qty")), "1234.56");
  EXPECT_EQ(shownValue(field("code")), "");
  EXPECT_EQ(shownValue(field("born")), "19991231");
  EXPECT_EQ(shownValue(field("ok")), "F");
  EXPECT_TRUE(e.trapped.empty());
}

}  // namespace
}  // namespace shelvix::tools
