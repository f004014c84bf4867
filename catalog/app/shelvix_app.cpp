// The catalog program's entry: start-up in the fixed order, the engine's error
// trap as the "Program halted." box, and the unattended modes used by the smoke
// test, the screenshots and the start-up benchmark:
//   SHELVIX_QUIT_WHEN_IDLE=1   close the main window once it is shown and idle
//   SHELVIX_SCREENSHOT=FILE    before that, save the main window's picture (.bmp/.png/.jpg)
//   SHELVIX_TOUR=FOLDER        show every window in turn and save a picture of each
//   SHELVIX_SNAP_COMMAND=CMD   take those pictures with CMD ("%s" = file, "%g" = geometry)
//   SHELVIX_TOUR_HELP=0        leave the Help command out of the tour
//   SHELVIX_LAYOUT=FILE        keep FILE listing where each shown window's controls
//                              and command titles are on the screen, for tests that
//                              drive the program from outside with mouse and keys
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalog/app/index_progress.h"
#include "catalog/app/record_commands.h"
#include "catalog/app/startup.h"
#include "catalog/controls/command_bar_view.h"
#include "catalog/controls/message_dialogs.h"
#include "catalog/controls/message_text.h"
#include "catalog/platform/desktop.h"
#include "catalog/screens/about_box.h"
#include "catalog/screens/company_screen.h"
#include "catalog/screens/entry_screen.h"
#include "catalog/screens/grid_screen.h"
#include "catalog/screens/list_screen.h"
#include "catalog/screens/main_frame.h"
#include "catalog/tables/collection_tables.h"
#include "storage/engine/engine.h"
#include "storage/platform/file.h"
#include "storage/platform/utf8_path.h"

namespace shelvix::catalog {
namespace {

bool unattended() {
  return std::getenv("SHELVIX_QUIT_WHEN_IDLE") || std::getenv("SHELVIX_TOUR");
}

// Warnings of the table component: a box with OK (standard error when nobody watches).
class BoxNotifier : public storage::UserNotifier {
 public:
  void warning(const std::string& text) override {
    if (unattended()) {
      std::fprintf(stderr, "shelvix: %s\n", text.c_str());
      return;
    }
    wxMessageBox(wxString::FromUTF8(text.c_str()), "Shelvix", wxOK | wxICON_WARNING);
  }
};

// The index-progress window of the control layer, shown while it lives.
class ShownProgress : public IndexProgressWindow {
 public:
  ShownProgress(wxWindow* parent, const std::string& caption) : window_(new controls::ProgressWindow(parent, caption)) {
    window_->Show();
    window_->update(0, 100, caption);
  }
  ~ShownProgress() override { window_->Destroy(); }
  void update(int percent) override { window_->update(percent, 100); }

 private:
  controls::ProgressWindow* window_;
};

// Saves a picture of `window` as it is on the screen.
bool snapshot(wxWindow* window, const wxString& file) {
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

// One line per control of every shown window: the window's title, the
// control's name (its label when it has no name of its own; "bar:" and the
// caption for a command title), and its place on the screen.
std::string describeLayout() {
  std::string out;
  auto line = [&out](const wxString& top, const wxString& key, const wxRect& r) {
    out += std::string(top.utf8_str()) + "\t" + std::string(key.utf8_str()) + "\t" + std::to_string(r.x) + "\t" +
           std::to_string(r.y) + "\t" + std::to_string(r.width) + "\t" + std::to_string(r.height) + "\n";
  };
  std::function<void(const wxString&, wxWindow*)> walk = [&](const wxString& top, wxWindow* w) {
    for (wxWindow* child : w->GetChildren()) {
      if (!child->IsShown() || child->IsTopLevel()) continue;
      if (auto* bar = dynamic_cast<controls::CommandBar*>(child)) {
        for (int i = 0; i < bar->titleCount(); ++i) {
          wxRect r = bar->titleRect(i);
          r.SetPosition(bar->ClientToScreen(r.GetPosition()));
          line(top, "bar:" + wxString::FromUTF8(controls::plainCaption(bar->caption(i)).c_str()), r);
        }
        continue;
      }
      wxString key = child->GetName();
      static const wxString generic[] = {"panel", "button", "text", "staticText", "comboBox", "choice", "frame"};
      if (std::find(std::begin(generic), std::end(generic), key) != std::end(generic))
        key = wxStripMenuCodes(child->GetLabel());
      if (!key.empty()) line(top, key, child->GetScreenRect());
      walk(top, child);
    }
  };
  for (wxWindow* top : wxTopLevelWindows)
    if (top->IsShown()) {
      line(static_cast<wxTopLevelWindow*>(top)->GetTitle(), "window", top->GetScreenRect());
      walk(static_cast<wxTopLevelWindow*>(top)->GetTitle(), top);
    }
  // The window the program sends typed keys to. Under Wine this is Windows' own
  // notion, which the X window manager's active window need not follow.
  if (wxWindow* focus = wxWindow::FindFocus())
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(focus)))
      line(top->GetTitle(), "keyboard", top->GetScreenRect());
  return out;
}

class ShelvixApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;

