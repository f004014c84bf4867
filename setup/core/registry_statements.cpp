// Registry statements, association statements and their undo.
#include "setup/core/registry_statements.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <sstream>

#include "setup/core/definition_text.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

using platform::Platform;
using platform::RegistryType;
using platform::RegistryValue;
using platform::RegistryView;

// Tried in this order by selectRegistryRoot, and the first name found anywhere in the text wins,
// so a text holding two root names takes the earlier one of this list, not the earlier one in the
// text.
constexpr std::array<const char*, 4> kRoots{"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT",
                                            "HKEY_USERS"};

// Plain and expandable strings are both treated as text, both for the conditions and for the undo
// statements.
bool isString(const RegistryValue& v) {
  return v.type == RegistryType::String || v.type == RegistryType::ExpandString;
}

// A string with two or more "%" holds environment references: it is stored so
// that readers expand them.
RegistryValue stringValue(const std::string& data) {
  RegistryValue v = RegistryValue::string(data);
  // Example: "%WINDIR%\App" holds two "%" and is stored as an expandable string, while "50%" stays
  // a plain string. applyUndoStatement also goes through here, so a restored value takes its kind
  // from its "%" count and not from the kind it had before.
  if (std::count(data.begin(), data.end(), '%') >= 2) v.type = RegistryType::ExpandString;
  return v;
}

void noteRoot(InstallRun& run, const RegistryKeyText& k) {
  if (k.root == "HKEY_CLASSES_ROOT") run.shellUpdate = true;
}

// The undo statement of a value about to change, from what it held before; empty
// when it held a kind the statements cannot write back (binary, multi-string) or
// text that one line of the uninstall file cannot carry: after a line break the
// rest would be read as statements of their own.
std::string restoreStatement(const std::string& keyText, const std::string& name,
                             const std::optional<RegistryValue>& before) {
  // With no earlier value the head alone is returned, and applyUndoStatement then writes an empty
  // string. Only processDeleteValues reaches this case, because processSetValues undoes a new
  // value with DELETEVALUE instead.
  const std::string head = "SETKEYVALUE:" + keyText + "<VALUE>" + name + "<TO>";
  if (!before) return head;
  if (isString(*before)) {
    // The string is built with an explicit length of 3 so that the NUL character is part of the
    // search set; a plain literal would end at the NUL.
    if (before->text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) return {};
    return head + before->text;
  }
  // The DWORD is written as its unsigned decimal, which dwordData reads back up to 4294967295.
  // Example: a value of 0xFFFFFFFF becomes "...<TO>4294967295<TYPE>DWORD".
  if (before->type == RegistryType::Dword) return head + std::to_string(before->number) + "<TYPE>DWORD";
  return {};
}

// The data line of a <USING> file: line n counted from 1, the last one when the
// file is shorter; nothing when the file cannot be read.
std::optional<std::string> dataFileLine(Platform& p, const std::string& path, int n) {
  const auto text = p.readFile(path);
  if (!text) return std::nullopt;
  std::istringstream in(*text);
  std::string line, last;
  int at = 0;
  bool any = false;
  while (std::getline(in, line)) {
    // Strips the CR of CRLF files, because getline splits only on LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    last = line;
    any = true;
    // With n of 0 or below the loop still stops after the first line, because 1 >= n.
    if (++at >= n) break;
  }
  // An empty but readable file yields an empty string and not nullopt, so the statement's own data
  // is replaced by "".
  if (!any) return std::string();
  return trimBlanks(last);
}

// True when the condition occurs anywhere in the current text; an empty condition matches any
// text. Case is ignored only when the caller asks for it.
bool containsText(const std::string& current, const std::string& condition, bool ignoreCase) {
  if (ignoreCase) return equalsNoCase(current, condition) || findNoCase(current, condition) != std::string::npos;
  return current == condition || current.find(condition) != std::string::npos;
}

}  // namespace

