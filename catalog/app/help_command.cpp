/*
 * Turns a shell-open result into what the Help command shows: runHelp asks the given opener for
 * the help file, with the program folder as working folder, and any result of 32 or less becomes a
 * message pairing the number with a fixed explanation.
 */
#include "catalog/app/help_command.h"

namespace shelvix::catalog {
namespace {

const char* explanation(int code) {
  switch (code) {
    case 0:
    case 8: return "Out of memory/resources";
    case 2: return "File \"shelvix.chm\" not found";
    case 3: return "Path not found";
    case 5: return "Access denied";
    case 11: return "Damaged or invalid exe";
    case 26: return "Sharing violation";
    case 27:
    case 31: return "Filename association invalid";
    case 28:
    case 29:
    case 30: return "DDE error";
    // Codes outside the table still get a message: 7 gives "ShellExecute error #7: no text".
    default: return "no text";
  }
}

}  // namespace

std::string shellErrorText(int code) {
  return "ShellExecute error #" + std::to_string(code) + ": " + explanation(code);
}

std::optional<std::string> runHelp(const std::function<int(const std::string&, const std::string&)>& shellOpen,
                                   const std::string& programFolder) {
  int result = shellOpen(kHelpFileName, programFolder);
  if (result > 32) return std::nullopt;
  return shellErrorText(result);
}

}  // namespace shelvix::catalog
