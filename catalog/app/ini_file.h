// A small INI file reader and writer with the usual Windows rules: sections in
// brackets, "key=value" lines, names compared case-insensitively, a missing file
// or key reads as the default. Writing changes only the one line it must (or
// adds the key or section), so comments, other sections and other keys survive
// byte for byte, as do the file's line endings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shelvix::catalog {

// Reads text the way the settings' integers are written: optional sign and
// decimal digits, or hexadecimal with a "$" or "0x" prefix, blanks around
// allowed. nullopt for anything else (empty, trailing junk, out of 32-bit range).
std::optional<std::int32_t> parseIniInteger(std::string_view text);

class IniFile {
 public:
  // Loads `path`; a missing or unreadable file is an empty one. A file that has
  // no line break yet gets `newFileEol` (the platform's own) when written.
  explicit IniFile(std::string path, std::string newFileEol = "\r\n");

  const std::string& path() const { return path_; }

  std::optional<std::string> readString(std::string_view section, std::string_view key) const;
  std::int32_t readInteger(std::string_view section, std::string_view key, std::int32_t fallback) const;

  // Sets the value in memory and writes the whole file at once (creating it and
  // its folder when missing). False when the file cannot be written.
  bool writeString(std::string_view section, std::string_view key, std::string_view value);
  bool writeInteger(std::string_view section, std::string_view key, std::int32_t value);

  // The file's text as it would be written now.
  std::string text() const;

 private:
  // Index of the section's header line, or -1.
  int findSection(std::string_view section) const;
  // Index of the key's line inside the section starting after `header`, or -1.
  int findKey(int header, std::string_view key) const;
  int sectionEnd(int header) const;  // one past the section's last line

  std::string path_;
  std::vector<std::string> lines_;  // without line endings
  std::string eol_;
  bool endsWithEol_ = true;
};

}  // namespace shelvix::catalog
