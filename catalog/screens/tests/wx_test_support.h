// What the tests of the real screens share: wx started once for the test
// program (only where there is a display), a simulated person who clicks and
// types through the toolkit, the boxes on top, and the loop that shows a screen
// modally and runs the person's steps inside it, one per tick.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog/screens/modal_frame.h"

namespace shelvix::catalog::screens::ui_test {

// Set when wx came up (there is a display): the tests skip otherwise.
inline bool guiUp = false;

// Starts wx for the whole test program; register it with
// ::testing::AddGlobalTestEnvironment(new WxEnvironment("program name")).
class WxEnvironment : public ::testing::Environment {
 public:
  explicit WxEnvironment(const char* programName) : name_(programName) {}
  void SetUp() override {
    static int argc = 1;
    static char* argv[] = {nullptr, nullptr};
    argv[0] = name_.data();
    if (!std::getenv("DISPLAY")) return;
    wxApp::SetInstance(new wxApp);
    guiUp = wxEntryStart(argc, argv) && wxTheApp && wxTheApp->CallOnInit();
    if (!guiUp) return;
    wxInitAllImageHandlers();
    // A failed check of the toolkit is a failed test. Its own handler would
    // show a modal box that nobody here answers, and the run would wait for
    // it until the test's time runs out.
    wxSetAssertHandler(
        [](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
          ADD_FAILURE_AT(file.utf8_str(), line) << "wx check failed in " << func << ": " << cond << " " << msg;
        });
  }
  void TearDown() override {
    if (!guiUp) return;
    if (owner_) owner_->Destroy();
    wxEntryCleanup();
  }
  // The window the screens under test belong to, as the program's screens
  // belong to its main window: they float over it and disable it while shown.
  static wxWindow* owner() {
    if (!owner_) {
      owner_ = new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(0, 0), wxSize(200, 100));
      owner_->Show();
    }
    return owner_;
  }

 private:
  std::string name_;
  static inline wxFrame* owner_ = nullptr;
};

// Thrown by a step that cannot run yet (its box is not up): the same step runs
// again at the next tick.
struct NotYet {};

// The modal box on top (message or input box), or null.
inline wxDialog* topBox() {
  wxDialog* top = nullptr;
  for (auto* w : wxTopLevelWindows)
    if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) top = d;
  return top;
}

// The modal box on top, for a step that answers it. A box opens when the
// program has handled the click or key that asks for it, which on a busy
// machine can take longer than a step's tick: until then the step is tried
// again at the next tick (runScreen's deadline still holds).
inline wxDialog* awaitedBox() {
  wxDialog* box = topBox();
  if (!box) throw NotYet{};
  return box;
}

template <class T>
T* childOf(wxWindow* parent) {
  for (auto* child : parent->GetChildren())
    if (auto* t = dynamic_cast<T*>(child)) return t;
  return nullptr;
}

inline wxButton* buttonOf(wxWindow* box, const wxString& label) {
  if (!box) return nullptr;
  for (auto* child : box->GetChildren())
    if (auto* b = dynamic_cast<wxButton*>(child); b && wxStripMenuCodes(b->GetLabel()) == label) return b;
  return nullptr;
}

// The texts of a box's labels, joined by "|".
inline std::string boxText(wxWindow* box) {
  std::string out;
  for (auto* child : box->GetChildren())
    if (auto* s = dynamic_cast<wxStaticText*>(child)) out += std::string(s->GetLabel().utf8_str()) + "|";
  return out;
}

