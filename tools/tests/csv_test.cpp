// The CSV reader and writer: RFC 4180 quoting both ways, record ends, the line
// on which each record starts, and the refusals that name their line.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/dbf_tool/csv.h"

namespace shelvix::tools {
namespace {

using Rows = std::vector<std::vector<std::string>>;

struct ReadCase {
  const char* name;
  std::string input;
  Rows rows;
  std::vector<int> lines;  // where each record starts
};

TEST(CsvReader, ReadsRecordsAsWritten) {
  const ReadCase cases[] = {
      {"plain", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
      {"CR LF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
      {"no final line end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}, {1, 2}},
      {"empty values", ",\n,,x\n", {{"", ""}, {"", "", "x"}}, {1, 2}},
      {"quoted comma and quote", "\"a,b\",\"say \"\"hi\"\"\"\n", {{"a,b", "say \"hi\""}}, {1}},
      {"empty quoted value", "\"\"\n", {{""}}, {1}},
      {"line end inside quotes", "\"one\r\ntwo\",x\ny\n", {{"one\r\ntwo", "x"}, {"y"}}, {1, 3}},
      {"LF inside quotes", "\"one\ntwo\"\nz\n", {{"one\ntwo"}, {"z"}}, {1, 3}},
      {"empty line", "a\n\nb\n", {{"a"}, {}, {"b"}}, {1, 2, 3}},
      {"byte-order mark", "\xEF\xBB\xBFname\nx\n", {{"name"}, {"x"}}, {1, 2}},
      {"UTF-8 kept as bytes", "Café,Ärger\n", {{"Café", "Ärger"}}, {1}},
      {"blanks kept", " a , b \n", {{" a ", " b "}}, {1}},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.input);
    CsvReader reader(in);
    Rows rows;
    std::vector<int> lines;
    std::vector<std::string> values;
    // recordLine is read right after each successful next, so it belongs to the record just
    // returned; reading stops at the first false.
    while (reader.next(values)) {
      rows.push_back(values);
      lines.push_back(reader.recordLine());
    }
    EXPECT_EQ(rows, c.rows) << c.name;
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

// line is where the broken record starts; after holds the records next still returns once the
// error was caught, so reading resumes after the faulty record.
struct ErrorCase {
  const char* name;
  std::string input;
  int line;
  std::string message;
  Rows after;  // what reading on yields
};

TEST(CsvReader, RefusesBrokenQuotesNamingTheLineAndReadsOn) {
  const ErrorCase cases[] = {
      {"text after closing quote", "a\n\"b\"c,d\ne\n", 2, "text follows the closing quote of value 1", {{"e"}}},
      {"quote in unquoted value", "a\nx,b\"c\ne\n", 2, "a quote inside unquoted value 2", {{"e"}}},
      {"unclosed quote", "a\n\"b,c\nd\n", 2, "a quoted value is not closed before the end of the file", {}},
      {"unclosed quote after a multi-line value",
       "\"x\ny\"\n\"open\n",
       3,
       "a quoted value is not closed before the end of the file",
       {}},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.input);
    CsvReader reader(in);
    std::vector<std::string> values;
    while (true) {
      try {
        // ASSERT_TRUE returns from the whole test, so input that ends without an error stops the
        // remaining cases too.
        ASSERT_TRUE(reader.next(values)) << c.name << ": no error raised";
      } catch (const CsvSyntaxError& e) {
        EXPECT_EQ(e.line, c.line) << c.name;
        EXPECT_EQ(e.what(), c.message) << c.name;
        break;
      }
    }
    Rows rest;
    while (reader.next(values)) rest.push_back(values);
    EXPECT_EQ(rest, c.after) << c.name;
  }
}

// csvRow ends each row with CR LF and quotes a value only when it holds a comma, a quote, CR or
// LF; blanks and non-ASCII bytes stay bare, and quotes inside are doubled.
TEST(CsvRow, QuotesOnlyWhatNeedsIt) {
  const struct {
    std::vector<std::string> values;
    std::string row;
  } cases[] = {
      {{"a", "b"}, "a,b\r\n"},
      {{"", ""}, ",\r\n"},
      {{"a,b"}, "\"a,b\"\r\n"},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
      {{"one\ntwo", "x"}, "\"one\ntwo\",x\r\n"},
      {{"cr\r"}, "\"cr\r\"\r\n"},
      {{" blank "}, " blank \r\n"},
      {{"Größe"}, "Größe\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(csvRow(c.values), c.row);
    // And the reader gives back what was written.
    std::istringstream in(c.row);
    CsvReader reader(in);
    std::vector<std::string> back;
    // Each row holds exactly one record, so a single next must succeed and give back the values,
    // including a CR kept inside quotes.
    ASSERT_TRUE(reader.next(back));
    EXPECT_EQ(back, c.values) << c.row;
  }
}

}  // namespace
}  // namespace shelvix::tools
