// A screen window with a menu bar, shown modally. The record screens carry
// their commands as a menu bar, which only frames have, yet they are shown
// modally like dialogs: ShowModal disables every other window and runs a
// nested event loop until EndModal. The controls sit on one panel (body()),
// which gives them Tab traversal and takes the screen's colour.
#pragma once

#include <wx/frame.h>
#include <wx/panel.h>

class wxGUIEventLoop;

namespace shelvix::catalog::screens {

class ModalFrame : public wxFrame {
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
  // The colour goes to the body panel, which is what the person sees.
  bool SetBackgroundColour(const wxColour& colour) override;

 protected:
  // The close box of the caption bar; by default it ends the modal loop.
  virtual void onCloseBox() { EndModal(wxID_CANCEL); }
  // Called each time the window is about to be shown modally.
  virtual void onShowing() {}

 private:
  wxPanel* body_ = nullptr;
  wxGUIEventLoop* loop_ = nullptr;
  int code_ = 0;
  bool ending_ = false;
};

}  // namespace shelvix::catalog::screens
