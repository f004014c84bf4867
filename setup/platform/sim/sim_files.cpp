// The simulated machine's file copies, listings, output files and fault plan, and
// the attribute store that lets a later object on the same root (the uninstaller's
// run) see the hidden and read-only files the installation left.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "setup/platform/ansi_text.h"
#include "setup/platform/sim/sim_platform.h"
#include "storage/platform/code_page.h"

namespace fs = std::filesystem;
using shelvix::storage::platform::CodePage;

namespace shelvix::setup::platform::sim {

namespace {

constexpr const char* kAttributesFile = "attributes.txt";

// A Windows path of the resolved names, upper case, for comparisons.
std::string upperPath(const std::string& drive, const std::vector<std::string>& names) {
  std::string out = drive;
  for (const auto& n : names) out += "\\" + n;
  return upperAnsi(out);
}

}  // namespace

// An output file of the simulated machine; its writes meet the fault plan's full
// disk (not its write count: a log line is no write the plan numbers).
class SimOutputFile final : public OutputFile {
 public:
  SimOutputFile(SimPlatform& owner, const fs::path& host, bool append)
      : owner_(owner), out_(host, std::ios::binary | (append ? std::ios::app : std::ios::trunc)) {}
  bool ok() const { return static_cast<bool>(out_); }
  bool write(const std::string& bytes) override {
    if (bytes.size() > owner_.machine_.freeDiskBytes) return owner_.fail(FileStatus::DiskFull);
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out_.flush();
    if (!out_) return owner_.fail(FileStatus::Failed);
    owner_.machine_.freeDiskBytes -= bytes.size();
    return true;
  }

