#include "catalog/screens/modal_frame.h"

#include <wx/evtloop.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace shelvix::catalog::screens {

ModalFrame::ModalFrame(wxWindow* parent, const wxString& caption, long style)
    : wxFrame(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
              style | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT) {
  body_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& e) {
    if (wxWindow* now = wxWindow::FindFocus(); now && wxGetTopLevelParent(now) == this) lastFocused_ = now;
    e.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
    if (e.CanVeto() && IsModal()) {
      e.Veto();
      onCloseBox();
      return;
    }
    e.Skip();
  });
}

ModalFrame::~ModalFrame() {
  if (loop_) loop_->Exit(wxID_CANCEL);
}

int ModalFrame::ShowModal() {
  if (IsModal()) return wxID_CANCEL;
  onShowing();
  // Screens open centred, every time (the toolkit forgets the place of a
  // hidden window otherwise).
  CentreOnScreen();
  Show();
  Raise();
  // Once mapped: a window shown again may otherwise stay under its parent.
  CallAfter([this] {
    if (IsModal()) Raise();
  });
  code_ = wxID_CANCEL;
  ending_ = false;
  {
    // Every other top-level window is disabled while this one is up; boxes it
    // opens later are new windows and stay usable.
    wxWindowDisabler others(this);
    wxGUIEventLoop loop;
    loop_ = &loop;
    loop.Run();
    loop_ = nullptr;
  }
  Hide();
  return code_;
}

void ModalFrame::EndModal(int code) {
  if (!IsModal()) return;
  code_ = code;
  ending_ = true;
  // The loop may be below a box's loop just now; it ends once that one has.
  loop_->ScheduleExit(code);
}

int ModalFrame::commandBarHeight() const {
  return commandBar_ ? commandBar_->GetBestSize().y : 0;
}

void ModalFrame::layoutFrame() {
  auto* frameSizer = new wxBoxSizer(wxVERTICAL);
  if (commandBar_) frameSizer->Add(commandBar_, 0, wxEXPAND);
  frameSizer->Add(body_, 1, wxEXPAND);
  SetSizer(frameSizer);
}

bool ModalFrame::SetBackgroundColour(const wxColour& colour) {
  bool changed = wxFrame::SetBackgroundColour(colour);
  if (body_) {
    body_->SetBackgroundColour(colour);
    body_->Refresh();
  }
  return changed;
}

}  // namespace shelvix::catalog::screens