// Matches the roots on the upper-cased copy but cuts the path from the original text at the same
// offset, so the path keeps its case. Text before the root is dropped. Example: "x
// hkey_users\Soft\A\" gives HKEY_USERS and "Soft\A".
RegistryKeyText selectRegistryRoot(const std::string& keyText) {
  const std::string upper = upperAnsi(keyText);
  for (const char* root : kRoots) {
    const auto at = upper.find(root);
    if (at == std::string::npos) continue;
    std::size_t from = at + std::string(root).size();
    // Only one backslash after the root is skipped; "HKEY_USERSX" gives the path "X".
    if (from < keyText.size() && keyText[from] == '\\') ++from;
    std::string path = from < keyText.size() ? keyText.substr(from) : std::string();
    while (!path.empty() && path.back() == '\\') path.pop_back();
    return {root, path};
  }
  std::string path = keyText;
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return {"HKEY_LOCAL_MACHINE", path};
}

RegistryView statementView(const InstallRun& run) {
  return run.install64 && run.settings.processRegistryAs64Bit ? RegistryView::Bits64 : RegistryView::Default;
}

// Examples: "  &HFF" gives 255, "&H" gives 0, "12abc" gives 12, "abc" gives 0, "-1" gives
// 0xFFFFFFFF and "-2147483649" gives nothing.
std::optional<std::uint32_t> dwordData(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::int64_t n = 0;
  if (i + 1 < text.size() && text[i] == '&' && (text[i + 1] == 'H' || text[i + 1] == 'h')) {
    i += 2;
    std::size_t digits = 0;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
      // The digit count is checked before a ninth digit is added, so eight digits can reach at
      // most 0xFFFFFFFF and the value never wraps.
      if (digits == 8) return std::nullopt;
      n = n * 16 + (std::isdigit(static_cast<unsigned char>(text[i])) ? text[i] - '0' : (text[i] | 0x20) - 'a' + 10);
    }
    return static_cast<std::uint32_t>(n);
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    n = n * 10 + (text[i] - '0');
    // The limit is checked after each digit, so n stays far inside int64 however long the digit
    // run is.
    if (n > 0xFFFFFFFFll) return std::nullopt;
  }
  if (negative) {
    if (n > 0x80000000ll) return std::nullopt;
    return static_cast<std::uint32_t>(-n);
  }
  return static_cast<std::uint32_t>(n);
}

// Only appends to the run's create-key and set-value lists, so it must run before
// processCreateKeys and processSetValues for its statements to be carried out. Each set statement
// has no value name, so it writes the key's default value.
void generateAssociations(InstallRun& run) {
  static constexpr std::array<const char*, 4> kSkipped{"EXE", "DLL", "COM", "CHM"};
  const auto add = [&](const std::string& key, const std::string& data) {
    run.lists.createKeys.push_back({key});
    SetValueStatement s;
    s.key = key;
    s.data = data;
    s.line = key + "<VALUE><TO>" + data;
    run.lists.setValues.push_back(s);
  };
  const auto inFolder = [&](const std::string& text) {
    return replaceNoCase(text, "<PROGRAMFOLDER>", run.programFolder);
  };
  for (const auto& a : run.settings.fileTypes) {
    const std::string upper = upperAnsi(a.extension);
    // A substring test: any extension that contains one of the four names anywhere is skipped, for
    // example ".COMIC" as well as ".EXE".
    if (std::any_of(kSkipped.begin(), kSkipped.end(),
                    [&](const char* s) { return upper.find(s) != std::string::npos; }))
      continue;
    // Example: ".txt" and "txt" both give "txtfile".
    const std::string type = a.extension.substr(a.extension.empty() || a.extension[0] != '.' ? 0 : 1) + "file";
    std::string command = inFolder(a.program);
    // Appends " %1" so that the opened file's path reaches the program when the association's
    // command does not already take it.
    if (command.find("%1") == std::string::npos) command += " %1";
    add("HKEY_CLASSES_ROOT\\" + a.extension, type);
    add("HKEY_CLASSES_ROOT\\" + type + "\\shell\\open\\command", command);
    add("HKEY_CLASSES_ROOT\\" + type + "\\DefaultIcon", inFolder(a.icon));
  }
}

