// The reports on the desktop. Running one asks where it goes in the "Output
// Options" dialog (the printer, a preview, or a PDF file), makes its pages
// through the report layer while the "Report Status" window counts them, and
// hands them to the wx printing framework ("Report Preview" at zoom 100, job
// "ReportPrinter Report") or to the PDF writer. Printer, preview and file draw
// the same pages (catalog/report).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "catalog/app/record_commands.h"
#include "catalog/controls/data_source.h"
#include "catalog/report/collection_reports.h"
#include "catalog/report/report_list.h"
#include "storage/engine/engine.h"

class wxWindow;

namespace shelvix::catalog::screens {

enum class ReportDestination { Printer, Preview, File };

struct OutputChoice {
  ReportDestination destination = ReportDestination::Preview;
  std::string file;  // UTF-8, for File
};

// The report a record screen's print command prints.
report::ReportId reportFor(RecordScreenKind kind, ScreenCommand command);
// The value report of the main window's Reports menu: 1 books, 2 DVDs, 3 both.
report::ReportId valueReportFor(int which);

// The "Output Options" dialog: nullopt when it was cancelled.
std::optional<OutputChoice> askOutputOptions(wxWindow* parent);

class ReportOutput {
 public:
  // The tables and the engine (its date setting) outlive this object.
  ReportOutput(CollectionTables& tables, storage::Engine& engine) : tables_(tables), engine_(engine) {}

  // The data source whose controls are stopped while a report walks a table
  // (null when none shows it).
  std::function<controls::DataSource*(storage::DbfTable&)> sourceOf;

  // Asks where to, then prints the report there. Errors are told in a box.
  void run(wxWindow* parent, report::ReportId id);
  // Prints the report to `choice` without asking (scripted runs).
  void runTo(wxWindow* parent, report::ReportId id, const OutputChoice& choice);

  // The program-wide counters of the last listing or value report.
  const report::ReportCounters& counters() const { return counters_; }

 private:
  report::ReportInputs inputs();

  CollectionTables& tables_;
  storage::Engine& engine_;
  report::ReportCounters counters_;
};

}  // namespace shelvix::catalog::screens
