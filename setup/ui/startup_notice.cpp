#include "setup/ui/startup_notice.h"

#include "setup/core/install_run.h"
#include "setup/core/setup_dialogs.h"
#include "setup/ui/form_window.h"

namespace shelvix::setup::ui {

void showStartupNotice(HINSTANCE instance, const Notice& notice, const LanguageText& text) {
  if (notice.style == NoticeStyle::MessageBox) {
    MessageBoxA(nullptr, notice.text.c_str(), notice.title.c_str(),
                MB_OK | MB_SETFOREGROUND | (notice.endsSetup ? MB_ICONERROR : MB_ICONINFORMATION));
    return;
  }
  // The dialog reads its own texts (title, OK) through a run; this one carries
  // nothing but the language.
  InstallRun run;
  run.text = &text;
  NoticeDialog dialog(notice.text, run, false, false);
  runModal(instance, dialog, nullptr);
}

}  // namespace shelvix::setup::ui
