// The windows' host: dialogs, waiting and the progress redraw.
#include "setup/ui/win32_host.h"

#include "setup/core/setup_dialogs.h"

namespace shelvix::setup::ui {

// Message-box notices always get the information icon here, whatever the notice is. The owner is
// the attached window, or null when none is attached.
void Win32Host::show(const Notice& notice) {
  if (notice.style == NoticeStyle::MessageBox) {
    MessageBoxA(owner_, notice.text.c_str(), notice.title.c_str(), MB_OK | MB_ICONINFORMATION);
    return;
  }
  NoticeDialog dialog(notice.text, run_, false, false);
  runModal(instance_, dialog, owner_);
}

// The dialog runs modally to its end before create() is read, so the answer is final.
bool Win32Host::askCreateFolder() {
  CreateFolderDialog dialog(run_);
  runModal(instance_, dialog, owner_);
  return dialog.create();
}

std::optional<std::string> Win32Host::browseFolder(const std::string& proposed) {
  FolderBrowser browser(*run_.platform, run_, facts_, proposed, seconds());
  runModal(instance_, browser, owner_);
  if (browser.cancelled()) return std::nullopt;
  return browser.result();
}

// Sleeps until input arrives or the time left runs out, then dispatches what is pending so the
// windows keep painting. The loop reads the clock again after each wake-up: for a 500 ms wait
// woken by input at 120 ms, it pumps and then waits up to the remaining 380 ms.
void Win32Host::wait(int milliseconds) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    pumpMessages();
  }
}

// GetTickCount64 counts milliseconds, so 2500 ticks gives 2.5 seconds.
double Win32Host::seconds() {
  return static_cast<double>(GetTickCount64()) / 1000.0;
}

// Both windows read their logic again before messages are pumped, so the repaint shows the new
// state.
void Win32Host::refresh() {
  if (main_) main_->sync();
  if (modeless_) modeless_->sync();
  pumpMessages();
}

void Win32Host::showDialog(FormLogic& dialog) {
  runModal(instance_, dialog, owner_);
}

void Win32Host::showModeless(const FormLogic* window) {
  // Resetting first destroys any earlier window, so at most one modeless window exists, and null
  // simply closes it. Pumping afterwards lets the new window paint before the caller returns to
  // its work.
  modeless_.reset();
  if (window) {
    // The progress message takes no input: its logic is only read.
    modeless_ = std::make_unique<FormWindow>(instance_, const_cast<FormLogic&>(*window), owner_);
    pumpMessages();
  }
}

}  // namespace shelvix::setup::ui
