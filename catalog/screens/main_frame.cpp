/*
 * The main window. The constructor runs the model's creation step first, then loads the icon,
 * picture and title font, builds the command bar, and stacks the bar above a canvas showing the
 * band colour, picture and shadowed title. The bar's commands and menu items lead to showScreen
 * for screens registered with setScreen, to the colour picker, to help, or to the value report
 * callback. showScreen colours a registered screen and shows it modally, and skips a screen that
 * is already showing.
 */
#include "catalog/screens/main_frame.h"

#include <wx/colordlg.h>
#include <wx/dcbuffer.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
// After msgdlg.h, which declares its base.
#include <wx/generic/msgdlgg.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "catalog/app/help_command.h"
#include "catalog/controls/command_bar_view.h"
#include "catalog/controls/message_dialogs.h"
#include "catalog/controls/wx_support.h"
#include "catalog/screens/art.h"
#include "catalog/screens/fonts.h"
#include "catalog/screens/modal_frame.h"

namespace shelvix::catalog::screens {
namespace {

// The design's client area below the bar. The picture takes its bottom 395 of 475 pixels, which
// leaves an 80-pixel band, and the title is centred in a 545×57 box at the top.
constexpr int kClientWidth = 547;
constexpr int kClientHeight = 475;
constexpr int kPictureHeight = 395;
constexpr int kTitleWidth = 545;
constexpr int kTitleHeight = 57;

enum MenuId {
  kExit = wxID_EXIT,
  // Custom ids start above wxID_HIGHEST so they never meet stock ids; the rest follow in order.
  kBackgroundColors = wxID_HIGHEST + 100,
  kReportName,
  kGenreDatabase,
  kFilmGenreDatabase,
  kRatings,
  kValueOfBooks,
  kValueDvds,
  kValueOfBoth,
};

}  // namespace

MainFrame::MainFrame(MainWindowModel& model, std::function<int(const std::string&, const std::string&)> shellOpen,
                     std::string programFolder)
    : wxFrame(nullptr, wxID_ANY, "DVD / Book Collections - by Quillmoor", wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX),
      model_(model),
      shellOpen_(std::move(shellOpen)),
      programFolder_(std::move(programFolder)) {
  // Runs before anything paints, because paintTitleAndPicture() reads the colour from the model.
  model_.formCreate();
  wxIcon icon;
  icon.CopyFromBitmap(wxBitmap(programIcon().Scale(32, 32, wxIMAGE_QUALITY_HIGH)));
  SetIcon(icon);
  picture_ = wxBitmap(mainPhoto().Scale(kClientWidth, kPictureHeight, wxIMAGE_QUALITY_HIGH));
  titleFont_ =
      pickFont({"Segoe Script", "URW Chancery L", "Z003", "TeX Gyre Chorus", "DejaVu Serif"}, 32, wxFONTSTYLE_ITALIC);
  buildMenu();

  auto* canvas = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(kClientWidth, kClientHeight));
  canvas->SetMinSize(wxSize(kClientWidth, kClientHeight));
  // The paint handler clears and redraws the whole canvas into a buffer, which avoids flicker.
  canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
  canvas->Bind(wxEVT_PAINT, [this, canvas](wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(canvas);
    paintTitleAndPicture(dc);
  });
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(commandBar_, 0, wxEXPAND);
  column->Add(canvas, 1, wxEXPAND);
  SetSizer(column);
  // The client area of the design lies below the bar.
  SetClientSize(kClientWidth, kClientHeight + commandBar_->GetBestSize().y);
  CentreOnScreen();
}

// Clears to the band colour and draws the picture at y = 80. It then centres the title, drawing a
// grey copy one pixel down and right as a shadow before the black text. For example, a title
// 245×45 wide lands at x = 1 + (545 − 245) / 2 = 151 and y = (57 − 45) / 2 + 4 = 10.
void MainFrame::paintTitleAndPicture(wxDC& dc) {
  wxColour band = controls::toWxColour(model_.color());
  dc.SetBackground(wxBrush(band));
  dc.Clear();
  // The picture fills the lower part; the band shows above it around the title.
  if (picture_.IsOk()) dc.DrawBitmap(picture_, 0, kClientHeight - kPictureHeight);
  dc.SetFont(titleFont_);
  const wxString title = "Shelvix 1.0";
  wxSize extent = dc.GetTextExtent(title);
  int x = 1 + (kTitleWidth - extent.x) / 2;
  int y = (kTitleHeight - extent.y) / 2 + 4;
  dc.SetTextForeground(wxColour(128, 128, 128));
  dc.DrawText(title, x + 1, y + 1);
  dc.SetTextForeground(*wxBLACK);
  dc.DrawText(title, x, y);
}

