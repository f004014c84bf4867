// Screens whose full form comes with later versions. Each is created once at
// start-up under its real caption and size, so the start-up order, the modal
// showing and the colour rule already hold; the book and DVD screens already
// show their fields in the data-aware controls over their tables.
#pragma once

#include <wx/dialog.h>

#include <memory>
#include <string>
#include <vector>

#include "catalog/controls/data_source.h"
#include "catalog/tables/collection_tables.h"

namespace shelvix::catalog::screens {

struct LaterScreenSpec {
  const char* caption;
  wxSize clientSize;
  const char* what;  // "the book screen", ...
};

class LaterScreen : public wxDialog {
 public:
  LaterScreen(wxWindow* parent, const LaterScreenSpec& spec);
  // Paints the screen and its panels in `colour` (ScaleColor of the main window).
  void paint(const wxColour& colour);
};

enum class RecordKind { Book, Dvd };

// The book or DVD fields in the data-aware controls, with navigator and
// record label, until the full entry screen replaces it.
class RecordScreen : public wxDialog {
 public:
  RecordScreen(wxWindow* parent, RecordKind kind, CollectionTables& tables);
  ~RecordScreen() override;
  void paint(const wxColour& colour);

 private:
  std::unique_ptr<controls::DataSource> source_;
};

}  // namespace shelvix::catalog::screens
