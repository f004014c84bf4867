// JSON and text reports of a definition run.
#include "setup/core/definition_report.h"

#include <cstdio>
#include <sstream>

#include "setup/core/definition_reader.h"
#include "storage/platform/code_page.h"

namespace shelvix::setup {

namespace {

// A minimal JSON writer: values are strings (ANSI in, UTF-8 out), numbers, Booleans.
class Json {
 public:
  std::string str() const { return out_.str(); }
  // Writes a comma first if a sibling came before, then the bracket. It sets first_ so that the
  // first member inside the new container gets no leading comma.
  void open(char c) {
    comma();
    out_ << c;
    first_ = true;
  }
  // No comma goes before a closing bracket. Clearing first_ makes the next sibling of the closed
  // container start with a comma.
  void close(char c) {
    out_ << c;
    first_ = false;
  }
  // Keys come from the code's own literals, so they are quoted without the ANSI conversion.
  // Setting first_ after the colon keeps a comma from being written between the key and its value.
  void key(std::string_view k) {
    comma();
    quote(k, false);
    out_ << ':';
    first_ = true;
  }
  void string(std::string_view s) {
    comma();
    quote(s, true);
  }
  void number(long long n) {
    comma();
    out_ << n;
  }
  void boolean(bool b) {
    comma();
    out_ << (b ? "true" : "false");
  }
  // The bool test must come first because bool is also an integral type. Integers such as
  // std::int16_t become JSON numbers, and everything else is written as a quoted ANSI string.
  template <typename T>
  void field(std::string_view k, const T& v) {
    key(k);
    if constexpr (std::is_same_v<T, bool>)
      boolean(v);
    else if constexpr (std::is_integral_v<T>)
      number(v);
    else
      string(v);
  }

 private:
  void comma() {
    if (!first_) out_ << ',';
    first_ = false;
  }
  void quote(std::string_view s, bool ansi) {
    const std::string u = ansi ? storage::platform::CodePage::ansiToUtf8(s) : std::string(s);
    out_ << '"';
    for (char c : u) {
      switch (c) {
        case '"': out_ << "\\\""; break;
        case '\\': out_ << "\\\\"; break;
        case '\n': out_ << "\\n"; break;
        case '\r': out_ << "\\r"; break;
        case '\t': out_ << "\\t"; break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out_ << buf;
          } else {
            out_ << c;
          }
      }
    }
    out_ << '"';
  }
  std::ostringstream out_;
  // True while the next value written is the first in its container or follows a key; it decides
  // whether comma() writes anything.
  bool first_ = true;
};

// Writes only the value for keys whose KeyField is monostate; the caller has already written the
// key. An unknown key still gets an empty string, so the object never has a key without a value.
void specialSetting(Json& j, std::string_view key, const SetupSettings& s) {
  if (key == "NAME:")
    j.string(s.name);
  else if (key == "VERSION:")
    j.string(s.version);
  else if (key == "INITIALFOLDER:")
    j.string(s.initialFolder);
  else if (key == "INITIALBASEPATH:")
    j.string(s.initialBasePath);
  else if (key == "TYPE:")
    j.string(s.type);
  else if (key == "PATCHTHIS:" || key == "UPGRADETHIS:") {
    // PATCHTHIS and UPGRADETHIS share the one versions list and are split by its upgrade flag.
    // Only upgrade entries carry a program member.
    const bool upgrade = key == "UPGRADETHIS:";
    j.open('[');
    for (const auto& v : s.versions) {
      if (v.upgrade != upgrade) continue;
      j.open('{');
      j.field("version", v.version);
      if (upgrade) j.field("program", v.upgradeProgram);
      j.close('}');
    }
    j.close(']');
  } else if (key == "UPGRADEFOLDERMODE:")
    j.number(s.upgradeFolderMode);
  else if (key == "INSTALLAS64BIT:")
    j.boolean(s.installAs64Bit);
  else if (key == "FLASHOCXVERSION:")
    j.string(s.flashOcxVersion);
  else if (key == "HD:")
    j.string(s.hd);
  else if (key == "RAM:")
    j.string(s.ram);
  else if (key == "CPU:")
    j.string(s.cpu);
  else if (key == "VIDEORES:")
    j.string(s.videoRes);
  else if (key == "GUITYPE:")
    j.string(s.guiType);
  else if (key == "WIZARDLEFTIMAGE:")
    j.string(s.wizardLeftImage);
  else if (key == "WIZARDSMALLIMAGE:")
    j.string(s.wizardSmallImage);
  else if (key == "USELANGUAGE:")
    j.string(s.useLanguage);
  else if (key == "SHOWPROGRESSBAR:")
    j.boolean(s.showProgressBar);
  else if (key == "OPENPROGRAM:")
    j.string(s.openProgram);
  else if (key == "OPENREADME:")
    j.string(s.openReadme);
  else if (key == "FILETYPEASSOCIATE:") {
    // Each file type association becomes one object, with its extension, program and icon written
    // in that order.
    j.open('[');
    for (const auto& a : s.fileTypes) {
      j.open('{');
      j.field("extension", a.extension);
      j.field("program", a.program);
      j.field("icon", a.icon);
      j.close('}');
    }
    j.close(']');
  } else
    j.string("");
}

// The settings object lists its keys in this section order, and within each section in the table
// order of sectionKeys.
constexpr Section kKeySections[] = {Section::ProgramInfo,   Section::Prerequisites, Section::Gui,
                                    Section::Miscellaneous, Section::PublisherInfo, Section::Distribution};

}  // namespace

