#include "catalog/program/screenshot_tour.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>

#include "catalog/controls/message_dialogs.h"
#include "catalog/screens/entry_screen.h"
#include "catalog/screens/list_screen.h"
#include "catalog/screens/main_frame.h"
#include "catalog/screens/modal_frame.h"

namespace shelvix::catalog {

bool saveWindowPicture(wxWindow* window, const wxString& file) {
  if (const char* command = std::getenv("SHELVIX_SNAP_COMMAND")) {
    wxString cmd(command);
    cmd.Replace("%s", file);
    // "%g": the window's place on the screen, with a margin for its frame.
    wxRect r = window->GetScreenRect().Inflate(8);
    r.Intersect(wxRect(wxPoint(0, 0), wxGetDisplaySize()));
    cmd.Replace("%g", wxString::Format("%dx%d+%d+%d", r.width, r.height, r.x, r.y));
    return wxExecute(cmd, wxEXEC_SYNC) == 0;
  }
  window->Update();
  wxRect r = window->GetScreenRect();
  wxBitmap bitmap(r.width, r.height);
  {
    wxScreenDC screen;
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
  }
  wxString ext = wxFileName(file).GetExt().Lower();
  wxBitmapType type = ext == "png" ? wxBITMAP_TYPE_PNG : ext == "jpg" ? wxBITMAP_TYPE_JPEG : wxBITMAP_TYPE_BMP;
  return bitmap.ConvertToImage().SaveFile(file, type);
}

namespace {

bool isModal(wxWindow* w) {
  auto* d = dynamic_cast<wxDialog*>(w);
  auto* f = dynamic_cast<screens::ModalFrame*>(w);
  return (d && d->IsModal()) || (f && f->IsModal());
}

bool alive(wxTopLevelWindow* w) {
  for (auto* t : wxTopLevelWindows)
    if (t == w) return true;
  return false;
}

// A step that opens a record screen after `prepare` has queued what it does
// once the screen's loop runs; `after` tidies up once the screen is closed.
template <class Screen>
std::function<void()> onScreen(screens::MainFrame* m, ScreenId id, std::function<void(Screen*)> prepare,
                               std::function<void(Screen*)> after = nullptr) {
  return [m, id, prepare, after] {
    auto* screen = dynamic_cast<Screen*>(m->screen(id));
    screen->CallAfter([screen, prepare] { prepare(screen); });
    m->showScreen(id);
    if (after) after(screen);
  };
}

}  // namespace

ScreenshotTour::ScreenshotTour(screens::MainFrame& main, const wxString& folder, bool withHelp)
    : main_(main), folder_(folder) {
  wxFileName::Mkdir(folder_, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  stepTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { onStepTimer(); });
  closeTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { endModals(); });
  using screens::EntryScreen;
  using screens::ListScreen;
  auto* m = &main_;
  // The red label shows while the screen is up, and is taken back once it closed.
  auto marked = [](auto* screen) { screen->showDeletedLabel(false); };
  auto markedImport = [m, marked](ScreenId id) {
    return onScreen<EntryScreen>(
        m, id,
        [](EntryScreen* s) {
          s->showDeletedLabel(true);
          s->startImport();
        },
        marked);
  };
  steps_ = {
      {"main-window", nullptr},
      {"about-box", [m] { m->showAbout(); }},
      {"book-screen", [m] { m->showScreen(ScreenId::BookScreen); }},
      {"dvd-screen", [m] { m->showScreen(ScreenId::DvdScreen); }},
      {"company-screen", [m] { m->showScreen(ScreenId::CompanyScreen); }},
      {"genre-screen", [m] { m->showScreen(ScreenId::GenreScreen); }},
      {"film-genre-screen", [m] { m->showScreen(ScreenId::FilmGenreScreen); }},
      {"rating-screen", [m] { m->showScreen(ScreenId::RatingScreen); }},
      // The Grid command of the book screen hands over book.dbf.
      {"grid-screen",
       onScreen<EntryScreen>(m, ScreenId::BookScreen, [](EntryScreen* s) { s->runCommand(ScreenCommand::Grid); })},
      // The red label and the picture import row, as the person sees them.
      {"book-screen-marked-import", markedImport(ScreenId::BookScreen)},
      {"dvd-screen-marked-import", markedImport(ScreenId::DvdScreen)},
      {"rating-screen-marked",
       onScreen<ListScreen>(
           m, ScreenId::RatingScreen, [](ListScreen* s) { s->showDeletedLabel(true); }, marked)},
      {"message-box",
       [m] { controls::messageBox(m, "Found THE HOBBIT", "?", "Keep Searching?;(a second line)", " Yes No"); }},
      {"input-box",
       [m] { controls::inputBox(m, "Exact Case-Sensitive Search For?", "?", "Enter item to find", "    "); }},
      {"output-options", [m] { m->runValueReport(1); }},
      {"progress-window",
       [m] {
         controls::ProgressWindow p(m, "Building index of book.dbf");
         p.update(40, 100);
         p.ShowModal();
       }},
  };
  if (withHelp) steps_.push_back({"help", [m] { m->showHelp(); }});
}

void ScreenshotTour::run(std::size_t step) {
  if (step >= steps_.size()) {
    main_.Close();
    return;
  }
  // The timer takes the picture while the window is up and closes it; the next
  // step starts once the loop is back.
  step_ = step;
  stepTimer_.StartOnce(900);
  if (steps_[step].second) {
    steps_[step].second();
    wxTheApp->CallAfter([this, step] { run(step + 1); });
  }
}

void ScreenshotTour::onStepTimer() {
  std::size_t step = step_;
  wxWindow* top = &main_;
  // Modal dialogs and modal screens, in the order they were made: boxes come last.
  std::vector<wxTopLevelWindow*> modal;
  for (auto* w : wxTopLevelWindows)
    if (isModal(w)) modal.push_back(static_cast<wxTopLevelWindow*>(w));
  if (!modal.empty()) top = modal.back();
  // The Windows build reads and writes no PNG: pictures are BMP there.
  wxString ext = wxImage::FindHandler(wxBITMAP_TYPE_PNG) ? ".png" : ".bmp";
  if (!saveWindowPicture(top, folder_ + "/" + steps_[step].first + ext))
    std::fprintf(stderr, "shelvix: no picture of %s\n", static_cast<const char*>(steps_[step].first.utf8_str()));
  toEnd_ = modal;
  ended_.clear();
  endModals();
  if (!steps_[step].second) wxTheApp->CallAfter([this, step] { run(step + 1); });
}

void ScreenshotTour::endModals() {
  // The windows that were up for the picture, one at a time, innermost first,
  // from a timer: a modal loop ends only once the loops above it have unwound,
  // and a dialog may count as modal while its loop unwinds (Windows), so each
  // is ended once. Windows the next step opens are not touched.
  while (!toEnd_.empty()) {
    wxTopLevelWindow* w = toEnd_.back();
    // A box on the stack is gone once its function returned.
    if (!alive(w)) {
      toEnd_.pop_back();
      continue;
    }
    if (!ended_.count(w)) {
      ended_.insert(w);
      if (auto* d = dynamic_cast<wxDialog*>(w))
        d->EndModal(wxID_CANCEL);
      else
        static_cast<screens::ModalFrame*>(w)->EndModal(wxID_CANCEL);
      closeTimer_.StartOnce(100);
      return;
    }
    if (isModal(w)) {
      closeTimer_.StartOnce(100);
      return;
    }
    toEnd_.pop_back();
  }
  ended_.clear();
}

}  // namespace shelvix::catalog