 private:
  void createScreen(ScreenId id);
  void onFirstIdle();
  void runTour(std::size_t step);
  void onTourTimer();
  void endModals();
  wxTimer closeTimer_;
  wxTimer layoutTimer_;
  std::string layout_;
  std::vector<wxTopLevelWindow*> toEnd_;
  std::set<wxTopLevelWindow*> ended_;

  std::unique_ptr<storage::Engine> engine_;
  BoxNotifier notifier_;
  std::unique_ptr<MainWindowModel> model_;
  std::unique_ptr<CollectionTables> tables_;
  GridMemory gridMemory_;
  screens::MainFrame* main_ = nullptr;
  std::string programFolder_;
  bool idleSeen_ = false;
  wxString tourFolder_;
  wxTimer tourTimer_;
  std::size_t tourStep_ = 0;
  std::vector<std::pair<wxString, std::function<void()>>> tour_;
};

bool ShelvixApp::OnInit() {
  // 1. The application and its title.
  SetAppName("shelvix");
  SetAppDisplayName("Shelvix");
  wxInitAllImageHandlers();

  // The working folder holds the tables; a folder given as first argument becomes it.
  if (argc > 1) {
    std::error_code ec;
    const std::filesystem::path folder = storage::platform::utf8Path(std::string(argv[1].utf8_str()));
    std::filesystem::create_directories(folder, ec);
    if (!wxSetWorkingDirectory(argv[1])) {
      wxMessageBox("Cannot use the folder " + argv[1], "Shelvix", wxOK | wxICON_ERROR);
      return false;
    }
  }
  std::string programPath(wxStandardPaths::Get().GetExecutablePath().utf8_str());
  // UTF-8, as the engine and the settings take names.
  programFolder_ = storage::platform::utf8Name(storage::platform::utf8Path(programPath).parent_path());

  engine_ = std::make_unique<storage::Engine>();
  engine_->callbacks().errorHandler = [](const storage::EngineError& error) {
    // The engine's error trap: the box, then the end of the program with the code.
    std::fprintf(stderr, "%s\n%s\n", storage::kProgramHaltedCaption, error.fullText().c_str());
    if (!unattended())
      wxMessageBox(wxString::FromUTF8(error.fullText().c_str()), storage::kProgramHaltedCaption, wxOK | wxICON_ERROR);
    std::exit(haltExitCode(error.code));
  };
  model_ = std::make_unique<MainWindowModel>(platform::settingsFilePath(programPath), platform::settingsLineEnding());

  // 2. Every screen, once, in the fixed order.
  try {
    createScreens([this](ScreenId id) { createScreen(id); });
  } catch (const storage::DatasetError& e) {
    std::fprintf(stderr, "shelvix: %s\n", e.what());
    if (!unattended()) wxMessageBox(wxString::FromUTF8(e.what()), "Shelvix", wxOK | wxICON_ERROR);
    if (main_) main_->Destroy();
    return false;
  }
  SetTopWindow(main_);
  main_->Show();
  if (const char* layoutFile = std::getenv("SHELVIX_LAYOUT")) {
    // A timer, not idle events: it also runs while a box or menu has its own loop.
    std::string file = layoutFile;
    layoutTimer_.Bind(wxEVT_TIMER, [this, file](wxTimerEvent&) {
      std::string now = describeLayout();
      if (now == layout_) return;
      layout_ = now;
      std::string temp = file + ".new";
      if (FILE* f = std::fopen(temp.c_str(), "wb")) {
        std::fwrite(now.data(), 1, now.size(), f);
        std::fclose(f);
        // Over the last one: the C library's rename will not replace a file on Windows.
        storage::platform::renameFile(temp, file);
      }
    });
    layoutTimer_.Start(200);
  }
  if (unattended())
    Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
      e.Skip();
      if (!idleSeen_) {
        idleSeen_ = true;
        CallAfter([this] { onFirstIdle(); });
      }
    });
  return true;
}

