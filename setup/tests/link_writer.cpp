// Writes one shell link through the Win32 platform, for the test that reads it back
// with lnkinfo (a reader no one here wrote).
//   setup_link_writer LINK TARGET ARGUMENTS FOLDER DESCRIPTION ICON INDEX SHOW
#include <cstdio>
#include <cstdlib>

#include "setup/platform/win32/win32_platform.h"

int main(int argc, char** argv) {
  if (argc != 9) {
    std::fprintf(stderr, "usage: setup_link_writer LINK TARGET ARGUMENTS FOLDER DESCRIPTION ICON INDEX SHOW\n");
    return 2;
  }
  shelvix::setup::platform::ShellLink link;
  link.target = argv[2];
  link.arguments = argv[3];
  link.workingFolder = argv[4];
  link.description = argv[5];
  link.iconFile = argv[6];
  link.iconIndex = std::atoi(argv[7]);
  link.showCommand = std::atoi(argv[8]);
  shelvix::setup::platform::win32::Win32Platform platform;
  return platform.createShellLink(argv[1], link) ? 0 : 1;
}
