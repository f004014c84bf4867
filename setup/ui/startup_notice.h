// Notices of start-up and of the steps before a window is up, shown as the
// windows show theirs: the notice dialog in the chosen language (its title
// "Notice" and its OK button in that language, in the language's font), or a
// plain message box where the notice asks for one.
#pragma once

#include <windows.h>

#include "setup/core/language_text.h"
#include "setup/core/notices.h"

namespace shelvix::setup::ui {

void showStartupNotice(HINSTANCE instance, const Notice& notice, const LanguageText& text);

}  // namespace shelvix::setup::ui
