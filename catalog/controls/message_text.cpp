/*
 * Turns the message box's raw inputs into plain values without any window: button captions from a
 * blank-separated list, each caption's access letter, an icon kind from a code, and ";" into line
 * breaks. It also strips "&" marks for display and fills the record label's format text.
 * parseButtons calls accessLetter on each caption, so every button carries the letter the box
 * returns.
 */
#include "catalog/controls/message_text.h"

#include <cctype>

namespace shelvix::catalog::controls {

// A marked letter wins, and "&&" is skipped as a literal ampersand, so "&&x&y" gives 'Y'. A "&" as
// the last character has nothing after it and the loop bound ignores it. With no mark, the first
// character that is neither blank nor "&" is used, so "A&&B" gives 'A'. An empty caption gives 0.
char accessLetter(std::string_view caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
  }
  for (char c : caption)
    if (c != ' ' && c != '&') return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return 0;
}

// A run of several blanks splits the list like a single blank and never makes an empty caption.
std::vector<MessageButton> parseButtons(std::string_view list) {
  std::vector<MessageButton> buttons;
  std::size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && list[i] == ' ') ++i;
    std::size_t start = i;
    while (i < list.size() && list[i] != ' ') ++i;
    if (i > start) {
      std::string caption(list.substr(start, i - start));
      buttons.push_back({caption, accessLetter(caption)});
    }
  }
  // A list that is empty or all blanks still yields one button.
  if (buttons.empty()) buttons.push_back({"&OK", 'O'});
  return buttons;
}

MessageIcon iconFromCode(std::string_view code) {
  if (code.empty()) return MessageIcon::None;
  // Only the first character counts, so a longer code such as "info" also picks Information.
  switch (std::tolower(static_cast<unsigned char>(code.front()))) {
    case '?': return MessageIcon::Question;
    case 'i': return MessageIcon::Information;
    case '!': return MessageIcon::Warning;
    case 'x': return MessageIcon::Error;
    default: return MessageIcon::None;
  }
}

std::string messageLines(std::string_view text) {
  std::string out(text);
  for (auto& c : out)
    if (c == ';') c = '\n';
  return out;
}

std::string plainCaption(std::string_view caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += caption[i];
  }
  return out;
}

std::string formatRecordLabel(std::string_view format, long recNo, long recordCount) {
  std::string out;
  int used = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A "%" that ends the format has no letter after it and is copied as is.
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (format[i + 1] == 'd' && used < 2) {
        out += std::to_string(used++ == 0 ? recNo : recordCount);
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

}  // namespace shelvix::catalog::controls