std::string definitionReportJson(const DefinitionRun& run, const std::vector<Notice>& messages) {
  const SetupSettings& s = run.settings;
  const DefinitionLists& l = run.lists;
  Json j;
  j.open('{');
  j.key("settings");
  j.open('{');
  for (Section section : kKeySections) {
    for (const KeyDef& k : sectionKeys(section)) {
      // Drops the trailing colon, so the key "NAME:" appears in the report as "NAME".
      j.key(k.key.substr(0, k.key.size() - 1));
      // Which member pointer the variant holds decides the JSON type. A monostate field falls
      // through to specialSetting, which knows that key's own rules.
      if (auto str = std::get_if<std::string SetupSettings::*>(&k.field))
        j.string(s.**str);
      else if (auto b = std::get_if<bool SetupSettings::*>(&k.field))
        j.boolean(s.**b);
      else if (auto n = std::get_if<std::int16_t SetupSettings::*>(&k.field))
        j.number(s.**n);
      else
        specialSetting(j, k.key, s);
    }
  }
  j.close('}');
  j.key("derived");
  j.open('{');
  j.field("declaredType", s.declaredType);
  j.field("workingType", s.workingType);
  // Enumerations are cast to int so that field writes them as numbers.
  j.field("runMode", static_cast<int>(s.runMode));
  j.field("uninstallerName", s.uninstallerName);
  j.field("guiVariant", s.guiVariant);
  j.field("openProgramChecked", s.openProgramChecked);
  j.field("openReadmeChecked", s.openReadmeChecked);
  j.field("videoResWidth", static_cast<int>(s.videoResWidth));
  j.field("videoResHeight", static_cast<int>(s.videoResHeight));
  j.field("enciphered", run.enciphered);
  j.field("needsRights", run.needsRights);
  j.field("tempFolder", run.folders.temp);
  j.field("windowsFolder", run.folders.windows);
  j.field("systemFolder", run.folders.system);
  j.field("programFilesFolder", run.folders.programFiles);
  j.field("commonFilesFolder", run.folders.commonFiles);
  j.close('}');
  j.key("lists");
  j.open('{');
  // One object per record of `list`, its members written by `members`.
  const auto objects = [&](const auto& list, const auto& members) {
    for (const auto& r : list) {
      j.open('{');
      members(r);
      j.close('}');
    }
  };
  // Writes `name` as a key followed by an array with one object per record.
  const auto array = [&](std::string_view name, const auto& list, const auto& members) {
    j.key(name);
    j.open('[');
    objects(list, members);
    j.close(']');
  };
  array("install", l.install, [&](const auto& r) {
    j.field("source", r.source);
    j.field("target", r.target);
    j.field("errorMode", static_cast<int>(r.errorMode));
    j.field("overwriteMode", static_cast<int>(r.overwriteMode));
  });
  array("upgradefiles", l.upgrade, [&](const auto& r) {
    j.field("oldPath", r.oldPath);
    j.field("newPath", r.newPath);
  });
  array("links", l.links, [&](const auto& r) {
    j.field("target", r.target);
    j.field("location", r.location);
    j.field("name", r.name);
    j.field("arguments", r.arguments);
    j.field("iconFile", r.iconFile);
    j.field("iconIndex", r.iconIndex);
    j.field("windowState", r.windowState);
  });
  // The four registry lists share one array in a fixed order: keys to create, keys to delete,
  // values to delete, then values to set. The "kind" member tells the entries apart.
  j.key("registry");
  j.open('[');
  objects(l.createKeys, [&](const auto& r) {
    j.field("kind", std::string("CREATEKEY"));
    j.field("key", r.key);
  });
  objects(l.deleteKeys, [&](const auto& r) {
    j.field("kind", std::string("DELETEKEY"));
    j.field("key", r.key);
  });
  objects(l.deleteValues, [&](const auto& r) {
    j.field("kind", std::string("DELETEVALUE"));
    j.field("key", r.key);
    j.field("valueName", r.valueName);
  });
  objects(l.setValues, [&](const auto& r) {
    j.field("kind", std::string("SETKEYVALUE"));
    j.field("key", r.key);
    j.field("valueName", r.valueName);
    j.field("data", r.data);
    j.field("type", r.type);
    j.field("condition", r.condition);
    j.field("using", r.usingText);
    j.field("lineNumber", static_cast<int>(r.lineNumber));
    j.field("line", r.line);
  });
  j.close(']');
  // Each plain string becomes an object with the single member `field`, for example
  // {"path":"..."}.
  const auto texts = [&](std::string_view name, std::string_view field, const std::vector<std::string>& v) {
    array(name, v, [&](const std::string& t) { j.field(field, t); });
  };
  texts("uninstallfiles", "path", l.uninstallFiles);
  texts("uninstallregistry", "statement", l.uninstallRegistry);
  j.key("disclaimer");
  j.open('{');
  j.field("text", l.disclaimer.text);
  j.field("displayType", static_cast<int>(l.disclaimer.displayType));
  j.key("files");
  j.open('{');
  // Only languages that have a disclaimer file are written, each named by kDisclaimerLanguages at
  // the same index.
  for (std::size_t i = 0; i < kDisclaimerLanguages.size(); ++i)
    if (!l.disclaimer.files[i].empty()) j.field(kDisclaimerLanguages[i], l.disclaimer.files[i]);
  j.close('}');
  j.close('}');
  array("runprograms", l.runPrograms, [&](const auto& r) {
    j.field("command", r.command);
    j.field("wait", r.wait);
  });
  texts("uninstallrunprograms", "command", l.uninstallRunPrograms);
  j.close('}');
  j.key("messages");
  j.open('[');
  // Only the message text is written here; the endsSetup flag appears only in the text report.
  for (const auto& m : messages) j.string(m.text);
  j.close(']');
  j.field("ended", run.ended);
  j.close('}');
  return j.str() + "\n";
}

