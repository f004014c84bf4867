/*
 * Writes and reads CSV records: csvRow quotes only values that need it, and CsvReader::next reads
 * one character at a time, with line_ counting physical lines and recordLine_ holding where the
 * current record began so a CsvSyntaxError can name it; syntaxError drains the rest of the line
 * first, leaving the stream at the next record.
 */
#include "tools/dbf_tool/csv.h"

namespace shelvix::tools {

std::string csvRow(const std::vector<std::string>& values) {
  std::string row;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) row += ',';
    const std::string& v = values[i];
    if (v.find_first_of(",\"\r\n") == std::string::npos) {
      row += v;
      continue;
    }
    // Quotes inside are doubled: say "hi" becomes "say ""hi""".
    row += '"';
    for (char c : v) {
      if (c == '"') row += '"';
      row += c;
    }
    row += '"';
  }
  row += "\r\n";
  return row;
}

int CsvReader::get() {
  return in_.get();
}

void CsvReader::endOfLine(int c) {
  if (c == '\r' && in_.peek() == '\n') in_.get();
  ++line_;
}

void CsvReader::syntaxError(const std::string& what) {
  // Skip what is left of the physical line, so that the next record starts
  // clean after a refused one.
  for (int c = get(); c != EOF; c = get()) {
    if (c == '\r' || c == '\n') {
      endOfLine(c);
      break;
    }
  }
  throw CsvSyntaxError(recordLine_, what);
}

bool CsvReader::next(std::vector<std::string>& values) {
  values.clear();
  if (!started_) {
    started_ = true;
    // A UTF-8 byte-order mark is not part of the first value.
    if (in_.peek() == 0xEF) {
      char bom[3] = {};
      in_.read(bom, 3);
      // A leading EF that is not the whole mark is rewound, so its bytes are read as data.
      if (in_.gcount() != 3 || std::string_view(bom, 3) != "\xEF\xBB\xBF") {
        in_.clear();
        in_.seekg(0);
      }
    }
  }
  int c = get();
  if (c == EOF) return false;
  recordLine_ = line_;
  if (c == '\r' || c == '\n') {
    endOfLine(c);
    return true;  // an empty line: no values
  }
  std::string value;
  for (;;) {
    if (c == '"') {
      const int quoteLine = line_;
      for (;;) {
        c = get();
        if (c == EOF) {
          recordLine_ = quoteLine;
          throw CsvSyntaxError(quoteLine, "a quoted value is not closed before the end of the file");
        }
        if (c == '"') {
          // A doubled quote is one quote of the value; a single one closes it.
          if (in_.peek() != '"') break;
          get();
        } else if (c == '\n' || (c == '\r' && in_.peek() != '\n')) {
          ++line_;
        } else if (c == '\r') {
          // CR LF inside quotes keeps both bytes but counts one line: CR is added here and the LF
          // below.
          value += static_cast<char>(c);
          c = get();  // the LF of a CR LF pair inside the value
          ++line_;
        }
        value += static_cast<char>(c);
      }
      c = get();
      if (c != ',' && c != '\r' && c != '\n' && c != EOF)
        syntaxError("text follows the closing quote of value " + std::to_string(values.size() + 1));
    } else {
      while (c != ',' && c != '\r' && c != '\n' && c != EOF) {
        if (c == '"') syntaxError("a quote inside unquoted value " + std::to_string(values.size() + 1));
        value += static_cast<char>(c);
        c = get();
      }
    }
    // A trailing comma gives a last empty value: "a," yields "a" and "".
    values.push_back(std::move(value));
    value.clear();
    if (c == ',') {
      c = get();
      continue;
    }
    // A last record without a line end is still returned; the next call sees EOF and returns
    // false.
    if (c != EOF) endOfLine(c);
    return true;
  }
}

}  // namespace shelvix::tools
