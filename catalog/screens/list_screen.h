// The three lookup list screens (book genres, film genres, film ratings): the
// red label, one edit with its caption, the record-number label, the
// navigator, the close button and the command menu of RecordScreen. Their
// values feed the entry screens' lookup edits.
#pragma once

#include "catalog/screens/record_screen.h"
#include "catalog/tables/collection_tables.h"

namespace shelvix::catalog::screens {

class ListScreen : public RecordScreen {
 public:
  // `kind` is BookGenre, FilmGenre or Rating.
  ListScreen(wxWindow* parent, RecordScreenKind kind, CollectionTables& tables, ScreenServices services);
};

}  // namespace shelvix::catalog::screens