void processDeleteValues(InstallRun& run) {
  Platform& p = *run.platform;
  const RegistryView view = statementView(run);
  for (const auto& s : run.lists.deleteValues) {
    run.log->dated(" - DELETEVALUE:" + s.key + "<VALUE>" + s.valueName);
    const RegistryKeyText k = selectRegistryRoot(s.key);
    noteRoot(run, k);
    // The old value is read before the delete, so that the undo statement can bring it back. A
    // failed delete leaves no undo statement.
    const auto before = p.registryQueryValue(k.full(), s.valueName, view);
    if (!p.registryDeleteValue(k.full(), s.valueName, view)) {
      run.log->dated(" - Failed");
      continue;
    }
    run.log->dated(" - Success");
    const std::string undo = restoreStatement(s.key, s.valueName, before);
    if (!undo.empty()) run.lists.uninstallRegistry.push_back(undo);
  }
}

void processDeleteKeys(InstallRun& run) {
  Platform& p = *run.platform;
  const RegistryView view = statementView(run);
  for (const auto& s : run.lists.deleteKeys) {
    run.log->dated(" - DELETEKEY:" + s.key);
    const RegistryKeyText k = selectRegistryRoot(s.key);
    noteRoot(run, k);
    // A key with subkeys stays, as it does on Windows NT.
    if (k.path.empty() || !p.registryDeleteKey(k.full(), view)) {
      run.log->dated(" - Failed");
      continue;
    }
    run.log->dated(" - Success");
    run.lists.uninstallRegistry.push_back("CREATEKEY:" + s.key);
  }
}

void processCreateKeys(InstallRun& run) {
  Platform& p = *run.platform;
  const RegistryView view = statementView(run);
  for (const auto& s : run.lists.createKeys) {
    run.log->dated(" - CREATEKEY:" + s.key);
    const RegistryKeyText k = selectRegistryRoot(s.key);
    noteRoot(run, k);
    // Example: "Software\A\B" gives "Software", "Software\A" and "Software\A\B". An empty path
    // gives no levels and is logged as already existing.
    std::vector<std::string> levels;  // each level's full path below the root
    std::istringstream parts(k.path);
    std::string part, path;
    while (std::getline(parts, part, '\\')) {
      path += (path.empty() ? "" : "\\") + part;
      levels.push_back(path);
    }
    std::size_t firstMissing = 0;
    // The first level that does not exist marks where the creation begins. Every level from there
    // down gets a DELETEKEY undo, parent before child.
    while (firstMissing < levels.size() && p.registryKeyExists(k.root + "\\" + levels[firstMissing], view))
      ++firstMissing;
    if (firstMissing == levels.size()) {
      run.log->dated(" - Failed/key already exists");
      continue;
    }
    if (!p.registryCreateKey(k.full(), view)) {
      run.log->dated(" - Failed");
      continue;
    }
    run.log->dated(" - Success");
    for (std::size_t i = firstMissing; i < levels.size(); ++i)
      run.lists.uninstallRegistry.push_back("DELETEKEY:" + k.root + "\\" + levels[i]);
  }
}

