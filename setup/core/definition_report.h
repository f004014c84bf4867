// What `setupdef check` prints and the setup's summary window shows: the settings
// by definition-file key, the lists and the messages, as text or as one JSON object
// (UTF-8; the definition file's ANSI text is converted).
#pragma once

#include <string>
#include <vector>

#include "setup/core/definition_session.h"

namespace shelvix::setup {

std::string definitionReportJson(const DefinitionRun& run, const std::vector<Notice>& messages);
std::string definitionReportText(const DefinitionRun& run, const std::vector<Notice>& messages);

}  // namespace shelvix::setup
