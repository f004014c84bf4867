/*
 * Turns a PDF into per-page text for the tests. pdfPages runs the pdftotext program named at build
 * time through a shell pipe, splits the output at form feeds and trims trailing blanks from every
 * line. squeeze and nonEmptyLines remove all blanks, so a reader's spacing does not decide a
 * comparison. When SHELVIX_PDFTOTEXT is not defined, pdfPages returns nullopt and the tests skip.
 */
#include "catalog/report/tests/pdf_text.h"

#include <cstdio>
#include <sstream>

namespace shelvix::catalog::report::testing {

std::optional<std::vector<std::string>> pdfPages(const std::string& pdfPath) {
#ifdef SHELVIX_PDFTOTEXT
  // The 2>&1 sends the reader's error messages into the same text as the pages.
  std::string command = std::string(SHELVIX_PDFTOTEXT) + " -layout -enc UTF-8 '" + pdfPath + "' - 2>&1";
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return std::nullopt;
  std::string all;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) all.append(buf, n);
  pclose(p);
  std::vector<std::string> pages;
  std::string page;
  for (char c : all) {
    // A page is kept only when its form feed arrives, so any text after the last form feed is not
    // returned.
    if (c == '\f') {
      pages.push_back(page);
      page.clear();
    } else {
      page += c;
    }
  }
  for (auto& pg : pages) {
    std::string cleaned, line;
    std::istringstream in(pg);
    while (std::getline(in, line)) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      cleaned += line + "\n";
    }
    pg = cleaned;
  }
  return pages;
#else
  (void)pdfPath;
  return std::nullopt;
#endif
}

std::string squeeze(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

std::vector<std::string> squeeze(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(squeeze(l));
  return out;
}

std::vector<std::string> nonEmptyLines(const std::string& page) {
  std::vector<std::string> out;
  std::istringstream in(page);
  std::string line;
  while (std::getline(in, line)) {
    std::string squeezed = squeeze(line);
    if (!squeezed.empty()) out.push_back(squeezed);
  }
  return out;
}

}  // namespace shelvix::catalog::report::testing