std::string definitionReportText(const DefinitionRun& run, const std::vector<Notice>& messages) {
  const SetupSettings& s = run.settings;
  const DefinitionLists& l = run.lists;
  std::ostringstream out;
  out << "Program: " << s.name << s.version << "\n";
  out << "Type: " << s.declaredType << " (working type " << s.workingType << ")\n";
  out << "Interface: " << s.guiType << "\n";
  out << "Uninstaller: " << (s.uninstallerName.empty() ? "(none)" : s.uninstallerName) << "\n";
  out << "Encoded file: " << (run.enciphered ? "yes" : "no") << "\n";
  out << "Install lines: " << l.install.size() << "\n";
  for (const auto& r : l.install) {
    // The first record stays empty until the install writes the uninstaller out.
    if (r.source.empty() && r.target.empty() && !s.uninstallerName.empty())
      out << "  (reserved for " << s.uninstallerName << ")\n";
    else
      out << "  " << r.source << " -> " << r.target << " (error mode " << r.errorMode << ", overwrite mode "
          << r.overwriteMode << ")\n";
  }
  out << "Upgrade lines: " << l.upgrade.size() << "\n";
  out << "Links: " << l.links.size() << "\n";
  for (const auto& r : l.links) out << "  " << r.name << " in " << r.location << " -> " << r.target << "\n";
  out << "Registry: " << l.createKeys.size() << " keys to create, " << l.deleteKeys.size() << " keys to delete, "
      << l.deleteValues.size() << " values to delete, " << l.setValues.size() << " values to set\n";
  out << "Uninstall files: " << l.uninstallFiles.size() << ", uninstall registry: " << l.uninstallRegistry.size()
      << "\n";
  out << "Run programs: " << l.runPrograms.size() << ", uninstall run programs: " << l.uninstallRunPrograms.size()
      << "\n";
  out << "Messages: " << messages.size() << "\n";
  // Messages that end the setup are marked, so the reader can see which one stopped the run.
  for (const auto& m : messages) out << "  " << (m.endsSetup ? "[ends setup] " : "") << m.text << "\n";
  out << (run.ended ? "Setup would end." : "Setup would go on.") << "\n";
  return out.str();
}

}  // namespace shelvix::setup
