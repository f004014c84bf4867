/*
 * Runs a report to the chosen destination by driving report::printReport through a CountingSink,
 * which updates the status window and passes each drawing call on. For a PDF file the pages go
 * straight to the PdfWriter. For printer or preview they are first recorded into RecordedPages,
 * then replayed page by page through a DcSink inside a ReportPrintout. The preview runs its own
 * nested event loop, so runTo returns only once the preview window is closed. inputs() supplies
 * today's long date and hooks that freeze the data sources' controls while a table is walked.
 */
#include "catalog/screens/report_output.h"

#include <wx/dc.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/print.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <map>
#include <memory>

#include "catalog/controls/message_dialogs.h"
#include "catalog/controls/wx_support.h"
#include "catalog/report/long_date.h"
#include "catalog/report/pdf_writer.h"
#include "catalog/report/recorded_pages.h"
#include "catalog/screens/fonts.h"
#include "storage/platform/file.h"

namespace shelvix::catalog::screens {
namespace {

using report::ReportId;

// Used both as the wxPrintout title and as the PDF document title.
constexpr const char* kJobTitle = "ReportPrinter Report";

// The small window that counts the pages as they are made or printed.
class StatusWindow {
 public:
  // A floating tool window, centred on the parent and shown at once, that lasts as long as the
  // StatusWindow object does.
  explicit StatusWindow(wxWindow* parent)
      : frame_(new wxFrame(parent, wxID_ANY, "Report Status", wxDefaultPosition, wxDefaultSize,
                           wxCAPTION | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW)) {
    text_ = new wxStaticText(frame_, wxID_ANY, "", wxDefaultPosition, wxSize(260, -1), wxALIGN_CENTRE_HORIZONTAL);
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(text_, 0, wxALL | wxEXPAND, 20);
    frame_->SetSizerAndFit(box);
    frame_->CentreOnParent();
    frame_->Show();
  }
  // Destroy, not delete: wx schedules the deletion of top-level windows itself.
  ~StatusWindow() { frame_->Destroy(); }
  // `pattern` holds "%p" where the page number goes.
  void show(wxString pattern, int page) {
    // For example, "Generating page %p" with page 3 becomes "Generating page 3".
    pattern.Replace("%p", wxString::Format("%d", page));
    text_->SetLabel(pattern);
    // Repaints now, because the report is made without returning to the event loop that would
    // otherwise paint the label.
    frame_->Update();
  }

 private:
  wxFrame* frame_;
  wxStaticText* text_;
};

// Passes pages on and counts them in the status window.
class CountingSink : public report::PageSink {
 public:
  CountingSink(report::PageSink& next, StatusWindow& status) : next_(next), status_(status) {}
  void beginPage(double w, double h) override {
    // Pre-increment, so the first page shows as page 1.
    status_.show("Generating page %p", ++pages_);
    next_.beginPage(w, h);
  }
  void text(double x, double b, report::StdFont f, double s, std::string_view t) override { next_.text(x, b, f, s, t); }
  void shade(double x, double y, double w, double h, int p) override { next_.shade(x, y, w, h, p); }
  void line(double x1, double y1, double x2, double y2) override { next_.line(x1, y1, x2, y2); }
  void endPage() override { next_.endPage(); }

 private:
  report::PageSink& next_;
  StatusWindow& status_;
  int pages_ = 0;
};

// Draws pages onto a printer or preview DC whose logical unit is `perPoint`
// of a point, in the fonts' metric twins.
class DcSink : public report::PageSink {
 public:
  DcSink(wxDC& dc, double perPoint) : dc_(dc), k_(perPoint) {}
  // Sets again the black one-pixel pen that line() relies on and a transparent text background.
  void beginPage(double, double) override {
    dc_.SetPen(wxPen(*wxBLACK, 1));
    dc_.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  }
  void text(double x, double baseline, report::StdFont font, double size, std::string_view ansi) override {
    const wxFont& f = fontFor(font, size);
    dc_.SetFont(f);
    const wxString text = controls::fromAnsi(ansi);
    wxCoord w = 0, h = 0, descent = 0;
    dc_.GetTextExtent(text, &w, &h, &descent);
    // DrawText places the top of the text, so the ascent (h - descent) is taken off the baseline:
    // baseline 75 pt at k 4/3 is 100 px, and with h 20 and descent 4 the top lands at 84.
    dc_.DrawText(text, px(x), px(baseline) - (h - descent));
  }
  void shade(double x, double y, double w, double h, int percent) override {
    // Integer arithmetic: percent 20 gives 255*80/100 = 204 (light grey), 100 gives black, 0 gives
    // white.
    const unsigned char grey = static_cast<unsigned char>(255 * (100 - percent) / 100);
    dc_.SetBrush(wxBrush(wxColour(grey, grey, grey)));
    dc_.SetPen(*wxTRANSPARENT_PEN);
    // Both edges are rounded and the width is their difference, so shades that share an edge in
    // points also share it in pixels.
    dc_.DrawRectangle(px(x), px(y), px(x + w) - px(x), px(y + h) - px(y));
    dc_.SetPen(wxPen(*wxBLACK, 1));
  }
  void line(double x1, double y1, double x2, double y2) override { dc_.DrawLine(px(x1), px(y1), px(x2), px(y2)); }
  void endPage() override {}

