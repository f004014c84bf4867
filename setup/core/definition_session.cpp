// The reading pipeline of start-up.
#include "setup/core/definition_session.h"

#include "setup/core/definition_reader.h"

namespace shelvix::setup {

ReadOutcome loadDefinition(const DefinitionRunInput& input, const ReadingContext& ctx, DefinitionRun& run) {
  return runReadingStep(ctx, [&] {
    std::optional<std::string> bytes = input.bytes;
    if (!bytes) bytes = input.platform->readFile(input.setupFolder + "\\" + kDefinitionFileName);
    if (!bytes) endSetup(ctx, ctx.text->text(34));
    run.lines.lines = splitLines(*bytes);
    if (run.lines.count() > kMaxDefinitionLines) endSetup(ctx, kMissingValuesMessage);
    run.enciphered = !run.lines.lines.empty() && isEncodedFirstLine(run.lines.lines[0], input.cipher);
    if (run.enciphered) {
      decodeDefinitionLines(run.lines.lines, input.cipher, ctx.notices);
      if (run.lines.count() > kMaxDefinitionLines) endSetup(ctx, kMissingValuesMessage);
    }
  });
}

DefinitionRun runDefinitionReadings(const DefinitionRunInput& input) {
  static const LanguageText english;
  platform::Platform& p = *input.platform;
  DefinitionRun run;
  ReadingContext ctx;
  ctx.setupFolder = input.setupFolder;
  ctx.switches = input.switches;
  ctx.notices = input.notices;
  ctx.text = input.text ? input.text : &english;

  if (loadDefinition(input, ctx, run) == ReadOutcome::Ended) {
    run.ended = true;
    return run;
  }
  run.sections = locateSections(run.lines);
  if (!run.sections.hasRequired()) {
    showNotice(ctx, Notice{NoticeStyle::NoticeDialog, {}, kMissingSectionsMessage, {}, true});
    run.ended = true;
    return run;
  }
  if (firstReading(run.lines, run.sections, ctx, run.settings) == ReadOutcome::Ended) {
    run.ended = true;
    return run;
  }
  findTempWindowsSystem(p, run.folders);
  const bool wow64 = p.isWow64();
  const auto view =
      run.settings.installAs64Bit && wow64 ? platform::RegistryView::Bits64 : platform::RegistryView::Default;
  findProgramAndCommonFiles(p, run.settings, view, run.folders);
  FolderContext fc;
  fc.platform = &p;
  fc.folders = &run.folders;
  fc.allowNonAdmin = run.settings.allowNonAdmin;
  fc.administrator = p.isAdministrator();
  if (replaceFolderPlaceholders(run.lines, fc, ctx, run.needsRights) == ReadOutcome::Ended) {
    run.ended = true;
    return run;
  }
  ctx.systemFolder = run.folders.system;
  ctx.windows64 = wow64;
  run.ended = secondReading(run.lines, run.sections, ctx, run.settings, run.lists) == ReadOutcome::Ended;
  return run;
}

}  // namespace shelvix::setup
