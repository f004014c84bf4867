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
// The pictures and the tour are in screenshot_tour.h, the layout file in layout_file.h.
#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "catalog/app/index_progress.h"
#include "catalog/app/record_commands.h"
#include "catalog/app/startup.h"
#include "catalog/controls/message_dialogs.h"
#include "catalog/platform/desktop.h"
#include "catalog/program/layout_file.h"
#include "catalog/program/screenshot_tour.h"
#include "catalog/screens/about_box.h"
#include "catalog/screens/company_screen.h"
#include "catalog/screens/entry_screen.h"
#include "catalog/screens/grid_screen.h"
#include "catalog/screens/list_screen.h"
#include "catalog/screens/main_frame.h"
#include "catalog/screens/report_output.h"
#include "catalog/tables/collection_tables.h"
#include "storage/engine/engine.h"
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

}  // namespace

// Outside the unnamed namespace: wxIMPLEMENT_APP defines wxGetApp() returning
// this class, and a function of a type local to this file that nothing calls
// is an unused function to the compiler.
class ShelvixApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;

 private:
  void createScreen(ScreenId id);
  controls::DataSource* sourceOf(storage::DbfTable& table);
  void runValueReport(int which);
  void onFirstIdle();

  std::unique_ptr<storage::Engine> engine_;
  BoxNotifier notifier_;
  std::unique_ptr<MainWindowModel> model_;
  std::unique_ptr<CollectionTables> tables_;
  // What the grid view keeps from one opening to the next.
  GridMemory gridMemory_;
  std::unique_ptr<screens::ReportOutput> reports_;
  screens::MainFrame* main_ = nullptr;
  std::string programFolder_;
  bool idleSeen_ = false;
  std::unique_ptr<LayoutFile> layoutFile_;
  std::unique_ptr<ScreenshotTour> tour_;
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
  // A folder the user may not write (the program's own under Program Files)
  // gives way to the user's own folder, filled from a read-only collection first.
  const DataPlaces places = platform::dataPlaces(programPath, std::string(wxGetCwd().utf8_str()));
  if (!places.seedFrom.empty()) seedCollection(places.seedFrom, places.workingFolder);
  if (places.workingFolder != std::string(wxGetCwd().utf8_str())) {
    std::error_code ec;
    std::filesystem::create_directories(storage::platform::utf8Path(places.workingFolder), ec);
    if (!wxSetWorkingDirectory(wxString::FromUTF8(places.workingFolder.c_str()))) {
      wxMessageBox("Cannot use the folder " + wxString::FromUTF8(places.workingFolder.c_str()), "Shelvix",
                   wxOK | wxICON_ERROR);
      return false;
    }
  }

  engine_ = std::make_unique<storage::Engine>();
  engine_->callbacks().errorHandler = [](const storage::EngineError& error) {
    // The engine's error trap: the box, then the end of the program with the code.
    std::fprintf(stderr, "%s\n%s\n", storage::kProgramHaltedCaption, error.fullText().c_str());
    if (!unattended())
      wxMessageBox(wxString::FromUTF8(error.fullText().c_str()), storage::kProgramHaltedCaption, wxOK | wxICON_ERROR);
    std::exit(haltExitCode(error.code));
  };
  model_ = std::make_unique<MainWindowModel>(places.settingsFile, platform::settingsLineEnding());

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
  if (const char* layoutFile = std::getenv("SHELVIX_LAYOUT")) layoutFile_ = std::make_unique<LayoutFile>(layoutFile);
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
                                   [this](wxWindow* parent, RecordScreenKind kind, ScreenCommand command) {
                                     reports_->run(parent, screens::reportFor(kind, command));
                                   }};
  switch (id) {
    case ScreenId::MainScreen:
      // 3. Creating the main window reads the colour and sets the dialog defaults.
      main_ = new screens::MainFrame(*model_, platform::shellOpen, platform::helpFolder(programFolder_));
      main_->setValueReport([this](int which) { runValueReport(which); });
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
      reports_ = std::make_unique<screens::ReportOutput>(*tables_, *engine_);
      reports_->sourceOf = [this](storage::DbfTable& table) { return sourceOf(table); };
      return;
    case ScreenId::CompanyScreen: screen = new screens::CompanyScreen(main_, *tables_); break;
    case ScreenId::BookScreen:
      screen = new screens::EntryScreen(main_, RecordScreenKind::Book, *tables_, services);
      break;
    case ScreenId::GridScreen:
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

// The record screen showing `table`, whose controls rest while a report walks it.
controls::DataSource* ShelvixApp::sourceOf(storage::DbfTable& table) {
  for (ScreenId id : {ScreenId::BookScreen, ScreenId::DvdScreen, ScreenId::GenreScreen, ScreenId::FilmGenreScreen,
                      ScreenId::RatingScreen})
    if (auto* screen = dynamic_cast<screens::RecordScreen*>(main_->screen(id)))
      if (&screen->source().dataset() == &table) return &screen->source();
  return nullptr;
}

// A value report walks the books and the DVDs: each screen first stores what
// it holds and afterwards shows the label of the record it is left on.
void ShelvixApp::runValueReport(int which) {
  auto* book = dynamic_cast<screens::RecordScreen*>(main_->screen(ScreenId::BookScreen));
  auto* dvd = dynamic_cast<screens::RecordScreen*>(main_->screen(ScreenId::DvdScreen));
  auto run = [this, which] { reports_->run(main_, screens::valueReportFor(which)); };
  if (!book || !dvd) return run();
  book->commands().runReport([dvd, &run] { dvd->commands().runReport(run); });
}

void ShelvixApp::onFirstIdle() {
  if (const char* shot = std::getenv("SHELVIX_SCREENSHOT")) {
    if (!saveWindowPicture(main_, wxString::FromUTF8(shot))) std::fprintf(stderr, "shelvix: could not save %s\n", shot);
  }
  if (const char* tour = std::getenv("SHELVIX_TOUR")) {
    // Wine's help viewer needs the HTML engine our test prefixes leave out.
    const char* help = std::getenv("SHELVIX_TOUR_HELP");
    tour_ = std::make_unique<ScreenshotTour>(*main_, wxString::FromUTF8(tour), !help || std::string(help) != "0");
    tour_->start();
    return;
  }
  main_->Close();
}

int ShelvixApp::OnExit() {
  // The table holder closes the tables, which rewrites the headers of changed ones.
  tables_.reset();
  engine_.reset();
  return wxApp::OnExit();
}

}  // namespace shelvix::catalog

// The entry (catalog/platform/program_entry_*.cpp) runs reports without windows first.
wxIMPLEMENT_APP_NO_MAIN(shelvix::catalog::ShelvixApp);
