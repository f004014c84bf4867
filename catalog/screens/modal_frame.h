// A screen window with a menu bar, shown modally. The record screens carry
// their commands as a menu bar, which only frames have, yet they are shown
// modally like dialogs: ShowModal disables every other window and runs a
// nested event loop until EndModal. The controls sit on one panel (body()),
// which gives them Tab traversal and takes the screen's colour; a screen with
// commands has a command bar above it, where a menu bar would be.
#pragma once

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include "catalog/controls/wx_support.h"

class wxGUIEventLoop;

namespace shelvix::catalog::screens {

class ModalFrame : public wxFrame, public controls::FocusMemory {
 public:
  ModalFrame(wxWindow* parent, const wxString& caption, long style);
  ~ModalFrame() override;

  // Shows the window and returns the code given to EndModal. The window is
  // hidden, not destroyed, afterwards: screens live for the whole run.
  int ShowModal();
  void EndModal(int code);
  // False from EndModal on, as for a dialog, though the loop unwinds later.
  bool IsModal() const { return loop_ != nullptr && !ending_; }

  wxPanel* body() { return body_; }
  wxWindow* lastFocused() const override { return lastFocused_.get(); }
  // The strip of command titles above the body, or null (made by the screen).
  wxWindow* commandBar() { return commandBar_; }
  // The height the command bar takes from the client area (0 without one).
  int commandBarHeight() const;
  // The colour goes to the body panel, which is what the person sees.
  bool SetBackgroundColour(const wxColour& colour) override;

 protected:
  // The close box of the caption bar; by default it ends the modal loop.
  virtual void onCloseBox() { EndModal(wxID_CANCEL); }
  // Called each time the window is about to be shown modally.
  virtual void onShowing() {}
  void setCommandBar(wxWindow* bar) { commandBar_ = bar; }
  // Lays the command bar (if any) and the body out in the frame; the screens
  // call it once their controls are on the body.
  void layoutFrame();

 private:
  wxPanel* body_ = nullptr;
  wxWindow* commandBar_ = nullptr;
  wxWeakRef<wxWindow> lastFocused_;
  wxGUIEventLoop* loop_ = nullptr;
  int code_ = 0;
  bool ending_ = false;
};

}  // namespace shelvix::catalog::screens
