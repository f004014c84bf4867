// CSV as RFC 4180 has it: records end in CR LF, values are separated by commas,
// and a value holding a comma, a quote, CR or LF is quoted with its quotes
// doubled. The reader also takes LF alone as a record end and skips a UTF-8
// byte-order mark at the start, as spreadsheet programs write them; it is strict
// about quotes, because a misread quote would shift every later value.
#pragma once

#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace shelvix::tools {

// One record as a CSV line, CR LF included.
std::string csvRow(const std::vector<std::string>& values);

// A record the reader cannot make sense of. The reader has skipped to the end of
// the physical line on which the error was found, so reading may go on.
struct CsvSyntaxError : std::runtime_error {
  CsvSyntaxError(int startLine, const std::string& what) : std::runtime_error(what), line(startLine) {}
  int line;  // where the record starts
};

class CsvReader {
 public:
  // The stream must outlive the reader.
  explicit CsvReader(std::istream& in) : in_(in) {}

  // Reads the next record into `values`; false at the end of the input. An empty
  // line gives no values at all (an empty quoted value gives one). Throws
  // CsvSyntaxError for an unclosed quote or text after a closing quote.
  bool next(std::vector<std::string>& values);

  // The line on which the record last read (or refused) starts, from 1.
  int recordLine() const { return recordLine_; }

 private:
  [[noreturn]] void syntaxError(const std::string& what);
  int get();
  void endOfLine(int c);  // after CR or LF: takes the LF of a CR LF pair

  std::istream& in_;
  int line_ = 1;
  int recordLine_ = 0;
  bool started_ = false;
};

}  // namespace shelvix::tools
