// Checks every quoted #include against the table of rooms (rooms.txt beside this file):
// which folder may include which. Usage: layercheck REPO_ROOT [TABLE]
// Exit 0 when all are allowed, 1 when some are not, 2 when the table cannot be used.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One word of a room's line, with its trailing "!" already taken off into marked. The scan sets
// used when an include relies on the entry, and the report at the end looks for marked entries
// that stayed unused.
struct Allow {
  std::string target;  // a room, a header, or a prefix ending in *
  bool marked = false;  // exists today against the order
  int line = 0;
  bool used = false;
};

// Checked against the table alone, never against the sources. readTable() refuses a table in which
// a listed room allows the header, so any include of it from that room into another is then caught
// by the ordinary scan.
struct Never {
  std::string header;
  std::vector<std::string> rooms;
  int line = 0;
};

struct Table {
  std::string name;  // as printed in messages
  // The folders to scan, the extra folders in which includes are looked up, in order, and the
  // folders not to enter. The first two are relative to the repository root.
  std::vector<std::string> walk, search, skip;
  std::map<std::string, std::vector<Allow>> rooms;
  std::vector<Never> nevers;
};

// Takes off \r as well, so a table with Windows line ends reads the same.
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// A trailing * makes the entry a plain text prefix, tried on both room and file: "ui*" covers "ui"
// and "ui/kit" but also "uitest", and "*" alone covers everything. Without it the entry must equal
// the room or the file in full.
bool matches(const std::string& entry, const std::string& room, const std::string& file) {
  if (!entry.empty() && entry.back() == '*') {
    std::string prefix = entry.substr(0, entry.size() - 1);
    return startsWith(room, prefix) || startsWith(file, prefix);
  }
  return entry == room || entry == file;
}

// The longest room holding the path, or "" when none does.
std::string roomOf(const Table& t, const std::string& path) {
  // The added slash keeps "src/ui" from claiming "src/uikit/a.h". With rooms "src" and "src/ui",
  // the file "src/ui/Box.h" belongs to the longer one. A room may also be a single file, through
  // the equality test.
  std::string best;
  for (const auto& [room, _] : t.rooms)
    if ((path == room || startsWith(path, room + "/")) && room.size() > best.size()) best = room;
  return best;
}

// Always false, so readTable() can report and leave in one statement.
bool fail(const std::string& where, const std::string& what) {
  std::cerr << where << ": " << what << "\n";
  return false;
}

bool readTable(const fs::path& file, Table& t) {
  std::ifstream in(file);
  if (!in) return fail(t.name, "cannot read the table");
  std::string raw;
  for (int n = 1; std::getline(in, raw); ++n) {
    // A # starts a comment anywhere on the line; without one, find gives npos and substr takes the
    // whole line.
    std::string line = trim(raw.substr(0, raw.find('#')));
    if (line.empty()) continue;
    std::string where = t.name + ":" + std::to_string(n);
    size_t colon = line.find(':');
    if (colon == std::string::npos) return fail(where, "expected 'room: what it may include'");
    std::string key = trim(line.substr(0, colon));
    std::vector<std::string> list = words(line.substr(colon + 1));
    if (key == "walk") {
      // A second line with the same key replaces the first list, for search and skip too; only
      // rooms are refused when repeated.
      t.walk = list;
    } else if (key == "search") {
      t.search = list;
    } else if (key == "skip") {
      t.skip = list;
    } else if (startsWith(key, "never ")) {
      t.nevers.push_back({trim(key.substr(6)), list, n});
    } else {
      // Must come before the [] below, which creates the room. A room with nothing after its colon
      // is valid and may include only its own files.
      if (t.rooms.count(key)) return fail(where, key + " is in the table twice");
      auto& allows = t.rooms[key];
      for (std::string w : list) {
        // Words are never empty here, so back() is valid: "chem!" is stored as "chem", marked.
        bool marked = w.back() == '!';
        if (marked) w.pop_back();
        if (w.empty()) return fail(where, "a lone !");
        allows.push_back({w, marked, n});
      }
    }
  }
  // A misspelt room would allow nothing and go unseen; a header names a file.
  for (const auto& [room, allows] : t.rooms)
    for (const Allow& a : allows) {
      // A dot in the last part of the path makes it a header. This check waits until the whole
      // table is read, so a line may name a room that is defined further down.
      bool header = fs::path(a.target).filename().string().find('.') != std::string::npos;
      if (a.target.back() != '*' && !header && !t.rooms.count(a.target))
        return fail(t.name + ":" + std::to_string(a.line), a.target + " is not a room of the table");
    }
  for (const Never& nv : t.nevers)
    for (const std::string& room : nv.rooms) {
      std::string where = t.name + ":" + std::to_string(nv.line);
      auto it = t.rooms.find(room);
      if (it == t.rooms.end()) return fail(where, room + " is not a room of the table");
      // The header's own room is passed along, so a broad entry, such as that room or a prefix, is
      // caught as well as the header by name.
      for (const Allow& a : it->second)
        if (matches(a.target, roomOf(t, nv.header), nv.header))
          return fail(where, room + " may never include " + nv.header + ", yet line " +
                                 std::to_string(a.line) + " allows it");
    }
  if (t.walk.empty()) return fail(t.name, "no 'walk:' line");
  return true;
}

