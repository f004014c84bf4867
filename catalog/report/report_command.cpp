/*
 * Carries out a command-line report run: it checks the arguments, opens the collection's tables in
 * the folder without creating any, and prints the named report into a PdfWriter, turning each
 * failure into an exit code. Engine errors reach a handler that keeps only the first message. That
 * message is reported after a failed open, and checked again after printing. The order is fixed:
 * tables open first, then the PDF writer is made and checked, then the report is printed, then
 * engine errors are checked, and only then is the file closed.
 */
#include "catalog/report/report_command.h"

#include <filesystem>
#include <memory>

#include "catalog/report/collection_reports.h"
#include "catalog/report/long_date.h"
#include "catalog/report/pdf_writer.h"
#include "catalog/tables/collection_tables.h"
#include "storage/engine/engine.h"
#include "storage/platform/utf8_path.h"

namespace shelvix::catalog::report {
namespace {

struct Request {
  const ReportSpec* report = nullptr;
  std::string pdf;
  std::string folder;
};

// Nullopt after telling `err` what is wrong.
std::optional<Request> parse(const std::vector<std::string>& args, std::ostream& err) {
  // folderSeen, not an empty folder string, tells whether a folder was given, because an empty
  // argument also counts as one.
  Request r;
  bool folderSeen = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A value option always takes the next argument as its value, even one that starts with "-". A
    // repeated option keeps its last value.
    if (a == "--report" || a == "--pdf") {
      if (i + 1 >= args.size()) {
        err << "shelvix: " << a << " needs a value\n";
        return std::nullopt;
      }
      const std::string& value = args[++i];
      if (a == "--pdf") {
        r.pdf = value;
      } else if (!(r.report = findReport(value))) {
        err << "shelvix: there is no report \"" << value << "\"\n";
        return std::nullopt;
      }
    } else if (!a.empty() && a[0] == '-') {
      err << "shelvix: unknown option " << a << "\n";
      return std::nullopt;
    } else if (!folderSeen) {
      r.folder = a;
      folderSeen = true;
    } else {
      err << "shelvix: one folder only (" << a << ")\n";
      return std::nullopt;
    }
  }
  // Both options are required, in either order; the folder alone may be left out.
  if (!r.report || r.pdf.empty()) {
    err << "shelvix: both --report and --pdf are needed\n";
    return std::nullopt;
  }
  return r;
}

// Warnings of the table component go where the errors go.
class StreamNotifier : public storage::UserNotifier {
 public:
  explicit StreamNotifier(std::ostream& err) : err_(err) {}
  // Each table warning becomes one line on the error stream, with the same prefix the errors use.
  void warning(const std::string& text) override { err_ << "shelvix: " << text << "\n"; }

 private:
  std::ostream& err_;
};

}  // namespace

bool isCommandLineRun(const std::vector<std::string>& args) {
  // Any argument that begins with "-" makes this a command-line run, even a lone "-"; an empty
  // argument does not.
  for (const auto& a : args)
    if (!a.empty() && a[0] == '-') return true;
  return false;
}

std::string reportUsage() {
  std::string text =
      "Usage: shelvix --report NAME --pdf FILE [FOLDER]\n"
      "Prints a report of the tables in FOLDER (default: the current folder) into the PDF file FILE.\n"
      "Reports:\n";
  for (const auto& s : reportSpecs()) {
    std::string name = s.name;
    // resize pads each name with blanks to 14 columns, so the menu commands line up; a longer name
    // would be cut to 14.
    name.resize(14, ' ');
    text += "  " + name + s.menuCommand + "\n";
  }
  text += "Exit codes: 0 written, 1 usage, 2 a table could not be opened or read, 3 the file could not be written.\n";
  return text;
}

int runReportCommand(const std::vector<std::string>& args, std::ostream& err, const storage::expr::CivilDate& today,
                     const std::string& shortDateFormat) {
  // --help or -h anywhere wins before parsing, so usage is printed and the run ends with 1 even if
  // other arguments are wrong.
  for (const auto& a : args)
    if (a == "--help" || a == "-h") {
      err << reportUsage();
      return kReportUsage;
    }
  auto request = parse(args, err);
  if (!request) {
    err << reportUsage();
    return kReportUsage;
  }

  storage::Engine engine;
  engine.settings().shortDateFormat = shortDateFormat;
  // Engine errors are told and end the run with code 2 once the operation returns.
  std::string engineError;
  engine.callbacks().errorHandler = [&engineError](const storage::EngineError& e) {
    // Only the first engine error is kept; later ones would only repeat what went wrong after it.
    if (engineError.empty()) engineError = e.fullText();
  };
  StreamNotifier notifier(err);
  auto tables = std::make_unique<CollectionTables>(engine, &notifier);
  // This covers all six of the collection's tables.
  for (auto* t : {&tables->compdat(), &tables->bookdat(), &tables->genredat(), &tables->fgenredat(), &tables->dvddat(),
                  &tables->ratedat()})
    // A report reads: a folder without the tables is a mistake, not a new collection.
    t->setCreateIfNotFound(false);
  try {
    std::error_code ec;
    // The folder is checked before open so that a missing folder is reported by name. The
    // error_code form of is_directory reports failure through ec instead of throwing.
    if (!request->folder.empty() && !std::filesystem::is_directory(storage::platform::utf8Path(request->folder), ec))
      throw storage::DatasetError("no such folder: " + request->folder);
    tables->open(request->folder);
  } catch (const std::exception& e) {
    err << "shelvix: " << e.what() << "\n";
    // The engine's own message is added only when it differs from the exception's text, so one
    // failure is not printed twice.
    if (!engineError.empty() && engineError != e.what()) err << engineError << "\n";
    return kReportNoTable;
  }

  ReportCounters counters;
  ReportInputs inputs{
      *tables, counters, longDate(today, storage::expr::DateFormat::fromSystemPattern(shortDateFormat)), {}, {}};
  // The writer is made only once the tables are open, and ok() is checked before anything is
  // printed into it.
  PdfWriter pdf(request->pdf, "ReportPrinter Report");
  if (!pdf.ok()) {
    err << "shelvix: cannot write " << request->pdf << "\n";
    return kReportNotWritten;
  }
  try {
    printReport(request->report->id, inputs, pdf);
  } catch (const std::exception& e) {
    err << "shelvix: " << e.what() << "\n";
    return kReportNoTable;
  }
  // An engine error handled during printing fails the run with 2 even when printReport returned
  // normally, and it does so before close() is called.
  if (!engineError.empty()) {
    err << engineError << "\n";
    return kReportNoTable;
  }
  // A failing close() still gives 3 after everything else succeeded.
  if (!pdf.close()) {
    err << "shelvix: cannot write " << request->pdf << "\n";
    return kReportNotWritten;
  }
  return kReportWritten;
}

}  // namespace shelvix::catalog::report
