// The list sections of the definition file (second reading): install, upgrade,
// link, registry, uninstall, disclaimer and run-program lines become records. Tags
// are found in the trimmed upper-cased line; the parts between them are cut from
// the trimmed line with their case kept and trimmed unless a list says otherwise.
#pragma once

#include "setup/core/definition_lists.h"
#include "setup/core/line_store.h"
#include "setup/core/reading_context.h"
#include "setup/core/sections.h"
#include "setup/core/setup_settings.h"

namespace shelvix::setup {

// Builds every list from scratch, in section order. Ends setup (SetupEnded) on the
// fatal list errors; the registry notice is shown and reading goes on.
void readListSections(const LineStore& store, const SectionTable& sections, const ReadingContext& ctx,
                      const SetupSettings& settings, DefinitionLists& lists);

}  // namespace shelvix::setup
