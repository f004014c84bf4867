// The simulated registry tree and its text file.
#include "setup/platform/sim/sim_registry.h"

#include <cstdio>
#include <sstream>

#include "setup/platform/ansi_text.h"

namespace shelvix::setup::platform::sim {

namespace {

// Only these five names count as roots; isRoot compares an uppercased path against them, so roots
// are never stored in keys_ yet always count as existing.
const char* const kRoots[] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT", "HKEY_USERS",
                              "HKEY_CURRENT_CONFIG"};

// Each backslash, quote, CR, LF and NUL becomes a two-character backslash sequence, so a name or
// data item stays on one line and inside its quotes; for example a"b is written as a\"b, and
// unescape turns it back.
std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\0': out += "\\0"; break;
      default: out += c;
    }
  }
  return out;
}

// Reads an escaped text up to an unescaped stop character (or the end when stop is 0).
bool unescape(const std::string& s, std::size_t& pos, char stop, std::string& out) {
  // On success pos is left just past the stop character, so the caller goes on reading after the
  // closing quote or bracket.
  out.clear();
  while (pos < s.size()) {
    char c = s[pos++];
    if (stop != 0 && c == stop) return true;
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash as the last character has nothing to escape, so the text is rejected.
    if (pos >= s.size()) return false;
    c = s[pos++];
    switch (c) {
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case '0': out += '\0'; break;
      default: out += c;
    }
  }
  // Running off the end is success only when no stop character was asked for; an unclosed quote or
  // key bracket fails.
  return stop == 0;
}

}  // namespace

bool SimRegistry::isRoot(const std::string& upperPath) {
  for (const char* r : kRoots)
    if (upperPath == r) return true;
  return false;
}

bool SimRegistry::createKey(const std::string& path) {
  // The root is the text before the first backslash, or the whole path when there is none, and
  // must be one of the five roots in any case.
  const std::size_t first = path.find('\\');
  if (!isRoot(upperAnsi(path.substr(0, first)))) return false;
  std::size_t pos = first;
  // Every prefix that ends at a backslash is added too, so creating HKEY_CURRENT_USER\A\B also
  // creates HKEY_CURRENT_USER\A; try_emplace keeps the spelling of a key that already exists.
  while (pos != std::string::npos) {
    const std::size_t next = path.find('\\', pos + 1);
    const std::size_t end = next == std::string::npos ? path.size() : next;
    // A doubled or trailing backslash gives an empty component and fails, but the prefixes made
    // before it stay.
    if (end == pos + 1) return false;  // empty component
    const std::string partial = path.substr(0, end);
    keys_.try_emplace(upperAnsi(partial), Key{partial, {}});
    pos = next;
  }
  return true;
}

bool SimRegistry::keyExists(const std::string& path) const {
  const std::string upper = upperAnsi(path);
  return isRoot(upper) || keys_.count(upper) != 0;
}

bool SimRegistry::deleteKey(const std::string& path) {
  const std::string upper = upperAnsi(path);
  // Roots are not in keys_, so deleting a root finds nothing and fails here.
  auto it = keys_.find(upper);
  if (it == keys_.end()) return false;
  // Because keys_ is ordered, all paths beginning with "PATH\" sit together from lower_bound
  // onward; if the first key there has that prefix, a subkey exists and the delete is refused. The
  // key's values go with it.
  const std::string prefix = upper + "\\";
  auto child = keys_.lower_bound(prefix);
  if (child != keys_.end() && child->first.compare(0, prefix.size(), prefix) == 0) return false;
  keys_.erase(it);
  return true;
}

bool SimRegistry::setValue(const std::string& path, const std::string& name, const RegistryValue& value) {
  auto it = keys_.find(upperAnsi(path));
  if (it == keys_.end()) return false;
  // The map is keyed by the uppercase name, so setting "Foo" after "FOO" replaces the one entry
  // and it is then spelled "Foo".
  it->second.values[upperAnsi(name)] = {name, value};
  return true;
}

std::optional<RegistryValue> SimRegistry::queryValue(const std::string& path, const std::string& name) const {
  auto it = keys_.find(upperAnsi(path));
  if (it == keys_.end()) return std::nullopt;
  auto v = it->second.values.find(upperAnsi(name));
  if (v == it->second.values.end()) return std::nullopt;
  return v->second.second;
}

