// The English block: the texts every window and message of the setup shows.
#include "setup/core/language_text.h"

namespace shelvix::setup {

std::string LanguageText::text(int n) const {
  switch (n) {
    case 1: return "Welcome to";
    case 2: return "Setup Program";
    case 3: return "Setup";
    case 4: return "Select the folder in which you wish to install this program.";
    case 5: return ".  When you are ready, click the 'Install Now' button and ";
    case 6: return " will be installed.";
    case 7: return "Drive:";
    case 8: return "Folder:";
    case 9: return "Selected Folder:";
    case 10: return "Install Now!";
    case 11: return "Cancel";
    case 12: return "Put in Programs folder";
    case 13: return "Link on Start Menu";
    case 14: return "Link on Desktop";
    case 15: return "Restore Defaults";
    case 16: return "Create Folder?";
    case 17: return "The folder you selected does not exist.  Would you like to create this folder and install to it?";
    case 18: return "Yes";
    case 19: return "No";
    case 20: return "Installing";
    case 21: return ".  Please wait...";
    case 22: return "Notice";
    case 23: return "OK";
    case 24: return "Don't remove Installation LOG file";
    case 25: return "Information";
    case 26: return "Disclaimer";
    case 27:
      return "By installing this program, you are stating that you have read this, understand it, and agree to it.";
    case 28: return "Cancel Setup";
    case 29: return "Install";
    case 30: return "Install Successful";
    case 31: return "has been successfully installed on your computer!";
    case 32: return "Open the program when you click OK";
    case 33: return "OK";
    case 34:
      return "Setup Error! Did you extract your files?  This setup program could not access one or more of the "
             "files it needed.  If you received this program as a .ZIP file, make sure you EXTRACT all of the "
             "files to the same folder before running Setup.";
    case 35:
      return "WARNING: No uninstall program was detected in this setup package.  This means that you will be "
             "unable to uninstall this program if you choose to install it.";
    case 36:
      return "One or more of the files that need to be installed already exist in the folder you specified to "
             "install to.  You will need to choose a different folder to install to.";
    case 37:
      return "Setup error: An error occurred while trying to install.  Most likely the installation files could "
             "not be found in the same folder as this setup program.";
    case 38: return "Setup error: One or more of the links could not be created.";
    case 39:
      return "Setup error: There was a problem in setting one or more of the links.  Installation will now "
             "continue.";
    case 40: return "Not valid";
    case 41: return "Do not restart now - I will restart later";
    case 42: return "The wizard will install the program on your computer in the following folder";
    case 43: return "When you are ready to install, click the arrow below";
    case 44: return "Change";
    case 45: return "I have read this, understand it, and agree to it";
    case 46: return "I do not agree to this";
    case 47:
      return "Your computer must be restarted in order for this program to work correctly. When you click OK, "
             "your computer will restart. Please save any open documents before clicking OK.";
    case 48: return "This wizard found";
    case 49: return "on your computer. It will be upgraded and located in:";
    case 50: return "It will be upgraded.";
    case 51:
      return "You must choose a different folder for installation because a previous version already exists in "
             "that folder and that version will remain on your computer.";
    case 52:
      return "Error: No previous installation could be found to upgrade.  This installation is an upgrade for "
             "prior versions.  One of these prior versions could not be found on your computer and so thus there "
             "is nothing to upgrade.";
    case 53: return "This program is not compatible with your version of Windows and cannot be installed.";
    case 54: return "This update patch appears to already be installed.";
    case 55: return "Nothing found to update/patch.";
    case 56: return "This patch can be removed later if you so choose.";
    case 57: return "Once applied, this patch cannot be removed.";
    case 58: return "Click 'Next' to apply this patch to";
    case 59: return "The update patch was installed successfully.";
    case 60: return "Description";
    case 61: return "Next";
    case 62: return "Back";
    case 63: return "Open the README file when you click OK";
    case 64:
      return "ERROR: It appears that you are not an administrator.  In order to install this program, you must "
             "have administrator-level rights.  To install it, run this program as an administrator.  If you "
             "right-click on this .EXE and you see an option that says \"Run as\" you can use the window that "
             "appears to run this program as an administrator as long as you know the administrator password.";
    case 65:
      return "or above is required to install this program. Your computer does not meet this requirement, "
             "therefore installation cannot continue.";
    case 66: return "Error: To install this program, your computer must have:";
    case 67: return "Display resolution";
    case 68: return "Error: You cannot install this program for the following reason:";
    case 72: return "You have cancelled the installation.  The program is not installed.";
    case 73: return "Missing Requirement";
    case 74: return "To install this program your computer must have";
    case 75:
      return "You can easily download and install this component by clicking the button below.  You will be taken "
             "to a download webpage where you can then download it.  Once downloaded, install the component and "
             "then restart this installation program.";
    case 76: return "This installation program will end once the web page opens.";
    case 77:
      return "You can easily download and install this component by clicking the button below.  It will then "
             "automatically be downloaded and installed.";
    case 78: return "This component takes several minutes to download and install.";
    case 79:
      return "Required component download and installation was SUCCESSFUL!  Click 'OK' to start program "
             "installation.";
    case 80:
      return "ERROR: For some reason, the download and installation did not succeed or there is some other "
             "problem.  Please download and install the component manually from the Internet.  Installation will "
             "now end.";
    case 81: return "Install this program for only me to use";
    case 82: return "Install this program for all users on this computer";
    case 83: return "In order to patch this program, it is important that one or more of your open programs be closed.";
    case 84:
      return "It is recommended that you allow this setup program to close them for you, but if you need to save "
             "anything in any open program, please do so now before clicking \"Yes.\"";
    case 85: return "Do you want this setup program to close them for you automatically before proceeding?";
    default: return {};
  }
}

}  // namespace shelvix::setup
