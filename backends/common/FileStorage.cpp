/*
 * Keeps string settings as escaped key=value lines, one map per store, and loads content files
 * with a fallback for tables that fail a check. A store's file is parsed on its first use and then
 * served from memory. Writes change only that memory, so nothing reaches the disk until flush
 * rewrites the whole file from the map. Content loads keep no state: each resolves its path at
 * once and reads the disk later in a timer callback.
 */
#include "common/FileStorage.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "chem/TableGate.h"
#include "engine/Timers.h"
#include "platform/Platform.h"

namespace mixora::backend {

namespace fs = std::filesystem;

namespace {
const char* kHeader = "mixora-storage 1";

// Values are escaped so a line break or '=' in a value cannot corrupt the file.
std::string escape(const std::string& s) {
  // The key a=b becomes a\eb, so the first '=' on a stored line is the separator, whatever the key
  // or value holds.
  std::string o;
  for (char c : s) {
    if (c == '\\') o += "\\\\";
    else if (c == '\n') o += "\\n";
    else if (c == '\r') o += "\\r";
    else if (c == '=') o += "\\e";
    else o += c;
  }
  return o;
}

// Undoes escape. On false, o may hold the part decoded so far, so callers must discard it.
bool unescape(const std::string& s, std::string& o) {
  o.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      o += s[i];
      continue;
    }
    // Steps onto the character after the backslash; a backslash that ends the text has none and is
    // refused.
    if (++i >= s.size()) return false;
    if (s[i] == '\\') o += '\\';
    else if (s[i] == 'n') o += '\n';
    else if (s[i] == 'r') o += '\r';
    else if (s[i] == 'e') o += '=';
    else return false;
  }
  return true;
}
}  // namespace

FileStorage::FileStorage(std::string folder, std::string file)
    : folder_(std::move(folder)), file_(std::move(file)) {}

std::string FileStorage::defaultFolder() {
  // A variable set to an empty string counts as unset, here and for HOME.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/mixora";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/mixora";
  return ".mixora";
}

std::string FileStorage::pathOf(const std::string& store) const {
  if (!file_.empty()) return file_;
  // Store names are our own constants, but keep them to a plain file name anyway.
  std::string safe;
  // The cast matters: isalnum is undefined for the negative values a plain char can hold.
  for (char c : store) safe += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return folder_ + "/" + safe + ".txt";
}

// The returned reference stays valid while other stores are added, since map nodes do not move.
std::map<std::string, std::string>& FileStorage::load(const std::string& store) {
  auto& m = stores_[store];
  if (loaded_[store]) return m;
  // Marked before reading, so a store that fails to load stays empty and is not tried again, and a
  // later call cannot overwrite values written since.
  loaded_[store] = true;
  // Only a regular file of sensible size is read: a huge file (or a pipe) in its place
  // must not hold up or fill the start.
  const std::string path = pathOf(store);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return m;
  auto size = fs::file_size(path, ec);
  if (ec || size > kMaxBytes) return m;
  std::ifstream file(path, std::ios::binary);
  if (!file) return m;
  // One byte over the limit, so a file that grew past it after the size check shows up as too
  // long.
  std::string text(kMaxBytes + 1, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(file.gcount()));
  if (text.size() > kMaxBytes) return m;  // grew while read
  std::istringstream in(text);
  std::string line;
  std::map<std::string, std::string> parsed;
  // A file edited elsewhere may end its lines with CR LF: the same settings.
  auto next = [&]() -> bool {
    if (!std::getline(in, line)) return false;
    // Costs no data: escape stores a value's own carriage return as a backslash and an r.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };
  if (!next() || line != kHeader) return m;
  while (next()) {
    if (line.empty()) continue;
    auto eq = line.find('=');
    std::string k, v;
    if (eq == std::string::npos || !unescape(line.substr(0, eq), k) || !unescape(line.substr(eq + 1), v))
      return m;  // corrupt: the whole store counts as absent
    // If a key appears twice, the later line wins.
    parsed[k] = v;
  }
  // Replaced only once every line has parsed, so a bad line never leaves half the settings.
  m = std::move(parsed);
  return m;
}

bool FileStorage::read(const std::string& store, const std::string& key, std::string& value) {
  auto& m = load(store);
  auto it = m.find(key);
  if (it == m.end()) return false;
  value = it->second;
  return true;
}

void FileStorage::write(const std::string& store, const std::string& key, const std::string& value) {
  // Loading first brings in the keys already on disk; otherwise the next flush would drop them.
  load(store)[key] = value;
}

void FileStorage::flush(const std::string& store) {
  std::string path = pathOf(store);
  std::error_code ec;
  auto parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  // The lab goes on without its saved flag; it only says so, once.
  auto failed = [&](const std::string& why) {
    if (!saveFailed_) platform::log("storage: cannot save " + path + ": " + why);
    saveFailed_ = true;
  };
  if (fs::is_directory(path, ec)) return failed("a folder is in its place");
  std::string tmp = path + ".tmp";
  bool written = false;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return failed("cannot write " + tmp);
    out << kHeader << '\n';
    for (auto& [k, v] : load(store)) out << escape(k) << '=' << escape(v) << '\n';
    // Pushes buffered text out before the state is tested, so a full disk is noticed here. The
    // closing brace then closes the file ahead of the rename.
    out.flush();
    written = static_cast<bool>(out);
  }
  if (written) fs::rename(tmp, path, ec);
  // When the writing succeeded, ec is the rename's own result, as a successful rename clears any
  // earlier error.
  if (!written || ec) {
    std::error_code ignore;
    // Uses its own error code so that the rename's reason survives for the message below.
    fs::remove(tmp, ignore);
    return failed(written ? ec.message() : "writing failed");
  }
}

