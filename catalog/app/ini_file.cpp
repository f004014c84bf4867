/*
 * Keeps a settings file as its lines, so that writing a key changes only that line and leaves
 * comments, blank lines and order as they were. The constructor reads the file once and splits it;
 * reads search those lines section by section, matching names without regard to ASCII case; each
 * write edits the lines and then rewrites the whole file in the line ending the file already used.
 */
#include "catalog/app/ini_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "storage/platform/text.h"
#include "storage/platform/utf8_path.h"

namespace shelvix::catalog {
namespace {

// Settings files may be written by hand: any white space around a name or value.
std::string_view trim(std::string_view s) {
  return storage::platform::trim(s, storage::platform::kWhiteSpace);
}

// The section name of a "[name]" line, or nullopt.
std::optional<std::string_view> sectionOf(std::string_view line) {
  line = trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  // Text after the closing bracket is ignored, so "[Main] ; note" names Main.
  auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trim(line.substr(1, close - 1));
}

bool isComment(std::string_view line) {
  line = trim(line);
  return !line.empty() && (line.front() == ';' || line.front() == '#');
}

}  // namespace

std::optional<std::int32_t> parseIniInteger(std::string_view text) {
  text = trim(text);
  bool negative = false;
  // The sign comes before the base prefix: "-$10" gives -16.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    // Checked after every digit, so the value stays small however long the text is; decimal allows
    // one past INT32_MAX so that "-2147483648" gets through.
    value = value * base + digit;
    // Hexadecimal may spell the full 32 bits (a colour with its top byte set).
    if (value > (base == 16 ? 0xFFFFFFFFLL : 0x80000000LL)) return std::nullopt;
  }
  // Unsigned hexadecimal wraps into the signed range: "$FFFFFFFF" gives -1.
  if (base == 16 && !negative) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  if (negative) value = -value;
  // Negated hexadecimal must fit as it is, so "-$FFFFFFFF" is rejected; unsigned decimal
  // "2147483648" also fails here.
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

IniFile::IniFile(std::string path, std::string newFileEol) : path_(std::move(path)) {
  // A missing or unreadable file leaves no lines, so every read returns nothing until a write.
  std::ifstream in(storage::platform::utf8Path(path_), std::ios::binary);
  std::string all;
  if (in) {
    std::ostringstream s;
    s << in.rdbuf();
    all = s.str();
  }
  // CRLF wins if it appears anywhere; a file with no newline at all (empty or one line) uses
  // `newFileEol`.
  eol_ = all.find("\r\n") != std::string::npos ? "\r\n" : (all.find('\n') != std::string::npos ? "\n" : newFileEol);
  // Lets a last line without a newline be written back without one, until a write sets this.
  endsWithEol_ = all.empty() || all.back() == '\n';
  std::size_t start = 0;
  while (start < all.size()) {
    auto nl = all.find('\n', start);
    std::string line = all.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    // Stripping each line's CR also copes with files that mix both endings.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(std::move(line));
    // A trailing newline ends the loop here without adding an empty last line.
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
}

int IniFile::findSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    auto name = sectionOf(lines_[i]);
    // The first section with that name wins; later duplicates are never read or written.
    if (name && storage::platform::equalsIgnoringAsciiCase(*name, trim(section))) return static_cast<int>(i);
  }
  return -1;
}

int IniFile::sectionEnd(int header) const {
  std::size_t i = static_cast<std::size_t>(header) + 1;
  while (i < lines_.size() && !sectionOf(lines_[i])) ++i;
  return static_cast<int>(i);
}

int IniFile::findKey(int header, std::string_view key) const {
  int end = sectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    const std::string& line = lines_[static_cast<std::size_t>(i)];
    if (isComment(line)) continue;
    // Split at the first '=', so a value may itself hold '='.
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (storage::platform::equalsIgnoringAsciiCase(trim(std::string_view(line).substr(0, eq)), trim(key))) return i;
  }
  return -1;
}

std::optional<std::string> IniFile::readString(std::string_view section, std::string_view key) const {
  int header = findSection(section);
  if (header < 0) return std::nullopt;
  int at = findKey(header, key);
  if (at < 0) return std::nullopt;
  const std::string& line = lines_[static_cast<std::size_t>(at)];
  return std::string(trim(std::string_view(line).substr(line.find('=') + 1)));
}

std::int32_t IniFile::readInteger(std::string_view section, std::string_view key, std::int32_t fallback) const {
  auto text = readString(section, key);
  if (!text) return fallback;
  // An absent key and text that does not parse both give the fallback.
  return parseIniInteger(*text).value_or(fallback);
}

bool IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
  // The key is trimmed but the value is written as given.
  std::string line = std::string(trim(key)) + "=" + std::string(value);
  int header = findSection(section);
  if (header < 0) {
    // A new section goes at the end, after a blank line when the file has text.
    if (!lines_.empty() && !trim(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(trim(section)) + "]");
    lines_.push_back(line);
  } else if (int at = findKey(header, key); at >= 0) {
    // The whole line is replaced, so any spacing around '=' in the old line is lost.
    lines_[static_cast<std::size_t>(at)] = line;
  } else {
    // After the section's last non-blank line, so blank separators stay between sections.
    int end = sectionEnd(header);
    while (end > header + 1 && trim(lines_[static_cast<std::size_t>(end - 1)]).empty()) --end;
    // Example: header at 3, "a=1" at 4, blank at 5, "[Next]" at 6: end is 6, steps back to 5, and
    // the new key lands right after "a=1".
    lines_.insert(lines_.begin() + end, line);
  }
  // After any write the last line always gets its newline.
  endsWithEol_ = true;

  std::error_code ec;
  auto folder = storage::platform::utf8Path(path_).parent_path();
  // A folder that cannot be made shows up as the open below failing.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  std::ofstream out(storage::platform::utf8Path(path_), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << text();
  // False when the file cannot be opened or flushed; the lines in memory keep the change either
  // way.
  return static_cast<bool>(out.flush());
}

bool IniFile::writeInteger(std::string_view section, std::string_view key, std::int32_t value) {
  return writeString(section, key, std::to_string(value));
}

std::string IniFile::text() const {
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i];
    // The ending goes between lines, and after the last one only when endsWithEol_ holds.
    if (i + 1 < lines_.size() || endsWithEol_) out += eol_;
  }
  return out;
}

}  // namespace shelvix::catalog
