// How the setup program ends, as its exit code. Nothing that failed or was refused
// ever ends with 0, so a script or bootstrapper can trust a 0.
#pragma once

namespace shelvix::setup {

enum class ExitCode : int {
  Success = 0,       // done, or nothing to do by design
  Refused = 1,       // a message ended setup: a bad or missing definition file, a
                     // machine the product may not be installed on; or setup ended
                     // without one where it may do nothing (an unknown interface
                     // type, a silent upgrade that found no previous version)
  Cancelled = 2,     // the user cancelled
  Failed = 3,        // an unexpected failure of the setup program itself
  NotInstalled = 4,  // the installation stopped and was rolled back: files already in
                     // the program folder, a copy error, no log file
};

}  // namespace shelvix::setup
