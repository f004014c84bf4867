// Where the catalog keeps its tables and its settings file on Windows when the
// usual places cannot be written. The tables live in the working folder and the
// settings file beside the program; an installation under Program Files gives a
// standard user neither (the shortcut's working folder is the program folder),
// so both move to the user's own application-data folder there. A collection in
// a folder the user may only read (the sample installed with the program, a
// CD) opens as the user's own copy of it instead. The rule is a plain function
// of facts the platform gathers, so that tests check it on any system.
#pragma once

#include <string>

namespace shelvix::catalog {

struct DataPlaceFacts {
  std::string programPath;          // full path of the running program
  std::string startFolder;          // the folder named on the command line, or the current folder
  bool startFolderWritable = true;  // a file can be created in it
  bool programFolderWritable = true;
  std::string userDataFolder;  // the user's application-data folder (CSIDL_APPDATA)
};

struct DataPlaces {
  std::string workingFolder;  // where the tables are opened
  std::string seedFrom;       // not empty: fill workingFolder from this collection first
  std::string settingsFile;
};

// Windows paths ("\" separators, any letter case) are compared as Windows does.
DataPlaces chooseDataPlaces(const DataPlaceFacts& facts);

// The user's own folder for the catalog in `userDataFolder`.
std::string userCatalogFolder(const std::string& userDataFolder);

// Copies the table files (.dbf, .dbt, .mdx, any letter case) of the collection
// in `from` into `to` when `to` holds no table file yet; creates `to`. Returns
// false when `from` cannot be read or a file could not be copied (what was
// copied stays: the catalog then creates the missing tables empty, as on any
// first start).
bool seedCollection(const std::string& from, const std::string& to);

}  // namespace shelvix::catalog
