// The Help command: the shell opens "shelvix.chm" from the program's folder, and a
// result of 32 or less becomes the error text the user sees. The shell itself is
// the platform's (platform/shell_open.h); this file holds the rule and the texts.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace shelvix::catalog {

inline constexpr const char* kHelpFileName = "shelvix.chm";

// "ShellExecute error #<code>: <explanation>" for a failed shell result.
std::string shellErrorText(int code);

// Opens the help file through `shellOpen(file, folder)` (which returns a
// ShellExecute-style result) with `programFolder` as the working folder.
// Returns the error text to show, or nullopt on success.
std::optional<std::string> runHelp(const std::function<int(const std::string&, const std::string&)>& shellOpen,
                                   const std::string& programFolder);

}  // namespace shelvix::catalog