void MainFrame::buildMenu() {
  // A bar of our own rather than the toolkit's menu bar: "&Books", "&Dvd's",
  // "&About" and "&Help" are commands on the bar itself, which a menu bar can
  // only offer as empty menus that "open" whenever the bar is crossed.
  auto* bar = new controls::CommandBar(this);
  commandBar_ = bar;
  auto* file = new wxMenu;
  file->Append(kExit, "&Exit");
  bar->addMenu("&File", file);
  // Books and Dvd's are plain commands that show their screens directly, with no menu.
  bar->addCommand("&Books", [this] { showScreen(ScreenId::BookScreen); });
  bar->addCommand("&Dvd's", [this] { showScreen(ScreenId::DvdScreen); });

  auto* maintenance = new wxMenu;
  maintenance->Append(kBackgroundColors, "&Background Colors");
  maintenance->Append(kReportName, "&Report Name");
  maintenance->Append(kGenreDatabase, "Book &Genre Database");
  maintenance->Append(kFilmGenreDatabase, "&Film Genre Database");
  maintenance->Append(kRatings, "R&Atings");
  bar->addMenu("&Maintenance", maintenance);

  auto* reports = new wxMenu;
  reports->Append(kValueOfBooks, "&Value Of Books");
  reports->Append(kValueDvds, "Value Of &DVD's");
  reports->Append(kValueOfBoth, "Value Of &Both (Books/DVD's)");
  bar->addMenu("&Reports", reports);
  bar->addCommand("&About", [this] { showAbout(); });
  bar->addCommand("&Help", [this] { showHelp(); });

  // Each menu id is bound on the frame to its action; the three reports differ only by the number
  // passed on.
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, kExit);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { chooseColour(); }, kBackgroundColors);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { showScreen(ScreenId::CompanyScreen); }, kReportName);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { showScreen(ScreenId::GenreScreen); }, kGenreDatabase);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { showScreen(ScreenId::FilmGenreScreen); }, kFilmGenreDatabase);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { showScreen(ScreenId::RatingScreen); }, kRatings);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { runValueReport(1); }, kValueOfBooks);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { runValueReport(2); }, kValueDvds);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { runValueReport(3); }, kValueOfBoth);
}

// Gives null for an id never registered.
wxTopLevelWindow* MainFrame::screen(ScreenId id) const {
  auto it = screens_.find(id);
  return it == screens_.end() ? nullptr : it->second;
}

void MainFrame::showScreen(ScreenId id) {
  wxTopLevelWindow* screen = this->screen(id);
  auto* dialog = dynamic_cast<wxDialog*>(screen);
  auto* frame = dynamic_cast<ModalFrame*>(screen);
  // Does nothing when the screen is already modal, since a second modal loop would nest. It also
  // does nothing when the screen is neither a dialog nor a ModalFrame, which covers an
  // unregistered id.
  if ((dialog && dialog->IsModal()) || (frame && frame->IsModal()) || (!dialog && !frame)) return;
  // The colour is set again on every showing, so a colour chosen since the last showing applies.
  screen->SetBackgroundColour(controls::toWxColour(model_.screenColor()));
  screen->Refresh();
  if (dialog) {
    // Shown from a record screen too (the grid view): it must come above that.
    dialog->CallAfter([dialog] { dialog->Raise(); });
    dialog->ShowModal();
  } else
    frame->ShowModal();
}

// The model runs the choice and calls this picker with the current colour; a cancelled dialog
// gives nothing. Refresh repaints the band in the result.
void MainFrame::chooseColour() {
  model_.chooseColor([this](ColorValue current) -> std::optional<ColorValue> {
    wxColourData data;
    data.SetColour(controls::toWxColour(current));
    wxColourDialog dialog(this, &data);
    if (controls::showModalGivingFocusBack(dialog) != wxID_OK) return std::nullopt;
    return controls::fromWxColour(dialog.GetColourData().GetColour());
  });
  Refresh();
}

void MainFrame::showHelp() {
  // runHelp returns a message only on failure; a successful run shows nothing.
  if (auto error = runHelp(shellOpen_, programFolder_)) {
    // The generic box looks the same on every system and closes like any dialog.
    wxGenericMessageDialog box(this, wxString::FromUTF8(error->c_str()), "Shelvix", wxOK | wxICON_ERROR);
    controls::showModalGivingFocusBack(box);
  }
}

void MainFrame::runValueReport(int which) {
  // Does nothing until setValueReport() has given a runner.
  if (valueReport_) valueReport_(which);
}

}  // namespace shelvix::catalog::screens
