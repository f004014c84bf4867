// The English block: the reference every other block translates.
#include "setup/core/language_blocks/language_block.h"

namespace shelvix::setup {

// The reference every block copies: strings are numbered from 1 in the order listed, and each
// translation must keep the same count (85 here) and order, because a string is picked by its
// position alone, so adding or dropping one shifts every later number. Strings starting or ending
// in a space or period are pieces joined to other text, e.g. string 48, the previous version
// found, ". " and string 50 give "This wizard found X. It will be upgraded." Strings 23 and 33 are
// both "OK" yet separate slots; strings 69 to 71 are empty. "ENGLISH" and 100 equal
// InterfaceFacts' defaults, the value english() tests.
extern const LanguageBlock kEnglishBlock = {
    "ENGLISH",
    1,
    100,
    9,
    {0, 0, 0},
    1252,
    0,
    "",
    0x09,
    0x01,
    {
        "Welcome to",
        "Setup Program",
        "Setup",
        "Select the folder in which you wish to install this program.",
        ".  When you are ready, click the 'Install Now' button and ",
        " will be installed.",
        "Drive:",
        "Folder:",
        "Selected Folder:",
        "Install Now!",
        "Cancel",
        "Put in Programs folder",
        "Link on Start Menu",
        "Link on Desktop",
        "Restore Defaults",
        "Create Folder?",
        "The folder you selected does not exist.  Would you like to create this folder and install to it?",
        "Yes",
        "No",
        "Installing",
        ".  Please wait...",
        "Notice",
        "OK",
        "Don't remove Installation LOG file",
        "Information",
        "Disclaimer",
        "By installing this program, you are stating that you have read this, understand it, and agree to it.",
        "Cancel Setup",
        "Install",
        "Install Successful",
        "has been successfully installed on your computer!",
        "Open the program when you click OK",
        "OK",
        "Setup Error! Did you extract your files?  This setup program could not access one or more of the files it "
        "needed.  If you received this program as a .ZIP file, make sure you EXTRACT all of the files to the same "
        "folder before running Setup.",
        "WARNING: No uninstall program was detected in this setup package.  This means that you will be unable to "
        "uninstall this program if you choose to install it.",
        "One or more of the files that need to be installed already exist in the folder you specified to install to.  "
        "You will need to choose a different folder to install to.",
        "Setup error: An error occurred while trying to install.  Most likely the installation files could not be "
        "found in the same folder as this setup program.",
        "Setup error: One or more of the links could not be created.",
        "Setup error: There was a problem in setting one or more of the links.  Installation will now continue.",
        "Not valid",
        "Do not restart now - I will restart later",
        "The wizard will install the program on your computer in the following folder",
        "When you are ready to install, click the arrow below",
        "Change",
        "I have read this, understand it, and agree to it",
        "I do not agree to this",
        "Your computer must be restarted in order for this program to work correctly. When you click OK, your "
        "computer will restart. Please save any open documents before clicking OK.",
        "This wizard found",
        "on your computer. It will be upgraded and located in:",
        "It will be upgraded.",
        "You must choose a different folder for installation because a previous version already exists in that "
        "folder and that version will remain on your computer.",
        "Error: No previous installation could be found to upgrade.  This installation is an upgrade for prior "
        "versions.  One of these prior versions could not be found on your computer and so thus there is nothing to "
        "upgrade.",
        "This program is not compatible with your version of Windows and cannot be installed.",
        "This update patch appears to already be installed.",
        "Nothing found to update/patch.",
        "This patch can be removed later if you so choose.",
        "Once applied, this patch cannot be removed.",
        "Click 'Next' to apply this patch to",
        "The update patch was installed successfully.",
        "Description",
        "Next",
        "Back",
        "Open the README file when you click OK",
        "ERROR: It appears that you are not an administrator.  In order to install this program, you must have "
        "administrator-level rights.  To install it, run this program as an administrator.  If you right-click on "
        "this .EXE and you see an option that says \"Run as\" you can use the window that appears to run this "
        "program as an administrator as long as you know the administrator password.",
        "or above is required to install this program. Your computer does not meet this requirement, therefore "
        "installation cannot continue.",
        "Error: To install this program, your computer must have:",
        "Display resolution",
        "Error: You cannot install this program for the following reason:",
        "",
        "",
        "",
        "You have cancelled the installation.  The program is not installed.",
        "Missing Requirement",
        "To install this program your computer must have",
        "You can easily download and install this component by clicking the button below.  You will be taken to a "
        "download webpage where you can then download it.  Once downloaded, install the component and then restart "
        "this installation program.",
        "This installation program will end once the web page opens.",
        "You can easily download and install this component by clicking the button below.  It will then "
        "automatically be downloaded and installed.",
        "This component takes several minutes to download and install.",
        "Required component download and installation was SUCCESSFUL!  Click 'OK' to start program installation.",
        "ERROR: For some reason, the download and installation did not succeed or there is some other problem.  "
        "Please download and install the component manually from the Internet.  Installation will now end.",
        "Install this program for only me to use",
        "Install this program for all users on this computer",
        "In order to patch this program, it is important that one or more of your open programs be closed.",
        "It is recommended that you allow this setup program to close them for you, but if you need to save anything "
        "in any open program, please do so now before clicking \"Yes.\"",
        "Do you want this setup program to close them for you automatically before proceeding?",
    }};

}  // namespace shelvix::setup
