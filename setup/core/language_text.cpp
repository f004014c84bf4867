// The English texts of the strings that reading the definition file can show.
#include "setup/core/language_text.h"

namespace shelvix::setup {

// Only strings 34 to 39 and 53 have a text in this body; they are the ones reading the definition
// file can show, such as 53 for an unsupported Windows version. The body reads neither the
// platform nor the block base, so it answers in English for any block.
std::string LanguageText::text(int n) const {
  switch (n) {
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
    case 38: return "Setup error: One or more of the links could not be created.";
    case 39:
      return "Setup error: There was a problem in setting one or more of the links.  Installation will now continue.";
    case 53: return "This program is not compatible with your version of Windows and cannot be installed.";
    // Every other number, including the rest of 1 to 85, gives an empty string, which callers get
    // as no text.
    default: return {};
  }
}

}  // namespace shelvix::setup