 private:
  // Rounds to the nearest unit for non-negative values: 10 pt at k 96/72 is 13.33 + 0.5, which
  // truncates to 13.
  wxCoord px(double points) const { return static_cast<wxCoord>(points * k_ + 0.5); }
  // Caches one font per (Times or not, size); the returned reference stays valid because inserting
  // into a std::map moves no existing element.
  const wxFont& fontFor(report::StdFont font, double size) {
    const auto key = std::make_pair(font == report::StdFont::TimesRoman, size);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    wxFont f = font == report::StdFont::TimesRoman
                   ? pickFont({"Times New Roman", "Liberation Serif", "Nimbus Roman", "DejaVu Serif"}, 10)
                   : pickFont({"Arial", "Liberation Sans", "Nimbus Sans", "DejaVu Sans"}, 10);
    // Scales the point size so that the font comes out at size*k logical units: with size 10, k
    // 96/72 and fontPpi 96 the font is set to 10 pt.
    f.SetFractionalPointSize(size * k_ * 72.0 / fontPpi());
    return fonts_.emplace(key, f).first->second;
  }
  // The pixels per inch with which the toolkit turns a point size into a font
  // height in the DC's logical units. wxMSW uses the screen's whatever the DC
  // (its preview draws on a DC made like the printer's, which reports the
  // printer's resolution: with that the text came out a fraction of its size);
  // GTK's printing DCs use their own.
  double fontPpi() const {
#ifdef __WXMSW__
    return wxScreenDC().GetPPI().y;
#else
    return dc_.GetPPI().y;
#endif
  }

  wxDC& dc_;
  double k_;
  std::map<std::pair<bool, double>, wxFont> fonts_;
};

class ReportPrintout : public wxPrintout {
 public:
  ReportPrintout(const report::RecordedPages& pages, StatusWindow* status)
      : wxPrintout(kJobTitle), pages_(pages), status_(status) {}
  // Page numbers are 1-based here; replay takes a 0-based index.
  bool HasPage(int page) override { return page >= 1 && page <= pages_.pageCount(); }
  // Offers every recorded page and selects all of them by default.
  void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override {
    *minPage = *from = 1;
    *maxPage = *to = pages_.pageCount();
  }
  bool OnPrintPage(int page) override {
    wxDC* dc = GetDC();
    if (!dc || !HasPage(page)) return false;
    // The page count is shown only for real printing, never while previewing.
    if (status_ && !IsPreview()) status_->show("Printing page %p", page);
    // One logical unit is one screen pixel on the paper, so fonts keep their point sizes.
    MapScreenSizeToPaper();
    int ppiX = 72, ppiY = 72;
    GetPPIScreen(&ppiX, &ppiY);
    // With a 96 ppi screen, k is 96/72, so one point spans 1.33 logical units.
    DcSink sink(*dc, ppiX / 72.0);
    pages_.replay(page - 1, sink);
    return true;
  }

