// The rules of the control layer's message box, without the window: the button
// list ("&OK" when none is given; captions separated by blanks), each button's
// access letter (the letter after "&", else the first letter, upper case), the
// icon code, and ";" in the text as a line break.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shelvix::catalog::controls {

enum class MessageIcon { None, Question, Information, Warning, Error };

struct MessageButton {
  std::string caption;  // as given, "&" included
  char letter = 0;      // what the box returns when this button is pressed
};

std::vector<MessageButton> parseButtons(std::string_view list);
char accessLetter(std::string_view caption);
// "?" question, "i" information, "!" warning, "x" error (either case); else none.
MessageIcon iconFromCode(std::string_view code);
std::string messageLines(std::string_view text);
// The caption without its "&" marks ("&&" stays one "&").
std::string plainCaption(std::string_view caption);

// The record-number label's text: each "%d" of `format` takes the next number
// (record number, then record count); "%%" is a percent sign. Anything else is
// copied, so a format text can never read past its arguments.
std::string formatRecordLabel(std::string_view format, long recNo, long recordCount);

}  // namespace shelvix::catalog::controls