void ShelvixApp::createScreen(ScreenId id) {
  wxTopLevelWindow* screen = nullptr;
  // What the record screens ask of the program: the grid view and the reports.
  screens::ScreenServices services{[this] { main_->showScreen(ScreenId::GridScreen); },
                                   [](wxWindow* parent, const std::string& report) {
                                     controls::messageBox(parent, "Reports", "i",
                                                          "The report \"" + report + "\" comes with a later version.",
                                                          "&OK");
                                   }};
  switch (id) {
    case ScreenId::MainScreen:
      // 3. Creating the main window reads the colour and sets the dialog defaults.
      main_ = new screens::MainFrame(*model_, platform::shellOpen, programFolder_);
      return;
    case ScreenId::AboutBox: screen = new screens::AboutBox(main_); break;
    case ScreenId::TableHolder:
      tables_ = std::make_unique<CollectionTables>(*engine_, &notifier_);
      // A missing index (a first start, a lost book.mdx) is built while the
      // tables open: the person sees the progress window, not a frozen start.
      showIndexProgress(*tables_, [this](const std::string& caption) -> std::unique_ptr<IndexProgressWindow> {
        return std::make_unique<ShownProgress>(main_, caption);
      });
      tables_->open("");
      return;
    case ScreenId::CompanyScreen: screen = new screens::CompanyScreen(main_, *tables_); break;
    case ScreenId::BookScreen:
      screen = new screens::EntryScreen(main_, RecordScreenKind::Book, *tables_, services);
      break;
    case ScreenId::GridScreen:
      // Over its own table component on the file the calling screen names,
      // in the program's folder; the sort key and order outlive each opening.
      screen = new screens::GridScreen(main_, *engine_, gridMemory_, [] { return gridTableName(); });
      break;
    case ScreenId::GenreScreen:
      screen = new screens::ListScreen(main_, RecordScreenKind::BookGenre, *tables_, services);
      break;
    case ScreenId::DvdScreen:
      screen = new screens::EntryScreen(main_, RecordScreenKind::Dvd, *tables_, services);
      break;
    case ScreenId::FilmGenreScreen:
      screen = new screens::ListScreen(main_, RecordScreenKind::FilmGenre, *tables_, services);
      break;
    case ScreenId::RatingScreen:
      screen = new screens::ListScreen(main_, RecordScreenKind::Rating, *tables_, services);
      break;
  }
  main_->setScreen(id, screen);
}

void ShelvixApp::onFirstIdle() {
  if (const char* shot = std::getenv("SHELVIX_SCREENSHOT")) {
    if (!snapshot(main_, wxString::FromUTF8(shot))) std::fprintf(stderr, "shelvix: could not save %s\n", shot);
  }
  if (const char* tour = std::getenv("SHELVIX_TOUR")) {
    tourFolder_ = wxString::FromUTF8(tour);
    wxFileName::Mkdir(tourFolder_, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    tourTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { onTourTimer(); });
    closeTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { endModals(); });
    auto* m = main_;
    tour_ = {
        {"main-window", nullptr},
        {"about-box", [m] { m->showAbout(); }},
        {"book-screen", [m] { m->showScreen(ScreenId::BookScreen); }},
        {"dvd-screen", [m] { m->showScreen(ScreenId::DvdScreen); }},
        {"company-screen", [m] { m->showScreen(ScreenId::CompanyScreen); }},
        {"genre-screen", [m] { m->showScreen(ScreenId::GenreScreen); }},
        {"film-genre-screen", [m] { m->showScreen(ScreenId::FilmGenreScreen); }},
        {"rating-screen", [m] { m->showScreen(ScreenId::RatingScreen); }},
        {"grid-screen",
         [m] {
           // The Grid command of the book screen hands over book.dbf.
           auto* book = dynamic_cast<screens::EntryScreen*>(m->screen(ScreenId::BookScreen));
           book->CallAfter([book] { book->runCommand(ScreenCommand::Grid); });
           m->showScreen(ScreenId::BookScreen);
         }},
        {"book-screen-marked-import",
         [m] {
           // The red label and the picture import row, as the person sees them.
           auto* book = dynamic_cast<screens::EntryScreen*>(m->screen(ScreenId::BookScreen));
           book->CallAfter([book] {
             book->showDeletedLabel(true);
             book->startImport();
           });
           m->showScreen(ScreenId::BookScreen);
           book->showDeletedLabel(false);
         }},
        {"dvd-screen-marked-import",
         [m] {
           auto* dvd = dynamic_cast<screens::EntryScreen*>(m->screen(ScreenId::DvdScreen));
           dvd->CallAfter([dvd] {
             dvd->showDeletedLabel(true);
             dvd->startImport();
           });
           m->showScreen(ScreenId::DvdScreen);
           dvd->showDeletedLabel(false);
         }},
        {"rating-screen-marked",
         [m] {
           auto* rate = dynamic_cast<screens::ListScreen*>(m->screen(ScreenId::RatingScreen));
           rate->CallAfter([rate] { rate->showDeletedLabel(true); });
           m->showScreen(ScreenId::RatingScreen);
           rate->showDeletedLabel(false);
         }},
        {"message-box",
         [m] { controls::messageBox(m, "Found THE HOBBIT", "?", "Keep Searching?;(a second line)", " Yes No"); }},
        {"input-box",
         [m] { controls::inputBox(m, "Exact Case-Sensitive Search For?", "?", "Enter item to find", "    "); }},
        {"value-report-note", [m] { m->runValueReport(1); }},
        {"progress-window",
         [m] {
           controls::ProgressWindow p(m, "Building index of book.dbf");
           p.update(40, 100);
           p.ShowModal();
         }},
    };
    // Wine's help viewer needs the HTML engine our test prefixes leave out.
    const char* help = std::getenv("SHELVIX_TOUR_HELP");
    if (!help || std::string(help) != "0") tour_.push_back({"help", [m] { m->showHelp(); }});
    runTour(0);
    return;
  }
  main_->Close();
}

