// The English texts of the strings that reading the definition file and start-up can show.
#include "setup/core/language_text.h"

namespace shelvix::setup {

std::string LanguageText::text(int n) const {
  switch (n) {
    case 1: return "Welcome to";
    case 34:
      return "Setup Error! Did you extract your files?  This setup program could not access one or more of the files "
             "it needed.  If you received this program as a .ZIP file, make sure you EXTRACT all of the files to the "
             "same folder before running Setup.";
    case 35:
      return "WARNING: No uninstall program was detected in this setup package.  This means that you will be unable "
             "to uninstall this program if you choose to install it.";
    case 36:
      return "One or more of the files that need to be installed already exist in the folder you specified to install "
             "to.  You will need to choose a different folder to install to.";
    case 37:
      return "Setup error: An error occurred while trying to install.  Most likely the installation files could not be "
             "found in the same folder as this setup program.";
    case 52:
      return "Error: No previous installation could be found to upgrade.  This installation is an upgrade for prior "
             "versions.  One of these prior versions could not be found on your computer and so thus there is nothing "
             "to upgrade.";
    case 53: return "This program is not compatible with your version of Windows and cannot be installed.";
    case 64:
      return "ERROR: It appears that you are not an administrator.  In order to install this program, you must have "
             "administrator-level rights.  To install it, run this program as an administrator.  If you right-click on "
             "this .EXE and you see an option that says \"Run as\" you can use the window that appears to run this "
             "program as an administrator as long as you know the administrator password.";
    case 68: return "Error: You cannot install this program for the following reason:";
    default: return {};
  }
}

}  // namespace shelvix::setup