std::string DiskFiles::resolve(const std::string& path) const {
  // Folds ".." in the text alone: content/app with ../../CSV/a.csv gives CSV/a.csv.
  return (fs::path(dir_) / path).lexically_normal().string();
}

namespace {

bool readWhole(const std::string& full, std::string& text) {
  std::ifstream in(full, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  // An empty file puts nothing into ss, yet still counts as read, with empty text.
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

// Why the user's table at full cannot be used, or "" when it can; text holds it then.
std::string userTableRefusal(TableGate::Kind kind, const std::string& full, std::string& text) {
  std::error_code ec;
  if (!fs::is_regular_file(full, ec)) return "it cannot be read";
  auto size = fs::file_size(full, ec);
  if (ec) return "it cannot be read";
  if (size > TableGate::kMaxBytes) return "it is larger than 2 MB";
  if (!readWhole(full, text)) return "it cannot be read";
  return TableGate::refusal(kind, text);
}

}  // namespace

void DiskFiles::load(const std::string& path, std::function<void(bool, std::string)> done) {
  std::string full = resolve(path);
  TableGate::Kind kind;
  // The check applies only if a different shipped folder is set and kindOf recognises the path;
  // other files are read without it.
  bool checked = !shipped_.empty() && shipped_ != dir_ && TableGate::kindOf(path, kind);
  std::string shipped = checked ? (fs::path(shipped_) / path).lexically_normal().string() : "";
  // Arrives later, on the app's thread, like a real load.
  engine::Timers::after(0, [full, shipped, checked, kind, path, done] {
    std::string text;
    if (!checked) {
      if (!readWhole(full, text)) return done(false, "");
      return done(true, text);
    }
    std::string why = userTableRefusal(kind, full, text);
    if (why.empty()) return done(true, text);
    platform::log("content: the " + std::string(kind == TableGate::Kind::Chemicals ? "chemical" : "reaction") +
                  " table " + full + " from MIXORA_CONTENT is not used: " + why +
                  ". The shipped table is used instead.");
    // Overwrites the refused text; the shipped table is passed on without going through the gate.
    if (!readWhole(shipped, text)) return done(false, "");
    done(true, text);
  });
}

std::string shippedContentDir() {
#ifdef MIXORA_SOURCE_DIR
  return std::string(MIXORA_SOURCE_DIR) + "/content/app";
#else
  return "content/app";
#endif
}

std::string contentDir() {
  if (const char* c = std::getenv("MIXORA_CONTENT"); c && *c) return c;
  return shippedContentDir();
}

void StderrLog::line(const std::string& text) { std::cerr << text << '\n'; }

}  // namespace mixora::backend