void processSetValues(InstallRun& run, const std::string& upgradeFolder) {
  Platform& p = *run.platform;
  const RegistryView view = statementView(run);
  for (const auto& s : run.lists.setValues) {
    run.log->dated(" - " + s.line);
    const RegistryKeyText k = selectRegistryRoot(s.key);
    noteRoot(run, k);
    const std::string type = upperAnsi(trimBlanks(s.type));
    const bool number = type == "DWORD";
    std::string data = s.data;
    // A readable <USING> file replaces the statement's data; an unreadable one leaves the data as
    // written.
    if (!s.usingText.empty())
      if (auto line = dataFileLine(p, s.usingText, s.lineNumber)) data = *line;
    const auto before = p.registryQueryValue(k.full(), s.valueName, view);
    bool write = true;
    if (s.condition != kNoCondition) {
      std::string condition = s.condition;
      // Without an upgrade folder, <UPGRADEPATH> stays in the condition as literal text. With one,
      // the text comparison also ignores case.
      const bool upgrade = !upgradeFolder.empty() && findNoCase(condition, "<UPGRADEPATH>") != std::string::npos;
      if (upgrade) condition = replaceNoCase(condition, "<UPGRADEPATH>", upgradeFolder);
      const std::string cu = upperAnsi(trimBlanks(condition));
      // A value that does not exist is written only under <NOTEXIST>. An existing one is blocked
      // by <NOTEXIST> and allowed by <EXIST>; any other condition is compared with its data.
      if (!before) {
        write = cu == "<NOTEXIST>";
      } else if (cu == "<NOTEXIST>") {
        write = false;
      } else if (cu == "<EXIST>") {
        write = true;
      } else if (before->type == RegistryType::Dword) {
        // Compares decimal texts by substring. Example: the condition "&H10" gives "16", and a
        // current value of 160 ("160") matches. A condition that does not parse compares as "0".
        const std::string wanted = std::to_string(dwordData(condition).value_or(0));
        write = std::to_string(before->number).find(wanted) != std::string::npos;
      } else if (isString(*before)) {
        write = containsText(before->text, condition, upgrade);
      } else {
        write = false;  // binary and multi-string data match no condition
      }
    }
    std::optional<RegistryValue> value;
    // Only the types "DWORD" and "STRING" (any case, blanks trimmed) produce a value. Any other
    // type, including an empty one, and DWORD data that does not fit 32 bits fail the statement.
    if (number) {
      if (auto n = dwordData(data)) value = RegistryValue::dword(*n);
    } else if (type == "STRING") {
      value = stringValue(data);
    }
    if (!write || !value || !p.registrySetValue(k.full(), s.valueName, *value, view)) {
      run.log->dated(" - Failed");
      continue;
    }
    run.log->dated(" - Success");
    // A value that existed before is restored to its old data; a new value is deleted.
    const std::string undo =
        before ? restoreStatement(s.key, s.valueName, before) : "DELETEVALUE:" + s.key + "<VALUE>" + s.valueName;
    if (!undo.empty()) run.lists.uninstallRegistry.push_back(undo);
  }
}

bool applyUndoStatement(Platform& p, const std::string& statement, RegistryView view) {
  // The prefixes are matched on the upper-cased copy, but the parts are cut from the original at
  // the same offsets. The offsets 10, 12, 7 and 4 are the lengths of "DELETEKEY:" or "CREATEKEY:",
  // "DELETEVALUE:" or "SETKEYVALUE:", "<VALUE>" and "<TO>".
  const std::string upper = upperAnsi(statement);
  const auto keyOf = [](const std::string& text) { return selectRegistryRoot(trimBlanks(text)); };
  if (upper.rfind("DELETEKEY:", 0) == 0) {
    const RegistryKeyText k = keyOf(statement.substr(10));
    // Its own values go with it; a key that has gained subkeys stays.
    return !k.path.empty() && p.registryDeleteKey(k.full(), view);
  }
  if (upper.rfind("CREATEKEY:", 0) == 0) return p.registryCreateKey(keyOf(statement.substr(10)).full(), view);
  const auto value = upper.find("<VALUE>");
  if (value == std::string::npos) return false;
  if (upper.rfind("DELETEVALUE:", 0) == 0)
    return p.registryDeleteValue(keyOf(statement.substr(12, value - 12)).full(),
                                 trimBlanks(statement.substr(value + 7)), view);
  if (upper.rfind("SETKEYVALUE:", 0) != 0) return false;
  const auto to = upper.find("<TO>", value);
  if (to == std::string::npos) return false;
  const RegistryKeyText k = keyOf(statement.substr(12, value - 12));
  const std::string name = trimBlanks(statement.substr(value + 7, to - value - 7));
  // The data is not trimmed, so restored text keeps its leading and trailing blanks; only the key
  // and the value name are trimmed.
  std::string data = statement.substr(to + 4);
  static constexpr std::string_view kDword = "<TYPE>DWORD";
  // The DWORD suffix counts only at the very end of the statement, in any case, and is cut off
  // before the number is read.
  const bool number =
      upper.size() >= kDword.size() && upper.compare(upper.size() - kDword.size(), kDword.size(), kDword) == 0;
  if (number) data.resize(data.size() - kDword.size());
  if (!number) return p.registrySetValue(k.full(), name, stringValue(data), view);
  const auto n = dwordData(data);
  return n && p.registrySetValue(k.full(), name, RegistryValue::dword(*n), view);
}

}  // namespace shelvix::setup