bool SimRegistry::deleteValue(const std::string& path, const std::string& name) {
  auto it = keys_.find(upperAnsi(path));
  if (it == keys_.end()) return false;
  return it->second.values.erase(upperAnsi(name)) != 0;
}

// Keys come out in uppercase-path order, so a parent precedes its children and the text is the
// same for the same contents; an empty value name is written as @.
std::string SimRegistry::save() const {
  std::ostringstream out;
  out << "; Shelvix simulated registry\n";
  for (const auto& [upper, key] : keys_) {
    out << "\n[" << escape(key.path) << "]\n";
    for (const auto& [upperName, entry] : key.values) {
      const auto& [name, value] = entry;
      out << (name.empty() ? std::string("@") : "\"" + escape(name) + "\"") << '=';
      switch (value.type) {
        case RegistryType::String: out << "sz:\"" << escape(value.text) << "\"\n"; break;
        case RegistryType::ExpandString: out << "expand:\"" << escape(value.text) << "\"\n"; break;
        case RegistryType::MultiString: out << "multi:\"" << escape(value.text) << "\"\n"; break;
        case RegistryType::Dword: {
          char buf[16];
          // Always eight hex digits: 255 is written as dword:000000ff.
          std::snprintf(buf, sizeof buf, "%08x", value.number);
          out << "dword:" << buf << '\n';
          break;
        }
        case RegistryType::Binary: {
          out << "hex:";
          for (std::size_t i = 0; i < value.bytes.size(); ++i) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%02x", value.bytes[i]);
            // Bytes are comma-separated two-digit hex, so {1, 171} is written as hex:01,ab.
            out << (i ? "," : "") << buf;
          }
          out << '\n';
          break;
        }
      }
    }
  }
  return out.str();
}

bool SimRegistry::load(const std::string& text, std::string& error) {
  // Loading replaces the whole tree; if a line fails, the keys and values from earlier lines stay
  // in place.
  keys_.clear();
  std::istringstream in(text);
  std::string line;
  std::string current;
  int lineNo = 0;
  auto fail = [&](const char* what) {
    error = "registry line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    // The trailing CR is dropped so a file with CRLF line endings loads the same as one with LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    std::size_t pos = 0;
    if (line[0] == '[') {
      pos = 1;
      std::string path;
      // Anything after the closing bracket is ignored; createKey also makes missing parents, so
      // keys may appear in any order, and current names the key for the value lines that follow.
      if (!unescape(line, pos, ']', path) || !createKey(path)) return fail("bad key");
      current = path;
      continue;
    }
    if (current.empty()) return fail("value outside a key");
    std::string name;
    // @ stands for the empty, default value name, as save writes it.
    if (line[0] == '@') {
      pos = 1;
    } else if (line[0] == '"') {
      pos = 1;
      if (!unescape(line, pos, '"', name)) return fail("bad value name");
    } else {
      return fail("expected a value");
    }
    if (pos >= line.size() || line[pos] != '=') return fail("expected =");
    ++pos;
    // The type is the text from just after = up to the next colon.
    const std::size_t colon = line.find(':', pos);
    if (colon == std::string::npos) return fail("expected type:");
    const std::string type = line.substr(pos, colon - pos);
    pos = colon + 1;
    RegistryValue v;
    if (type == "sz" || type == "expand" || type == "multi") {
      v.type = type == "sz"       ? RegistryType::String
               : type == "expand" ? RegistryType::ExpandString
                                  : RegistryType::MultiString;
      if (pos >= line.size() || line[pos] != '"') return fail("expected quoted data");
      ++pos;
      if (!unescape(line, pos, '"', v.text)) return fail("bad data");
    } else if (type == "dword") {
      v.type = RegistryType::Dword;
      // The data is read as base 16, so 000000ff gives 255.
      v.number = static_cast<std::uint32_t>(std::stoul(line.substr(pos), nullptr, 16));
    } else if (type == "hex") {
      v.type = RegistryType::Binary;
      std::istringstream bytes(line.substr(pos));
      std::string b;
      // Empty items between commas are skipped, so "hex:" with nothing after it gives an empty
      // byte list.
      while (std::getline(bytes, b, ','))
        if (!b.empty()) v.bytes.push_back(static_cast<std::uint8_t>(std::stoul(b, nullptr, 16)));
    } else {
      return fail("unknown type");
    }
    // The key for current was created by its header line.
    setValue(current, name, v);
  }
  return true;
}

}  // namespace shelvix::setup::platform::sim
