// The two readings of the definition file. The first reading (at start-up, before
// the folders are known) reads <PROGRAMINFO>, <PREREQUISITES>, <GUI>, the message
// blocks and the two audio keys; the second (after the placeholder line pass) reads
// everything again, runs the final checks and builds the lists. Each reading resets
// the settings to their defaults first; only the GUI type survives into the second.
#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "setup/core/definition_lists.h"
#include "setup/core/line_store.h"
#include "setup/core/reading_context.h"
#include "setup/core/sections.h"
#include "setup/core/setup_settings.h"

namespace shelvix::setup {

ReadOutcome firstReading(const LineStore& store, const SectionTable& sections, const ReadingContext& ctx,
                         SetupSettings& settings);
ReadOutcome secondReading(const LineStore& store, const SectionTable& sections, const ReadingContext& ctx,
                          SetupSettings& settings, DefinitionLists& lists);

// The keys of the single-value sections, in table order, for reports.
enum class KeyForm { Text, TrimmedText, Flag, Number, Special };
using KeyField =
    std::variant<std::monostate, std::string SetupSettings::*, bool SetupSettings::*, std::int16_t SetupSettings::*>;
struct KeyDef {
  std::string_view key;  // with its colon
  KeyForm form;
  KeyField field;  // monostate for the keys with their own rules
};
const std::vector<KeyDef>& sectionKeys(Section section);

}  // namespace shelvix::setup