 private:
  const report::RecordedPages& pages_;
  StatusWindow* status_;
};

// Always Letter paper; the orientation comes from the report's spec.
wxPrintData printDataFor(ReportId id) {
  wxPrintData data;
  data.SetPaperId(wxPAPER_LETTER);
  data.SetOrientation(report::reportSpec(id).orientation == report::Orientation::Landscape ? wxLANDSCAPE : wxPORTRAIT);
  return data;
}

}  // namespace

// Genre and rating screens have only a listing, so both print commands give the same report for
// them.
ReportId reportFor(RecordScreenKind kind, ScreenCommand command) {
  const bool single = command == ScreenCommand::PrintRecord;
  switch (kind) {
    case RecordScreenKind::Book: return single ? ReportId::SingleBook : ReportId::BookListing;
    case RecordScreenKind::Dvd: return single ? ReportId::SingleDvd : ReportId::DvdListing;
    case RecordScreenKind::BookGenre: return ReportId::BookGenreListing;
    case RecordScreenKind::FilmGenre: return ReportId::FilmGenreListing;
    case RecordScreenKind::Rating: return ReportId::RatingListing;
  }
  // Reached only for a kind outside the enum.
  return ReportId::BookListing;
}

ReportId valueReportFor(int which) {
  // Any value other than 1 or 2 gives the combined report.
  return which == 1 ? ReportId::ValueOfBooks : which == 2 ? ReportId::ValueOfDvds : ReportId::ValueOfBoth;
}

std::optional<OutputChoice> askOutputOptions(wxWindow* parent) {
  wxDialog dialog(parent, wxID_ANY, "Output Options");
  const wxString choices[] = {"Printer", "Preview", "File (PDF)"};
  auto* where = new wxRadioBox(&dialog, wxID_ANY, "Report Destination", wxDefaultPosition, wxDefaultSize, 3, choices, 1,
                               wxRA_SPECIFY_COLS);
  where->SetName("Report Destination");
  where->SetSelection(1);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(where, 0, wxALL | wxEXPAND, 12);
  column->Add(dialog.CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, 12);
  dialog.SetSizerAndFit(column);
  dialog.CentreOnParent();
  if (controls::showModalGivingFocusBack(dialog) != wxID_OK) return std::nullopt;
  OutputChoice choice;
  // Radio index 0 is Printer and 2 is File; anything else is Preview.
  switch (where->GetSelection()) {
    case 0: choice.destination = ReportDestination::Printer; break;
    case 2: {
      choice.destination = ReportDestination::File;
      wxFileDialog save(parent, "Save the report as", "", "report.pdf", "PDF files (*.pdf)|*.pdf",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
      // Cancelling the file dialog cancels the whole choice, not just the file.
      if (save.ShowModal() != wxID_OK) return std::nullopt;
      choice.file = std::string(save.GetPath().utf8_str());
      break;
    }
    default: choice.destination = ReportDestination::Preview; break;
  }
  return choice;
}

report::ReportInputs ReportOutput::inputs() {
  const storage::platform::Date today = storage::platform::today();
  // The date follows the order of the system's short date pattern from the engine settings; the
  // two empty members are the walk hooks set below.
  report::ReportInputs in{
      tables_,
      counters_,
      report::longDate({today.year, today.month, today.day},
                       storage::expr::DateFormat::fromSystemPattern(engine_.settings().shortDateFormat)),
      {},
      {}};
  // sourceOf may be unset or may return null; in either case no controls are touched.
  in.beforeWalk = [this](storage::DbfTable& t) {
    if (auto* s = sourceOf ? sourceOf(t) : nullptr) s->disableControls();
  };
  in.afterWalk = [this](storage::DbfTable& t) {
    if (auto* s = sourceOf ? sourceOf(t) : nullptr) s->enableControls();
  };
  return in;
}

void ReportOutput::run(wxWindow* parent, ReportId id) {
  if (auto choice = askOutputOptions(parent)) runTo(parent, id, *choice);
}

void ReportOutput::runTo(wxWindow* parent, ReportId id, const OutputChoice& choice) {
  report::ReportInputs in = inputs();
  if (choice.destination == ReportDestination::File) {
    bool written = false;
    {
      StatusWindow status(parent);
      report::PdfWriter pdf(choice.file, kJobTitle);
      CountingSink counting(pdf, status);
      // If the PDF could not be opened, nothing is drawn and written stays false.
      if (pdf.ok()) {
        report::printReport(id, in, counting);
        written = pdf.close();
      }
    }
    if (!written)
      controls::messageBox(parent, "Report", "!", "The report could not be written to " + choice.file, "&OK");
    return;
  }
  // Pages are made once and then replayed, both for the printer and for the preview.
  auto pages = std::make_unique<report::RecordedPages>();
  {
    StatusWindow status(parent);
    CountingSink counting(*pages, status);
    report::printReport(id, in, counting);
  }
  wxPrintData data = printDataFor(id);
  if (choice.destination == ReportDestination::Printer) {
    StatusWindow status(parent);
    wxPrintDialogData dialogData(data);
    wxPrinter printer(&dialogData);
    ReportPrintout printout(*pages, &status);
    // Print also returns false when the person cancels the print dialog; only wxPRINTER_ERROR is
    // reported.
    if (!printer.Print(parent, &printout, true) && wxPrinter::GetLastError() == wxPRINTER_ERROR)
      controls::messageBox(parent, "Report", "!", "The report could not be printed.", "&OK");
    return;
  }
  // wxPrintPreview takes one printout to display and one for printing from the preview, and owns
  // both; deleting the preview frees them too.
  auto* preview = new wxPrintPreview(new ReportPrintout(*pages, nullptr), new ReportPrintout(*pages, nullptr), &data);
  if (!preview->IsOk()) {
    delete preview;
    controls::messageBox(parent, "Report", "!", "The preview could not be shown: no printer is set up.", "&OK");
    return;
  }
  // The frame takes ownership of the preview.
  auto* frame = new wxPreviewFrame(preview, parent, "Report Preview");
  frame->SetName("Report Preview");
  frame->InitializeWithModality(wxPreviewFrame_AppModal);
  preview->SetZoom(100);
  if (auto* bar = frame->GetControlBar()) bar->SetZoomControl(100);
  frame->Maximize();
  // Modal as the screens are: the command that asked for the preview returns
  // once it is closed. The pages live until then (the frame owns the preview).
  wxGUIEventLoop loop;
  // Skip keeps the default close handling, which destroys the frame; leaving the loop lets runTo
  // return while `pages` is still alive.
  frame->Bind(wxEVT_CLOSE_WINDOW, [&loop](wxCloseEvent& e) {
    e.Skip();
    if (loop.IsRunning()) loop.Exit();
  });
  frame->Show();
  // Blocks here until the close handler calls Exit.
  loop.Run();
}

}  // namespace shelvix::catalog::screens