// An entry with a slash names one folder by its full path from the root, and * has no meaning in
// it. One without is tried on the folder's name at any depth, so "build*" also skips
// "a/build-arm".
bool skipped(const Table& t, const std::string& rel, const std::string& name) {
  for (const std::string& s : t.skip) {
    if (s.find('/') != std::string::npos) {
      if (rel == s) return true;
    } else if (matches(s, name, name)) {
      return true;
    }
  }
  return false;
}

// The quoted name of an #include line, or "" for any other line.
std::string quotedInclude(const std::string& line) {
  // Allows blanks around the #, as in "#  include". Names in angle brackets give "", and so does
  // #include_next, since a quote must come next. Lines are judged one at a time, so an include
  // inside a block comment or an inactive #if counts too.
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return "";
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || line[i] != '"') return "";
  size_t end = line.find('"', i + 1);
  return end == std::string::npos ? "" : line.substr(i + 1, end - i - 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: layercheck REPO_ROOT [TABLE]\n";
    return 2;
  }
  std::error_code ec;
  // Resolving links and ".." gives the root one fixed form, on which the relative paths below are
  // built.
  fs::path root = fs::weakly_canonical(fs::absolute(argv[1]), ec);
  if (ec || !fs::is_directory(root)) {
    std::cerr << argv[1] << ": not a folder\n";
    return 2;
  }
  fs::path tableFile = argc == 3 ? fs::absolute(argv[2]) : root / "tools/layercheck/rooms.txt";
  tableFile = tableFile.lexically_normal();
  Table t;
  // Inside the repository the table is named by its path from the root; a relative path that
  // starts with ".." lies outside, and the full path is shown.
  fs::path shown = tableFile.lexically_relative(root);
  t.name = (shown.empty() || startsWith(shown.string(), "..") ? tableFile : shown).generic_string();
  if (!readTable(tableFile, t)) return 2;

  std::vector<std::string> files;
  for (const std::string& w : t.walk) {
    // A folder named in the table but absent from the tree is passed over without a message.
    if (!fs::is_directory(root / w)) continue;
    for (auto it = fs::recursive_directory_iterator(root / w); it != fs::recursive_directory_iterator(); ++it) {
      std::string rel = it->path().lexically_relative(root).generic_string();
      if (it->is_directory()) {
        // Keeps the walk from going down into this folder. Only folders are tested, so a skip
        // entry does not hide a single file.
        if (skipped(t, rel, it->path().filename().string())) it.disable_recursion_pending();
        continue;
      }
      std::string ext = it->path().extension().string();
      if (it->is_regular_file() && (ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc"))
        files.push_back(rel);
    }
  }
  // Directory order is not specified; sorting makes the output the same on every run.
  std::sort(files.begin(), files.end());

  int includes = 0, problems = 0;
  for (const std::string& rel : files) {
    std::string from = roomOf(t, rel);
    if (from.empty()) {
      std::cout << rel << ": no room of the table holds this file\n";
      ++problems;
      continue;
    }
    std::ifstream in(root / rel);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      std::string inc = quotedInclude(line);
      if (inc.empty()) continue;
      ++includes;
      // As the compiler looks: the file's own folder first, then the -I folders.
      std::vector<fs::path> bases{(root / rel).parent_path()};
      for (const std::string& s : t.search) bases.push_back(root / s);
      std::string found;
      for (const fs::path& b : bases) {
        // Folding "../" away matters, as the result is compared as text with the room names.
        fs::path p = (b / inc).lexically_normal();
        if (fs::is_regular_file(p)) {
          found = p.lexically_relative(root).generic_string();
          break;
        }
      }
      std::string where = rel + ":" + std::to_string(n) + ": ";
      if (found.empty()) {
        std::cout << where << "cannot find \"" << inc << "\"\n";
        ++problems;
        continue;
      }
      // May be empty when the file lies in no room; no entry can allow such an include.
      std::string to = roomOf(t, found);
      // Files of one room may include each other without any entry.
      if (to == from) continue;
      bool ok = false;
      // Goes on after the first match, so every entry that covers the include is marked used.
      // Stopping early would report an overlapping marked entry as no longer needed.
      for (Allow& a : t.rooms[from])
        if (!to.empty() && matches(a.target, to, found)) ok = a.used = true;
      if (!ok) {
        std::cout << where << "room " << from << " may not include " << (to.empty() ? "a file in no room" : to)
                  << " (" << found << ")\n";
        ++problems;
      }
    }
  }

  // A marked entry permits includes like any other until the last one is gone. These lines are
  // only a reminder and do not affect the exit code.
  for (const auto& [room, allows] : t.rooms)
    for (const Allow& a : allows)
      if (a.marked && !a.used)
        std::cout << t.name << ":" << a.line << ": " << room << " no longer includes " << a.target
                  << "; take it out of the table\n";

  if (problems) {
    std::cout << problems << " not allowed (" << files.size() << " files, " << includes << " includes)\n";
    return 1;
  }
  std::cout << files.size() << " files, " << includes << " includes, all allowed\n";
  return 0;
}