void ShelvixApp::runTour(std::size_t step) {
  if (step >= tour_.size()) {
    main_->Close();
    return;
  }
  // The timer takes the picture while the window is up and closes it; the next
  // step starts once the loop is back.
  tourStep_ = step;
  tourTimer_.StartOnce(900);
  if (tour_[step].second) {
    tour_[step].second();
    CallAfter([this, step] { runTour(step + 1); });
  }
}

void ShelvixApp::onTourTimer() {
  std::size_t step = tourStep_;
  wxWindow* top = main_;
  // Modal dialogs and modal screens, in the order they were made: boxes come last.
  std::vector<wxTopLevelWindow*> modal;
  for (auto* w : wxTopLevelWindows) {
    auto* d = dynamic_cast<wxDialog*>(w);
    auto* f = dynamic_cast<screens::ModalFrame*>(w);
    if ((d && d->IsModal()) || (f && f->IsModal())) modal.push_back(static_cast<wxTopLevelWindow*>(w));
  }
  if (!modal.empty()) top = modal.back();
  // The Windows build reads and writes no PNG: pictures are BMP there.
  wxString ext = wxImage::FindHandler(wxBITMAP_TYPE_PNG) ? ".png" : ".bmp";
  if (!snapshot(top, tourFolder_ + "/" + tour_[step].first + ext))
    std::fprintf(stderr, "shelvix: no picture of %s\n", static_cast<const char*>(tour_[step].first.utf8_str()));
  toEnd_ = modal;
  ended_.clear();
  endModals();
  if (!tour_[step].second) CallAfter([this, step] { runTour(step + 1); });
}

void ShelvixApp::endModals() {
  // The windows that were up for the picture, one at a time, innermost first,
  // from a timer: a modal loop ends only once the loops above it have unwound,
  // and a dialog may count as modal while its loop unwinds (Windows), so each
  // is ended once. Windows the next step opens are not touched.
  auto isModal = [](wxTopLevelWindow* w) {
    auto* d = dynamic_cast<wxDialog*>(w);
    auto* f = dynamic_cast<screens::ModalFrame*>(w);
    return (d && d->IsModal()) || (f && f->IsModal());
  };
  auto alive = [](wxTopLevelWindow* w) {
    for (auto* t : wxTopLevelWindows)
      if (t == w) return true;
    return false;
  };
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

int ShelvixApp::OnExit() {
  // The table holder closes the tables, which rewrites the headers of changed ones.
  tables_.reset();
  engine_.reset();
  return wxApp::OnExit();
}

}  // namespace
}  // namespace shelvix::catalog

wxIMPLEMENT_APP(shelvix::catalog::ShelvixApp);
