#include "catalog/controls/wx_support.h"

#include <wx/app.h>
#include <wx/strconv.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

namespace shelvix::catalog::controls {
namespace {
wxCSConv& cp1252() {
  static wxCSConv conv(wxFONTENCODING_CP1252);
  return conv;
}
}  // namespace

wxString fromAnsi(std::string_view ansi) {
  return wxString(ansi.data(), cp1252(), ansi.size());
}

std::string toAnsi(const wxString& text) {
  std::string out;
  out.reserve(text.length());
  for (wxUniChar ch : text) {
    wxString one(ch);
    wxCharBuffer b = one.mb_str(cp1252());
    out += (b.length() == 1) ? b.data()[0] : '?';
  }
  return out;
}

namespace {

void focusNow(wxWindow* window) {
  wxWindow* top = wxGetTopLevelParent(window);
  // A window disabled by a box that is up now waits for that box to end.
  if (!top || !top->IsShown() || !top->IsEnabled() || !window->IsShownOnScreen()) return;
  top->Raise();
  window->SetFocus();
}

}  // namespace

void giveFocusBack(wxWindow* window) {
  if (!window) return;
  focusNow(window);
  wxWeakRef<wxWindow> ref(window);
  if (wxTheApp)
    wxTheApp->CallAfter([ref] {
      if (ref) focusNow(ref.get());
    });
}

int showModalGivingFocusBack(wxDialog& dialog, wxWindow* focusBack) {
  wxWindow* owner = dialog.GetParent() ? wxGetTopLevelParent(dialog.GetParent()) : nullptr;
  if (!focusBack) {
    // The control of the owning window that has the keyboard; when the focus
    // is elsewhere (a box still closing), the one the window remembers.
    wxWindow* now = wxWindow::FindFocus();
    if (now && wxGetTopLevelParent(now) == owner)
      focusBack = now;
    else if (auto* memory = dynamic_cast<FocusMemory*>(owner))
      focusBack = memory->lastFocused();
  }
  if (!focusBack) focusBack = owner;
  wxWeakRef<wxWindow> back(focusBack);
  int code = dialog.ShowModal();
  if (back) giveFocusBack(back.get());
  return code;
}

}  // namespace shelvix::catalog::controls
