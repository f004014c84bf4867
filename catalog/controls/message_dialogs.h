// The control layer's dialogs: the message box (caption, icon code, text with
// ";" as line break, a blank-separated button list; returns the pressed
// button's upper-case access letter; no close icon; plays the system sound of
// its icon), the input box, and the indexing progress window. All are centred
// in the dialog defaults' placement area and painted in their colour.
#pragma once

#include <wx/dialog.h>

#include <optional>
#include <string>

class wxStaticText;

namespace shelvix::catalog::controls {

// Texts are UTF-8 (they come from the program, not from tables).
char messageBox(wxWindow* parent, const std::string& caption, const std::string& iconCode, const std::string& text,
                const std::string& buttons);

// The edited text when OK was pressed, else nullopt. `initial` is shown without
// its trailing blanks.
std::optional<std::string> inputBox(wxWindow* parent, const std::string& caption, const std::string& iconCode,
                                    const std::string& prompt, const std::string& initial);

// Shown while an index is built: the table's name and a bar. Modeless; the
// caller updates it and destroys it when done.
class ProgressWindow : public wxDialog {
 public:
  ProgressWindow(wxWindow* parent, const std::string& title);
  // `done` of `total` steps; also lets the window repaint.
  void update(long done, long total, const std::string& text = {});

 private:
  class Bar;
  Bar* bar_ = nullptr;
  wxStaticText* label_ = nullptr;
};

// Centres `dialog` in the placement area and paints it in the defaults' colour.
void applyDialogDefaults(wxDialog& dialog);

}  // namespace shelvix::catalog::controls
