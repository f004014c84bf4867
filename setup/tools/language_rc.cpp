// Writes the resource scripts that carry the language blocks as string resources
// of setup.exe and of the uninstaller: one script per language, in that language's
// ANSI code page with a `#pragma code_page` line so the resource compiler turns it
// into Unicode, and language_strings.rc including the twelve.
//
// The scripts are kept in the repository (a cross build cannot run a host tool);
// a test writes them again and compares, so the tables stay the one source.
//
// Usage: language_rc OUTPUT-FOLDER
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "setup/core/language_blocks/language_blocks.h"
#include "setup/platform/code_page_text.h"

namespace {

using shelvix::setup::LanguageBlock;

std::string fileName(const LanguageBlock& block) {
  std::string name = "strings_";
  for (const char* c = block.word; *c; ++c) name += *c == '-' ? '_' : static_cast<char>(*c - 'A' + 'a');
  return name + ".rc";
}

// One string as a resource-script literal. A double-byte character whose trail
// byte is a backslash would start an escape sequence, so such characters are
// written as octal escapes (the compiler still reads them through the code page).
bool literal(const std::string& utf8, int codePage, std::string& out) {
  out = "\"";
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t len = 1;
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead >= 0xF0)
      len = 4;
    else if (lead >= 0xE0)
      len = 3;
    else if (lead >= 0xC0)
      len = 2;
    bool exact = false;
    const auto bytes = shelvix::setup::platform::utf8ToCodePage(utf8.substr(i, len), codePage, &exact);
    if (!bytes || !exact) return false;
    if (*bytes == "\"") {
      out += "\"\"";
    } else if (*bytes == "\\") {
      out += "\\\\";
    } else if (bytes->size() > 1 && bytes->find('\\') != std::string::npos) {
      for (unsigned char b : *bytes) {
        char esc[8];
        std::snprintf(esc, sizeof esc, "\\%03o", b);
        out += esc;
      }
    } else {
      out += *bytes;
    }
    i += len;
  }
  out += '"';
  return true;
}

bool writeBlock(const LanguageBlock& block, const std::string& folder) {
  std::ofstream f(folder + "/" + fileName(block), std::ios::binary);
  f << "// " << block.word << " texts of the setup's windows, in code page " << block.codePage
    << ".\n// Written by language_rc from the language tables: change those, not this file.\n";
  f << "#pragma code_page(" << block.codePage << ")\n";
  char language[64];
  std::snprintf(language, sizeof language, "LANGUAGE 0x%02x, 0x%02x\n", block.resourceLanguage,
                block.resourceSublanguage);
  f << language << "STRINGTABLE\nBEGIN\n";
  for (int n = 1; n <= shelvix::setup::kLanguageStringCount; ++n) {
    const char* text = block.strings[static_cast<std::size_t>(n - 1)];
    if (!*text) continue;  // unused numbers carry no resource
    std::string lit;
    if (!literal(text, block.codePage, lit)) {
      std::cerr << "language_rc: string " << n << " of " << block.word << " has a character code page "
                << block.codePage << " lacks\n";
      return false;
    }
    f << "  " << block.base + n << ", " << lit << "\n";
  }
  f << "END\n";
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: language_rc OUTPUT-FOLDER\n";
    return 2;
  }
  const std::string folder = argv[1];
  std::ofstream all(folder + "/language_strings.rc", std::ios::binary);
  all << "// The setup's texts in twelve languages: string n of a language is resource\n"
         "// base + n. Written by language_rc from the language tables.\n";
  for (const auto* block : shelvix::setup::languageBlocks()) {
    if (!writeBlock(*block, folder)) return 1;
    all << "#include \"" << fileName(*block) << "\"\n";
  }
  // Whatever follows in the including script is read in the default code page.
  all << "#pragma code_page(1252)\n";
  return all ? 0 : 1;
}
