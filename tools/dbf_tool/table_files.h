// A table's own files as the tool guards them: the table, its memo file, its
// production index and its semaphore file. A path argument that a command
// writes, or reads while it writes the table, must not lead to any of them, or
// the command would overwrite the table with CSV text or feed the memo file into
// itself. "Leads to" covers every way two names can meet one file: letter case
// (the engine finds companions ignoring case), symbolic links and hard links.
//
// Paths here are command-line arguments as given: UTF-8 on every system.
#pragma once

#include <string>
#include <vector>

namespace shelvix::tools {

// Throws Rejected when `path` (what the command calls `role`, such as "OUT")
// is one of the files of the table `table`, or would become one when written.
void refuseTableFile(const std::string& table, const std::string& path, const char* role);

// As refuseTableFile for each file that the table `target` would be made of
// (copy's new table, its memo file and its index).
void refuseTableOverlap(const std::string& table, const std::string& target);

// The files a new table `table` would be made of (the table, its memo file and
// its index) that are not there yet in any letter case, not even as a link:
// what a failed copy must remove again, and nothing else.
std::vector<std::string> absentTableFiles(const std::string& table);

// Throws ToolFailure when the table or an existing companion file is not a
// regular file (a FIFO, a device, a folder): opening one could block forever
// or read what is no table.
void requireRegularFiles(const std::string& table);

}  // namespace shelvix::tools
