// The reading pipeline of start-up.
#include "setup/core/definition_session.h"

#include "setup/core/definition_reader.h"

#include <algorithm>

namespace shelvix::setup {

// Bytes supplied in the input take the place of reading the definition file from the setup folder.
// The line limit is checked once on the raw lines and again on the decoded lines.
ReadOutcome loadDefinition(const DefinitionRunInput& input, const ReadingContext& ctx, DefinitionRun& run) {
  return runReadingStep(ctx, [&] {
    std::optional<std::string> bytes = input.bytes;
    if (!bytes) bytes = input.platform->readFile(input.setupFolder + "\\" + kDefinitionFileName);
    if (!bytes) endSetup(ctx, ctx.text->text(34));
    run.lines.lines = splitLines(*bytes);
    if (run.lines.count() > kMaxDefinitionLines) endSetup(ctx, kMissingValuesMessage);
    // Only the first line decides whether the file is encoded, and an empty file counts as not
    // encoded.
    run.enciphered = !run.lines.lines.empty() && isEncodedFirstLine(run.lines.lines[0], input.cipher);
    if (run.enciphered) {
      decodeDefinitionLines(run.lines.lines, input.cipher, ctx.notices);
      if (run.lines.count() > kMaxDefinitionLines) endSetup(ctx, kMissingValuesMessage);
    }
  });
}

namespace {

// Builds a fresh context on each call, so systemFolder reflects whichever folders the run has
// found so far. Without supplied text, messages come from a shared default English LanguageText.
ReadingContext contextOf(const DefinitionRunInput& input, const DefinitionRun& run) {
  static const LanguageText english;
  ReadingContext ctx;
  ctx.setupFolder = input.setupFolder;
  ctx.switches = input.switches;
  ctx.notices = input.notices;
  ctx.text = input.text ? input.text : &english;
  ctx.systemFolder = run.folders.system;
  ctx.windows64 = input.platform->isWow64();
  return ctx;
}

// Marks the run as ended, so the caller and the reports ("Setup would end.") can see it, then
// passes the outcome on.
ReadOutcome ended(DefinitionRun& run) {
  run.ended = true;
  return ReadOutcome::Ended;
}

}  // namespace

// The steps run in order: load the lines, locate the sections, insist on the required sections,
// then do the first reading. Each step can stop the run.
ReadOutcome readDefinitionFirst(const DefinitionRunInput& input, DefinitionRun& run) {
  ReadingContext ctx = contextOf(input, run);
  ctx.windows64 = false;  // the first reading knows no folders and no 64-bit rules yet
  if (loadDefinition(input, ctx, run) == ReadOutcome::Ended) return ended(run);
  run.sections = locateSections(run.lines);
  if (!run.sections.hasRequired()) {
    showNotice(ctx, Notice{NoticeStyle::NoticeDialog, {}, kMissingSectionsMessage, {}, true});
    return ended(run);
  }
  if (firstReading(run.lines, run.sections, ctx, run.settings) == ReadOutcome::Ended) return ended(run);
  return ReadOutcome::Continue;
}

// The 64-bit registry view is used only when INSTALLAS64BIT is set and the process runs under
// WOW64. Placeholders are then replaced in run.lines, and the replacement may set needsRights.
ReadOutcome replaceDefinitionFolders(const DefinitionRunInput& input, DefinitionRun& run, bool administrator) {
  platform::Platform& p = *input.platform;
  const auto view =
      run.settings.installAs64Bit && p.isWow64() ? platform::RegistryView::Bits64 : platform::RegistryView::Default;
  findProgramAndCommonFiles(p, run.settings, view, run.folders);
  FolderContext fc;
  fc.platform = &p;
  fc.folders = &run.folders;
  fc.allowNonAdmin = run.settings.allowNonAdmin;
  fc.administrator = administrator;
  if (replaceFolderPlaceholders(run.lines, fc, contextOf(input, run), run.needsRights) == ReadOutcome::Ended)
    return ended(run);
  return ReadOutcome::Continue;
}

ReadOutcome readDefinitionSecond(const DefinitionRunInput& input, DefinitionRun& run) {
  const ReadingContext ctx = contextOf(input, run);
  if (secondReading(run.lines, run.sections, ctx, run.settings, run.lists) == ReadOutcome::Ended) return ended(run);
  // A source that climbs out of the setup folder ("..\..\Windows\x") would copy
  // files the package does not hold: the file is refused as a whole, before any
  // window or silent install can act on it.
  for (const auto& line : run.lists.install) {
    // Wrapping the source in backslashes lets ".." match at its start or end as well as in the
    // middle. For example, "..\x" becomes "\..\x\", while a name such as "..x" does not match.
    std::string source = "\\" + line.source + "\\";
    std::replace(source.begin(), source.end(), '/', '\\');  // Windows takes either separator
    if (source.find("\\..\\") == std::string::npos) continue;
    showNotice(ctx, Notice{NoticeStyle::NoticeDialog,
                           {},
                           "QMXset.dat error: The install line source " + line.source +
                               " lies outside the setup folder.  Setup has been aborted.",
                           "The install line source " + line.source + " lies outside the setup folder.",
                           true});
    return ended(run);
  }
  return ReadOutcome::Continue;
}

// The order matters. The folder search needs settings from the first reading (INSTALLAS64BIT,
// allowNonAdmin), and the second reading needs the lines with their placeholders already replaced.
DefinitionRun runDefinitionReadings(const DefinitionRunInput& input) {
  DefinitionRun run;
  if (readDefinitionFirst(input, run) == ReadOutcome::Ended) return run;
  findTempWindowsSystem(*input.platform, run.folders);
  if (replaceDefinitionFolders(input, run, input.platform->isAdministrator()) == ReadOutcome::Ended) return run;
  readDefinitionSecond(input, run);
  return run;
}

}  // namespace shelvix::setup
