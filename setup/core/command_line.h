// The setup program's command line: `setup [<folder>\QMXset.dat] [switches]`. Which
// folder holds the definition file, which text is the switches, and the title the
// program's own version resource gives it.
#pragma once

#include <string>

namespace shelvix::setup {

struct SetupCommandLine {
  std::string setupFolder;  // without trailing "\"; empty = the current folder
  std::string switches;     // trimmed
  bool namesDefinitionFile = false;
};

// The text after the program's name in a full Windows command line: the name ends
// at its closing quote when it starts with one, else at the first blank.
std::string argumentsOfCommandLine(const std::string& commandLine);

// Splits the arguments at "QMXSET.DAT" (any case): the text before it is the setup
// folder, the text after it the switches. Without it the setup folder is the
// program's own folder and the whole text is the switches. A folder named in quotes
// ("D:\My Files\QMXset.dat") loses its quotes.
SetupCommandLine parseSetupCommandLine(const std::string& arguments, const std::string& programFolder);

// The setup folder a named definition file's folder stands for: a full path ("D:\pkg",
// "\\server\share", "D:") as it is; a folder rooted on no drive ("\pkg") on the
// program's drive; any other relative folder, and none at all, below the program's
// own folder, wherever the program was started from (a shortcut or another
// program may start it in any current folder).
std::string resolveSetupFolder(const std::string& folder, const std::string& programFolder);

// The application title from the program's FileDescription: the description unless
// it is empty or contains "QMX SETUP" (any case), then `fallback`; "Setup" when the
// description is longer than 39 characters.
std::string applicationTitle(const std::string& fileDescription, const std::string& fallback);

}  // namespace shelvix::setup