 private:
  SimPlatform& owner_;
  std::ofstream out_;
};

bool SimPlatform::samePath(const Resolved& r, const std::string& windowsPath) const {
  const auto other = resolve(windowsPath);
  return other && upperPath(r.drive, r.names) == upperPath(other->drive, other->names);
}

bool SimPlatform::locked(const Resolved& r) const {
  return std::any_of(machine_.lockedFiles.begin(), machine_.lockedFiles.end(),
                     [&](const std::string& f) { return samePath(r, f); });
}

bool SimPlatform::inReadOnlyFolder(const Resolved& r) const {
  const std::string path = upperPath(r.drive, r.names);
  for (const auto& folder : machine_.readOnlyFolders) {
    const auto f = resolve(folder);
    if (!f) continue;
    const std::string prefix = upperPath(f->drive, f->names) + "\\";
    if (path.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

bool SimPlatform::changeAllowed(const Resolved& r) {
  if (locked(r)) return fail(FileStatus::InUse);
  if (inReadOnlyFolder(r)) return fail(FileStatus::Denied);
  return true;
}

bool SimPlatform::writeAllowed(const Resolved& r, std::uint64_t growth) {
  if (!changeAllowed(r)) return false;
  if (++writes_ == machine_.failingWrite) return fail(FileStatus::Failed);
  if (growth > machine_.freeDiskBytes) return fail(FileStatus::DiskFull);
  machine_.freeDiskBytes -= growth;
  return true;
}

std::uint32_t SimPlatform::attributesOf(const fs::path& host, bool folder) const {
  const auto a = attributes_.find(host.string());
  if (folder) return kAttrDirectory | (a == attributes_.end() ? 0u : a->second);
  return a == attributes_.end() ? kAttrArchive : a->second;
}

// attributes.txt: "path below the root<TAB>attributes" lines.
void SimPlatform::saveAttributes() {
  std::ofstream out(root_ / kAttributesFile, std::ios::binary | std::ios::trunc);
  for (const auto& [host, value] : attributes_)
    out << fs::path(host).lexically_relative(root_).generic_string() << '\t' << value << '\n';
}

void SimPlatform::loadAttributes() {
  std::ifstream in(root_ / kAttributesFile, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    const auto tab = line.rfind('\t');
    if (tab == std::string::npos) continue;
    // The saved paths use "/"; the keys use the host's own separator.
    attributes_[(root_ / fs::path(line.substr(0, tab)).make_preferred()).string()] =
        static_cast<std::uint32_t>(std::strtoul(line.substr(tab + 1).c_str(), nullptr, 10));
  }
}

bool SimPlatform::copyFile(const std::string& from, const std::string& to) {
  const auto source = resolve(from);
  if (!source || !source->isFile()) return fail(FileStatus::NotFound);
  auto target = resolve(to);
  if (!target || target->names.empty()) return fail(FileStatus::Failed);
  if (!target->parentExists) return fail(FileStatus::NotFound);
  if (target->isFolder()) return fail(FileStatus::Denied);
  std::error_code ec;
  const bool exists = target->isFile();
  if (exists && (attributesOf(target->host, false) & kAttrReadOnly)) return fail(FileStatus::Denied);
  const std::uint64_t size = fs::file_size(source->host, ec);
  if (ec) return fail(FileStatus::Failed);
  const std::uint64_t old = exists ? fs::file_size(target->host, ec) : 0;
  if (!writeAllowed(*target, size > old ? size - old : 0)) return false;
  // Copied through streams: libstdc++'s copy_file takes any two files for the same
  // one where the host's stat gives no inode numbers (Windows) and will not
  // overwrite the target there.
  // The size is known, so the bytes come in one read (a character-wise iterator
  // costs a quarter of a large install's time).
  std::ifstream in(source->host, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return fail(FileStatus::Failed);
  std::ofstream out(target->host, std::ios::binary | std::ios::trunc);
  if (out.is_open()) noteCreated(*target, false);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!in || !out) return fail(FileStatus::Failed);
  fs::last_write_time(target->host, fs::last_write_time(source->host, ec), ec);
  if (old > size) machine_.freeDiskBytes += old - size;
  const auto a = attributes_.find(source->host.string());
  const bool hadOwn = attributes_.erase(target->host.string()) > 0;
  if (a != attributes_.end()) attributes_[target->host.string()] = a->second;
  if (hadOwn || a != attributes_.end()) saveAttributes();
  return true;
}

std::optional<std::vector<FolderItem>> SimPlatform::listFolder(const std::string& folder) {
  const auto r = resolve(folder);
  if (!r || !r->isFolder()) {
    status_ = FileStatus::NotFound;
    return std::nullopt;
  }
  std::vector<FolderItem> items;
  std::error_code ec;
  for (fs::directory_iterator it(r->host, ec), end; !ec && it != end; it.increment(ec)) {
    FolderItem item;
    item.name = CodePage::utf8ToAnsi(it->path().filename().string());
    std::error_code kindError;
    item.attributes = attributesOf(it->path(), it->is_directory(kindError));
    if (it->is_regular_file()) item.size = it->file_size();
    items.push_back(std::move(item));
  }
  return items;
}

std::optional<std::uint64_t> SimPlatform::fileSize(const std::string& path) {
  const auto r = resolve(path);
  std::error_code ec;
  if (!r || !r->isFile()) {
    status_ = FileStatus::NotFound;
    return std::nullopt;
  }
  return fs::file_size(r->host, ec);
}

std::optional<std::uint64_t> SimPlatform::fileWriteTime(const std::string& path) {
  const auto r = resolve(path);
  std::error_code ec;
  if (!r || !r->exists()) {
    status_ = FileStatus::NotFound;
    return std::nullopt;
  }
  // Only order and equality matter here: the host's clock in 100 ns steps.
  const auto t = fs::last_write_time(r->host, ec).time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(t).count() / 100) +
         (std::uint64_t{1} << 62);
}

std::unique_ptr<OutputFile> SimPlatform::openOutput(const std::string& path, bool append) {
  auto r = resolve(path);
  if (!r || r->names.empty()) {
    status_ = FileStatus::Failed;
    return nullptr;
  }
  const auto refuse = [&](FileStatus s) -> std::unique_ptr<OutputFile> {
    status_ = s;
    return nullptr;
  };
  if (!r->parentExists) return refuse(FileStatus::NotFound);
  if (r->isFolder()) return refuse(FileStatus::Denied);
  const bool exists = r->isFile();
  if (exists && (attributesOf(r->host, false) & kAttrReadOnly)) return refuse(FileStatus::Denied);
  std::error_code ec;
  const std::uint64_t old = exists ? fs::file_size(r->host, ec) : 0;
  if (!writeAllowed(*r, 0)) return nullptr;
  auto file = std::make_unique<SimOutputFile>(*this, r->host, append);
  if (!file->ok()) return refuse(FileStatus::Failed);
  noteCreated(*r, false);
  if (!append) machine_.freeDiskBytes += old;
  return file;
}

std::optional<std::string> SimPlatform::programResource(int id) {
  const auto it = machine_.resources.find(id);
  if (it == machine_.resources.end()) return std::nullopt;
  return it->second;
}

}  // namespace shelvix::setup::platform::sim
