// Registry statements on the simulated machine: what each kind writes, logs and
// leaves for the uninstaller, and that an installation's registry changes are all
// taken back by its removal, in both views.
#include <gtest/gtest.h>

#include "setup/core/registry_statements.h"
#include "setup/core/uninstaller.h"
#include "setup/platform/sim/sim_platform.h"
#include "setup/tests/definition_fixture.h"
#include "setup/tests/install_fixture.h"

namespace shelvix::setup {
namespace {

using platform::RegistryType;
using platform::RegistryValue;
using platform::RegistryView;

// Log sink for the tests. Plain and dated lines both go into `lines` as given, with nothing added,
// so a test can compare the whole log with an exact list.
class LinesLog final : public LogWriter {
 public:
  void line(const std::string& text) override { lines.push_back(text); }
  void dated(const std::string& text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};

// One run on a fresh 64-bit machine with the given registry already in place.
struct Machine {
  // Each Machine gets its own fresh folder, which backs the simulated platform, so cases never see
  // each other's registry.
  std::filesystem::path root = testing::freshFolder("registry");
  // A 64-bit Windows 7 machine, so the Default, Bits32 and Bits64 views used in this file are all
  // meaningful.
  platform::sim::SimPlatform sim{platform::sim::SimMachine::windows7x64(), root};
  LinesLog log;
  InstallRun run;
  Machine() {
    run.platform = &sim;
    run.log = &log;
    // Generated association statements expand `<PROGRAMFOLDER>` to this path; the association test
    // builds its expected commands from it.
    run.programFolder = "C:\\Program Files (x86)\\Acme";
  }
  ~Machine() {
    // The error_code overload keeps a failed cleanup from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  // The lists run in a fixed order: value deletes, key deletes, key creates, then value sets. The
  // log and the uninstall list follow that order. "C:\Old Acme" is what `<UPGRADEPATH>` means in a
  // condition: the case "<UPGRADEPATH>\A.EXE" becomes "C:\Old Acme\A.EXE", which matches the
  // stored "c:\old acme\a.exe" because case is ignored there.
  void processAll() {
    processDeleteValues(run);
    processDeleteKeys(run);
    processCreateKeys(run);
    processSetValues(run, "C:\\Old Acme");
  }
  // Reads from the Default view unless told otherwise, which is the view the statement tests write
  // through.
  std::optional<RegistryValue> value(const std::string& key, const std::string& name,
                                     RegistryView view = RegistryView::Default) {
    return sim.registryQueryValue(key, name, view);
  }
};

// Builds one set-value statement the way the tests need it. `line` is only compared with the log
// echo, so it just has to stay consistent. It leaves out the type and the condition, so a DWORD
// statement echoes without `<TYPE>`.
SetValueStatement setValue(std::string key, std::string name, std::string data, std::string type = "STRING",
                           std::string condition = kNoCondition) {
  SetValueStatement s;
  s.key = std::move(key);
  s.valueName = std::move(name);
  s.data = std::move(data);
  s.type = std::move(type);
  s.condition = std::move(condition);
  s.line = "SETKEYVALUE:" + s.key + "<VALUE>" + s.valueName + "<TO>" + s.data;
  return s;
}

// Root names match in any case, and a trailing backslash is dropped. Text with no full root name
// falls under HKEY_LOCAL_MACHINE. When several root names appear, HKEY_LOCAL_MACHINE wins and
// everything before it is discarded.
TEST(RegistryStatements, RootSelection) {
  const struct {
    const char* text;
    const char* full;
  } cases[] = {
      {"HKEY_CURRENT_USER\\Software\\A", "HKEY_CURRENT_USER\\Software\\A"},
      {"hkey_classes_root\\.abc", "HKEY_CLASSES_ROOT\\.abc"},
      {"HKEY_USERS\\.DEFAULT\\X\\", "HKEY_USERS\\.DEFAULT\\X"},
      {"Software\\A", "HKEY_LOCAL_MACHINE\\Software\\A"},
      // Abbreviations are no root names: the text is a path below HKEY_LOCAL_MACHINE.
      {"HKCU\\Software\\A", "HKEY_LOCAL_MACHINE\\HKCU\\Software\\A"},
      // The names are looked for anywhere, HKEY_LOCAL_MACHINE first.
      {"x HKEY_CURRENT_USER\\HKEY_LOCAL_MACHINE\\Y", "HKEY_LOCAL_MACHINE\\Y"},
      {"HKEY_CURRENT_USER", "HKEY_CURRENT_USER"},
  };
  // Streaming the input names the failing case in the test output.
  for (const auto& c : cases) EXPECT_EQ(selectRegistryRoot(c.text).full(), c.full) << c.text;
}

// Number parsing for DWORD data. A leading blank is skipped and parsing stops at the first
// non-digit, so " 7abc" gives 7. Text with no digits gives 0. "&H" (any case) reads hex. Negative
// input wraps: -1 becomes 0xFFFFFFFF. 4294967296 (2^32), &H100000000 (2^32) and -2147483649 (one
// below the smallest 32-bit signed value) give no number at all.
TEST(RegistryStatements, DwordData) {
  const struct {
    const char* text;
    std::optional<std::uint32_t> number;
  } cases[] = {{"42", 42},
               {" 7abc", 7},
               {"abc", 0},
               {"&H1F", 31},
               {"&hffffffff", 0xFFFFFFFFu},
               {"-1", 0xFFFFFFFFu},
               {"4294967296", std::nullopt},
               {"&H100000000", std::nullopt},
               {"-2147483649", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(dwordData(c.text), c.number) << c.text;
}

// Each kind of statement against what the machine holds: the log, the value left
// and the undo statement appended.
TEST(RegistryStatements, StatementsWriteLogAndLeaveTheirUndo) {
  // One HKEY_CURRENT_USER key shared by every case; each case only touches its value "V".
  const std::string key = "HKEY_CURRENT_USER\\Software\\Acme";
  struct Case {
    const char* what;
    std::optional<RegistryValue> existing;  // the value "V" of `key` before
    SetValueStatement statement;
    // The second log line; the first is always the statement's echo.
    const char* result;
    std::optional<RegistryValue> after;
    // Uninstall statements expected in the run's list, oldest first; a failed statement adds none.
    std::vector<std::string> undo;
  };
  // What the cases show. Data with two '%' is written as an expandable string, one '%' is not. A
  // new value's undo deletes it, while an overwritten one's undo restores the old data, with
  // `<TYPE>DWORD` and decimal text for numbers. `<NOTEXIST>` matches in any case. A plain
  // condition must be a case-sensitive substring of the old data. For a DWORD, the condition is
  // looked for in its decimal text: "23" is found in "1234", "9" is not.
  const Case cases[] = {
      {"a new string",
       std::nullopt,
       setValue(key, "V", "text"),
       " - Success",
       RegistryValue::string("text"),
       {"DELETEVALUE:" + key + "<VALUE>V"}},
      {"two % make an expandable string",
       std::nullopt,
       setValue(key, "V", "%TEMP%\\x"),
       " - Success",
       RegistryValue{RegistryType::ExpandString, "%TEMP%\\x", 0, {}},
       {"DELETEVALUE:" + key + "<VALUE>V"}},
      {"one % stays a string",
       std::nullopt,
       setValue(key, "V", "50%"),
       " - Success",
       RegistryValue::string("50%"),
       {"DELETEVALUE:" + key + "<VALUE>V"}},
      {"an overwritten string",
       RegistryValue::string("old"),
       setValue(key, "V", "new"),
       " - Success",
       RegistryValue::string("new"),
       {"SETKEYVALUE:" + key + "<VALUE>V<TO>old"}},
      {"an overwritten DWORD",
       RegistryValue::dword(7),
       setValue(key, "V", "&H10", "DWORD"),
       " - Success",
       RegistryValue::dword(16),
       {"SETKEYVALUE:" + key + "<VALUE>V<TO>7<TYPE>DWORD"}},
      {"<NOTEXIST> on a missing value",
       std::nullopt,
       setValue(key, "V", "x", "STRING", "<notexist>"),
       " - Success",
       RegistryValue::string("x"),
       {"DELETEVALUE:" + key + "<VALUE>V"}},
      {"<NOTEXIST> on an existing value",
       RegistryValue::string("mine"),
       setValue(key, "V", "x", "STRING", "<NOTEXIST>"),
       " - Failed",
       RegistryValue::string("mine"),
       {}},
      {"<EXIST> on a missing value",
       std::nullopt,
       setValue(key, "V", "x", "STRING", "<EXIST>"),
       " - Failed",
       std::nullopt,
       {}},
      {"a condition the data contains",
       RegistryValue::string("C:\\Acme 1.0"),
       setValue(key, "V", "C:\\Acme 2.0", "STRING", "Acme 1"),
       " - Success",
       RegistryValue::string("C:\\Acme 2.0"),
       {"SETKEYVALUE:" + key + "<VALUE>V<TO>C:\\Acme 1.0"}},
      {"string conditions are case-sensitive",
       RegistryValue::string("C:\\Acme 1.0"),
       setValue(key, "V", "y", "STRING", "acme"),
       " - Failed",
       RegistryValue::string("C:\\Acme 1.0"),
       {}},
      {"after <UPGRADEPATH> case is ignored",
       RegistryValue::string("c:\\old acme\\a.exe"),
       setValue(key, "V", "y", "STRING", "<UPGRADEPATH>\\A.EXE"),
       " - Success",
       RegistryValue::string("y"),
       {"SETKEYVALUE:" + key + "<VALUE>V<TO>c:\\old acme\\a.exe"}},
      {"a number condition contained in the decimal text",
       RegistryValue::dword(1234),
       setValue(key, "V", "5", "DWORD", "23"),
       " - Success",
       RegistryValue::dword(5),
       {"SETKEYVALUE:" + key + "<VALUE>V<TO>1234<TYPE>DWORD"}},
      {"a number condition not met",
       RegistryValue::dword(1234),
       setValue(key, "V", "5", "DWORD", "9"),
       " - Failed",
       RegistryValue::dword(1234),
       {}},
      {"a type neither STRING nor DWORD is not written",
       std::nullopt,
       setValue(key, "V", "x", "BINARY"),
       " - Failed",
       std::nullopt,
       {}},
      {"a DWORD too big for 32 bits is not written",
       std::nullopt,
       setValue(key, "V", "99999999999", "DWORD"),
       " - Failed",
       std::nullopt,
       {}},
      {"the key must exist", std::nullopt, setValue(key + "\\Missing", "V", "x"), " - Failed", std::nullopt, {}},
  };
  // A new Machine per case, so logs, lists and registry start empty each time.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    // The key exists beforehand, so only the "Missing" subkey case fails for want of a key.
    ASSERT_TRUE(m.sim.registryCreateKey(key, RegistryView::Default));
    if (c.existing) {
      ASSERT_TRUE(m.sim.registrySetValue(key, "V", *c.existing, RegistryView::Default));
    }
    m.run.lists.setValues.push_back(c.statement);
    m.processAll();
    EXPECT_EQ(m.log.lines, (std::vector<std::string>{" - " + c.statement.line, c.result}));
    EXPECT_EQ(m.value(key, "V"), c.after);
    // The undo list is then applied from last to first, so later changes are taken back before
    // earlier ones.
    EXPECT_EQ(m.run.lists.uninstallRegistry, c.undo);
    // The undo statements put back what was there.
    for (auto it = c.undo.rbegin(); it != c.undo.rend(); ++it)
      EXPECT_TRUE(applyUndoStatement(m.sim, *it, RegistryView::Default)) << *it;
    // Whether the statement wrote, failed, or created a value that did not exist, undoing must
    // leave exactly the state from before. A value that was absent must be absent again.
    EXPECT_EQ(m.value(key, "V"), c.existing);
  }
}

// Deleting a string or DWORD value records a set statement to restore it. Deleting the binary
// value succeeds but records nothing. A missing value fails.
TEST(RegistryStatements, KeysAndValueDeletes) {
  Machine m;
  const RegistryView v = RegistryView::Default;
  ASSERT_TRUE(m.sim.registryCreateKey("HKEY_CURRENT_USER\\Software\\Old\\Leaf", v));
  ASSERT_TRUE(m.sim.registrySetValue("HKEY_CURRENT_USER\\Software\\Old", "S", RegistryValue::string("s"), v));
  ASSERT_TRUE(m.sim.registrySetValue("HKEY_CURRENT_USER\\Software\\Old", "N", RegistryValue::dword(3), v));
  ASSERT_TRUE(
      m.sim.registrySetValue("HKEY_CURRENT_USER\\Software\\Old", "B", {RegistryType::Binary, {}, 0, {1, 2}}, v));
  // All statement lists and the uninstall list live in the run, so this reference fills the inputs
  // and reads the results.
  auto& l = m.run.lists;
  l.deleteValues = {{"HKEY_CURRENT_USER\\Software\\Old", "S"},
                    {"HKEY_CURRENT_USER\\Software\\Old", "N"},
                    {"HKEY_CURRENT_USER\\Software\\Old", "B"},
                    {"HKEY_CURRENT_USER\\Software\\Old", "Missing"}};
  // Keys are deleted in list order. "Old" still has its subkey "Leaf" when it comes up, so it
  // fails; "Leaf" then succeeds and records a CREATEKEY to bring it back.
  l.deleteKeys = {{"HKEY_CURRENT_USER\\Software\\Old"}, {"HKEY_CURRENT_USER\\Software\\Old\\Leaf"}};
  // "Software\A\B" has no root, so it is created under HKEY_LOCAL_MACHINE. Both the new parent A
  // and B get a DELETEKEY, parent first. HKEY_CURRENT_USER\Software already exists, so that create
  // fails and records nothing.
  l.createKeys = {{"Software\\A\\B"}, {"HKEY_CURRENT_USER\\Software"}};
  m.processAll();
  EXPECT_EQ(m.log.lines,
            (std::vector<std::string>{" - DELETEVALUE:HKEY_CURRENT_USER\\Software\\Old<VALUE>S", " - Success",
                                      " - DELETEVALUE:HKEY_CURRENT_USER\\Software\\Old<VALUE>N", " - Success",
                                      " - DELETEVALUE:HKEY_CURRENT_USER\\Software\\Old<VALUE>B", " - Success",
                                      " - DELETEVALUE:HKEY_CURRENT_USER\\Software\\Old<VALUE>Missing", " - Failed",
                                      // A key with subkeys stays.
                                      " - DELETEKEY:HKEY_CURRENT_USER\\Software\\Old", " - Failed",
                                      " - DELETEKEY:HKEY_CURRENT_USER\\Software\\Old\\Leaf", " - Success",
                                      " - CREATEKEY:Software\\A\\B", " - Success",
                                      " - CREATEKEY:HKEY_CURRENT_USER\\Software", " - Failed/key already exists"}));
  EXPECT_EQ(l.uninstallRegistry,
            (std::vector<std::string>{"SETKEYVALUE:HKEY_CURRENT_USER\\Software\\Old<VALUE>S<TO>s",
                                      "SETKEYVALUE:HKEY_CURRENT_USER\\Software\\Old<VALUE>N<TO>3<TYPE>DWORD",
                                      "CREATEKEY:HKEY_CURRENT_USER\\Software\\Old\\Leaf",
                                      "DELETEKEY:HKEY_LOCAL_MACHINE\\Software\\A",
                                      "DELETEKEY:HKEY_LOCAL_MACHINE\\Software\\A\\B"}));
  // Undo statements are only recorded here, never run, so the created key is still there.
  EXPECT_TRUE(m.sim.registryKeyExists("HKEY_LOCAL_MACHINE\\Software\\A\\B", v));
  // No association was generated here, unlike the next test, which expects this flag set.
  EXPECT_FALSE(m.run.shellUpdate);
}

TEST(RegistryStatements, AssociationsBecomeStatements) {
  Machine m;
  // Each entry is extension, open command and icon, and `<PROGRAMFOLDER>` is expanded in both. The
  // class name comes from the extension: ".abc" gives "abcfile". A command without "%1" gets " %1"
  // appended, while the .doc command, which already has it, is kept as written. For ".comx" no key
  // is expected at all.
  m.run.settings.fileTypes = {{".abc", "<PROGRAMFOLDER>\\app.exe", "<PROGRAMFOLDER>\\app.exe,1"},
                              {".comx", "C:\\x.exe", "C:\\x.exe"},
                              {".doc", "C:\\w.exe \"%1\" /o", "C:\\w.exe"}};
  generateAssociations(m.run);
  m.processAll();
  const std::string folder = m.run.programFolder;
  EXPECT_EQ(m.value("HKEY_CLASSES_ROOT\\.abc", ""), RegistryValue::string("abcfile"));
  EXPECT_EQ(m.value("HKEY_CLASSES_ROOT\\abcfile\\shell\\open\\command", ""),
            RegistryValue::string(folder + "\\app.exe %1"));
  EXPECT_EQ(m.value("HKEY_CLASSES_ROOT\\abcfile\\DefaultIcon", ""), RegistryValue::string(folder + "\\app.exe,1"));
  EXPECT_FALSE(m.sim.registryKeyExists("HKEY_CLASSES_ROOT\\.comx", RegistryView::Default));
  EXPECT_EQ(m.value("HKEY_CLASSES_ROOT\\docfile\\shell\\open\\command", ""),
            RegistryValue::string("C:\\w.exe \"%1\" /o"));
  // Generated statements carry a line of their own form: no `SETKEYVALUE:` prefix, and an empty
  // value name for the key's default value.
  EXPECT_EQ(m.run.lists.setValues[0].line, "HKEY_CLASSES_ROOT\\.abc<VALUE><TO>abcfile");
  EXPECT_TRUE(m.run.shellUpdate);
}

// A whole installation with registry statements, an association and a value the
// machine had before, in the 32-bit view and in the 64-bit one: removing it gives
// back the machine as it was, the earlier value with its old data.
TEST(RegistryStatements, InstallThenUninstallRestoresTheRegistry) {
  // The same installation is run once per registry view, each on a fresh machine.
  for (const bool as64 : {false, true}) {
    SCOPED_TRACE(as64 ? "64-bit view" : "32-bit view");
    testing::SimInstallMachine m;
    m.putDefinition({"<PROGRAMINFO>",
                     "NAME:Acme Tool",
                     "VERSION:2.0",
                     "TYPE:APPLICATION",
                     "UNINSTALLSUPPORT:1",
                     "INITIALFOLDER:Acme",
                     as64 ? "INSTALLAS64BIT:1" : "INSTALLAS64BIT:0",
                     as64 ? "PROCESSREGISTRYAS64BIT:1" : "PROCESSREGISTRYAS64BIT:0",
                     "</PROGRAMINFO>",
                     "<MISCELLANEOUS>",
                     "FILETYPEASSOCIATE:.acm <WITH> <PROGRAMFOLDER>\\tool.exe",
                     "</MISCELLANEOUS>",
                     "<INSTALL>",
                     "tool.exe <TO> <PROGRAMFOLDER>\\tool.exe",
                     "</INSTALL>",
                     "<REGISTRY>",
                     "CREATEKEY:HKEY_LOCAL_MACHINE\\Software\\Acme\\Tool",
                     "CREATEKEY:HKEY_CURRENT_USER\\Software\\Acme",
                     "SETKEYVALUE:HKEY_LOCAL_MACHINE\\Software\\Acme\\Tool <VALUE> Path <TO> <PROGRAMFOLDER>",
                     "SETKEYVALUE:HKEY_LOCAL_MACHINE\\Software\\Acme\\Tool <VALUE> Runs <TO> 3 <TYPE> DWORD",
                     "SETKEYVALUE:HKEY_CURRENT_USER\\Software\\Acme <VALUE> Home <TO> %USERPROFILE%\\Acme",
                     "SETKEYVALUE:HKEY_CURRENT_USER\\Software\\Acme <VALUE> Serial <TO> none <USING> "
                     "C:\\Setup\\serial.txt <LINENUM> 2",
                     "SETKEYVALUE:HKEY_LOCAL_MACHINE\\Software\\Shared <VALUE> Editor <TO> acme",
                     "SETKEYVALUE:HKEY_LOCAL_MACHINE\\Software\\Shared <VALUE> Count <TO> 9 <TYPE> DWORD <IF> "
                     "<EXIST>",
                     "DELETEVALUE:HKEY_LOCAL_MACHINE\\Software\\Shared <VALUE> Stale",
                     "</REGISTRY>"});
    m.put({"C:\\Setup\\tool.exe", "MZ tool", {}});
    // `<USING>` with `<LINENUM> 2` takes the second line of the file, "  ABC-123  ", trimmed to
    // "ABC-123", in place of the data "none".
    m.put({"C:\\Setup\\serial.txt", "first\r\n  ABC-123  \r\nthird\r\n", {}});
    // 32-bit processing writes through the Default view, 64-bit processing through Bits64; the
    // setup values must sit in the same view the package later changes.
    const RegistryView view = as64 ? RegistryView::Bits64 : RegistryView::Default;
    m.with([&](platform::Platform& p) {
      // Values the package will overwrite (Editor), overwrite only if present (Count) and delete
      // (Stale). After removal all of them must be back with their old data.
      ASSERT_TRUE(p.registryCreateKey("HKEY_LOCAL_MACHINE\\Software\\Shared", view));
      ASSERT_TRUE(
          p.registrySetValue("HKEY_LOCAL_MACHINE\\Software\\Shared", "Editor", RegistryValue::string("notepad"), view));
      ASSERT_TRUE(p.registrySetValue("HKEY_LOCAL_MACHINE\\Software\\Shared", "Count", RegistryValue::dword(1), view));
      ASSERT_TRUE(
          p.registrySetValue("HKEY_LOCAL_MACHINE\\Software\\Shared", "Stale", RegistryValue::string("x"), view));
    });
    // Snapshot of the whole machine before installing; the uninstall must bring it back exactly.
    const std::string before = m.snapshot();
    ASSERT_EQ(m.install().code, ExitCode::Success);
    // A 64-bit install goes to Program Files, a 32-bit one to Program Files (x86).
    const std::string folder = as64 ? "C:\\Program Files\\Acme" : "C:\\Program Files (x86)\\Acme";
    // The package's own key must appear only in the view it was written to.
    const RegistryView other = as64 ? RegistryView::Bits32 : RegistryView::Bits64;
    m.with([&](platform::Platform& p) {
      const std::string tool = "HKEY_LOCAL_MACHINE\\Software\\Acme\\Tool";
      EXPECT_EQ(p.registryQueryValue(tool, "Path", view), RegistryValue::string(folder));
      EXPECT_EQ(p.registryQueryValue(tool, "Runs", view), RegistryValue::dword(3));
      EXPECT_FALSE(p.registryKeyExists(tool, other));
      EXPECT_EQ(p.registryQueryValue("HKEY_CURRENT_USER\\Software\\Acme", "Home", view)->type,
                RegistryType::ExpandString);
      EXPECT_EQ(p.registryQueryValue("HKEY_CURRENT_USER\\Software\\Acme", "Serial", view),
                RegistryValue::string("ABC-123"));
      EXPECT_EQ(p.registryQueryValue("HKEY_LOCAL_MACHINE\\Software\\Shared", "Editor", view),
                RegistryValue::string("acme"));
      EXPECT_EQ(p.registryQueryValue("HKEY_LOCAL_MACHINE\\Software\\Shared", "Count", view), RegistryValue::dword(9));
      EXPECT_FALSE(p.registryQueryValue("HKEY_LOCAL_MACHINE\\Software\\Shared", "Stale", view));
      EXPECT_EQ(p.registryQueryValue("HKEY_CLASSES_ROOT\\acmfile\\shell\\open\\command", "", view),
                RegistryValue::string(folder + "\\tool.exe %1"));
    });
    // The uninstaller is given the data file the install left in the program folder; 0 means it
    // succeeded.
    EXPECT_EQ(m.uninstall(folder + "\\QMXun.dat"), 0);
    // An empty difference means files and registry are back to the snapshot in both views.
    EXPECT_EQ(testing::snapshotDifference(before, m.snapshot()), "");
  }
}

// The old data of an overwritten value goes into the uninstall file as one line:
// blanks at its end come back as they were, and data holding a line break is not
// written there at all (its lines would read as statements of their own, here a
// key removal the package never asked for), so that value keeps the new data.
TEST(RegistryStatements, OldDataComesBackOnlyWhenOneLineCarriesIt) {
  struct Case {
    const char* old;
    const char* afterUninstall;
  };
  // Leading and trailing blanks in the old data survive the round trip. Data with a CRLF or LF
  // break is not restored, so "acme" stays.
  const Case cases[]{
      {"notepad  ", "notepad  "},
      {"  padded", "  padded"},
      {"a\r\nDELETEKEY:HKEY_LOCAL_MACHINE\\Software\\Victim", "acme"},
      {"a\nDELETEKEY:HKEY_LOCAL_MACHINE\\Software\\Victim", "acme"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.old);
    testing::SimInstallMachine m;
    m.putDefinition({"<PROGRAMINFO>", "NAME:Acme Tool", "VERSION:2.0", "TYPE:APPLICATION", "UNINSTALLSUPPORT:1",
                     "INITIALFOLDER:Acme", "</PROGRAMINFO>", "<INSTALL>", "tool.exe <TO> <PROGRAMFOLDER>\\tool.exe",
                     "</INSTALL>", "<REGISTRY>",
                     "SETKEYVALUE:HKEY_LOCAL_MACHINE\\Software\\Shared <VALUE> Editor <TO> acme", "</REGISTRY>"});
    m.put({"C:\\Setup\\tool.exe", "MZ tool", {}});
    const std::string shared = "HKEY_LOCAL_MACHINE\\Software\\Shared";
    m.with([&](platform::Platform& p) {
      ASSERT_TRUE(p.registryCreateKey(shared, RegistryView::Default));
      // The key named inside the bad old data is created so it can be checked later: removal must
      // leave it in place.
      ASSERT_TRUE(p.registryCreateKey("HKEY_LOCAL_MACHINE\\Software\\Victim", RegistryView::Default));
      ASSERT_TRUE(p.registrySetValue(shared, "Editor", RegistryValue::string(c.old), RegistryView::Default));
    });
    ASSERT_EQ(m.install().code, ExitCode::Success);
    // With no 64-bit setting, the program folder and its uninstall data file are under Program
    // Files (x86).
    EXPECT_EQ(m.uninstall("C:\\Program Files (x86)\\Acme\\QMXun.dat"), 0);
    m.with([&](platform::Platform& p) {
      EXPECT_EQ(p.registryQueryValue(shared, "Editor", RegistryView::Default), RegistryValue::string(c.afterUninstall));
      EXPECT_TRUE(p.registryKeyExists("HKEY_LOCAL_MACHINE\\Software\\Victim", RegistryView::Default));
    });
  }
}

}  // namespace
}  // namespace shelvix::setup