// The simulated person. Every step runs on its own, after the events of the
// previous one were handled; a step may open a box whose modal loop the next
// steps then act in.
class Person {
 public:
  void click(wxWindow* w) {
    ASSERT_TRUE(w && w->IsShownOnScreen());
    if (auto* button = dynamic_cast<wxButton*>(w)) {
      auto pending = std::make_shared<PendingClick>();
      pending->button = button;
      button->Bind(wxEVT_BUTTON, [pending](wxCommandEvent& e) {
        pending->handled = true;
        e.Skip();
      });
      pending_ = pending;
    }
    press(w);
  }
  // The box on top once the button clicked last has been handled. The press
  // reaches the program through the X server: on a busy machine it can come
  // after the next step's tick, which would then still see the box that click
  // answers (and answer it again). A press that got lost (it went to where the
  // pointer came from) is given again after two seconds.
  wxDialog* box() {
    awaitHandled();
    return awaitedBox();
  }
  void awaitHandled() {
    if (!pending_ || pending_->handled) return;
    if (pending_->button && wxGetLocalTimeMillis() - pending_->at > 2000 && pending_->tries < 3)
      press(pending_->button);
    throw NotYet{};
  }
  void clickAt(wxPoint screen, int button = wxMOUSE_BTN_LEFT) {
    pending_.reset();
    sim_.MouseMove(screen);
    // The toolkit must see the pointer arrive before the press, or the press
    // goes to the control the pointer came from.
    settle();
    sim_.MouseClick(button);
  }
  void doubleClickAt(wxPoint screen) {
    sim_.MouseMove(screen);
    settle();
    sim_.MouseDblClick();
  }
  void type(const char* text) { sim_.Text(text); }
  void key(int keycode, int modifiers = wxMOD_NONE) { sim_.Char(keycode, modifiers); }
  // Types `text` into the input box on top and presses its OK.
  void answerInput(const char* text) {
    wxDialog* box = awaitedBox();
    auto* edit = childOf<wxTextCtrl>(box);
    ASSERT_TRUE(edit);
    edit->SetValue(text);
    click(buttonOf(box, "OK"));
  }
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      wxTheApp->Yield(true);
      wxMilliSleep(30);
    }
  }

 private:
  struct PendingClick {
    wxWeakRef<wxButton> button;
    bool handled = false;
    wxLongLong at = 0;
    int tries = 0;
  };
  void press(wxWindow* w) {
    const wxRect r = w->GetScreenRect();
    auto pending = pending_;
    clickAt({r.x + r.width / 2, r.y + r.height / 2});
    pending_ = pending;
    if (pending_) {
      pending_->at = wxGetLocalTimeMillis();
      ++pending_->tries;
    }
  }

  wxUIActionSimulator sim_;
  std::shared_ptr<PendingClick> pending_;
};

// A step's input is handled a moment after the step sends it; the next step
// looks at the result. Under the address sanitizer everything runs a few times
// slower, so the steps are spaced further apart there.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kStepMillis = 1000;
#else
constexpr int kStepMillis = 300;
#endif

// Shows `screen` modally and runs `steps` inside, one per tick (kStepMillis).
// Gives up (closing every modal window) after `ticks` ticks. While `busy` says
// the screen is in a command, a step waits unless it answers a box of that
// command (a box on top). Returns how many steps ran.
inline std::size_t runScreen(ModalFrame& screen, std::vector<std::function<void()>> steps, int ticks = 130,
                             std::function<bool()> busy = {}) {
  wxTimer timer;
  std::size_t next = 0;
  bool queued = false;
  wxLongLong lastStart = 0;
  const wxLongLong deadline = wxGetLocalTimeMillis() + ticks * kStepMillis;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    const wxLongLong now = wxGetLocalTimeMillis();
    if (now > deadline) {
      ADD_FAILURE() << "the screen did not close; step " << next;
      if (auto* box = topBox()) box->EndModal(wxID_CANCEL);
      wxTheApp->CallAfter([&screen] { screen.EndModal(wxID_CANCEL); });
      return;
    }
    if (next >= steps.size()) return;
    // Windows keeps a timer's ticks in step with its start: a tick held up
    // by a busy moment (a window that takes a while to hide) comes late and
    // the next one on time, a few milliseconds later. A step starts only
    // once the one before has, and half a tick after it; otherwise it runs
    // inside the previous step's wait for the toolkit and its input lands
    // before the previous step's was handled.
    if (queued || now - lastStart < kStepMillis / 2) return;
    queued = true;
    // From the event queue, not the timer: a step that opens a box must not
    // hold up the ticks that answer it.
    const std::size_t index = next++;
    wxTheApp->CallAfter([&, index, step = steps[index]] {
      queued = false;
      try {
        // A command lets messages run while it works: the next step is not
        // to act in the middle of it.
        if (busy && busy() && !topBox()) throw NotYet{};
        lastStart = wxGetLocalTimeMillis();
        step();
      } catch (const NotYet&) {
        if (next == index + 1) next = index;
      }
    });
  });
  timer.Start(kStepMillis);
  screen.ShowModal();
  timer.Stop();
  return next;
}

}  // namespace shelvix::catalog::screens::ui_test
