/*
 * Connects the listed tables' index-build reports to progress windows made by `open`, one window
 * slot per table.
 */
#include "catalog/app/index_progress.h"

namespace shelvix::catalog {

void showIndexProgress(CollectionTables& tables, IndexProgressFactory open) {
  for (storage::DbfTable* table : {&tables.compdat(), &tables.bookdat(), &tables.genredat(), &tables.fgenredat(),
                                   &tables.dvddat(), &tables.ratedat()}) {
    table->setShowProgress(true);
    // Step 0 opens the window, 1..100 move the bar, -1 closes it.
    auto window = std::make_shared<std::unique_ptr<IndexProgressWindow>>();
    table->onIndexProgress = [open, window](const std::string& caption, int step) {
      if (step == 0)
        *window = open(caption);
      else if (step < 0)
        window->reset();
      else if (*window)
        (*window)->update(step);
    };
  }
}

}  // namespace shelvix::catalog
