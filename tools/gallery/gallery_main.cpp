// Photographs every screen of the app at each phone size and in each language and
// lays the pictures out on contact sheets, a caption under each.
//
//   gallery OUTDIR [--sizes 750x1334,1170x2532,1242x2208] [--langs en,zh,tw,jp,ko]
//                  [--only library,help,...] [--jobs 6]
//
// Writes OUTDIR/shots/<W>x<H>/<lang>/... (one PNG per state, and layout.txt with what
// the layout check found there) and OUTDIR/sheets/<W>x<H>/<screen>.png.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gallery/ContactSheet.h"
#include "gallery/LayoutCheck.h"
#include "gallery/Scenes.h"

namespace fs = std::filesystem;
using namespace mixora;
using namespace mixora::gallery;

namespace {

// Empty parts are dropped, so "en,,zh" gives two entries and an empty string gives none. The
// manifest reader depends on this too: a line with an empty field comes out short.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, sep);)
    if (!part.empty()) out.push_back(part);
  return out;
}

// Works byte by byte, so "12 rows, boiling" becomes "12_rows__boiling". Two states that differ
// only in replaced characters get the same text; the number put in front keeps their files apart.
std::string safe(std::string s) {
  for (char& c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.')) c = '_';
  return s;
}

// Writes each state's picture and what the layout check says of it.
class PhotoCamera : public Camera {
 public:
  explicit PhotoCamera(fs::path dir) : dir_(std::move(dir)) {
    // The folder must exist before the two streams open, as they do not create it.
    fs::create_directories(dir_);
    manifest_.open(dir_ / "manifest.tsv");
    layout_.open(dir_ / "layout.txt");
  }
  void shoot(headless::HeadlessApp& app, const std::string& group, const std::string& state) override {
    const int n = ++count_[group];
    // Adding 100 and cutting the first digit pads to two places: 7 becomes "107", then "07". This
    // holds for up to 99 states in a group.
    fs::path file = dir_ / group / (std::to_string(100 + n).substr(1) + "-" + safe(state) + ".png");
    fs::create_directories(file.parent_path());
    if (!app.shot(file.string())) std::fprintf(stderr, "cannot write %s\n", file.c_str());
    // Group, state and path, parted by tabs; makeSheets() reads these back in the parent process.
    // The path is relative to the language's folder, and neither name may contain a tab.
    manifest_ << group << '\t' << state << '\t' << fs::relative(file, dir_).string() << '\n';
    for (const std::string& f : checkLayout(app.stage())) layout_ << group << " / " << state << ": " << f << '\n';
    // Flushed after every state, so a process that dies later still leaves its earlier results to
    // be read.
    manifest_.flush();
    layout_.flush();
  }
  // The frames in between are checked too; a fault is written once, at its first frame.
  void frame(headless::HeadlessApp& app, const std::string& group) override {
    for (const std::string& f : checkLayout(app.stage()))
      if (seen_.insert(group + f).second)
        layout_ << group << " / frame " << app.frame() << ": " << f << '\n';
  }

 private:
  // Holds group and message together, so the same fault is written again for another group. Only
  // frame() consults it: shoot() reports whatever its state shows, even if a frame before had it.
  std::set<std::string> seen_;
  fs::path dir_;
  std::ofstream manifest_, layout_;
  std::map<std::string, int> count_;
};

int shootOne(const fs::path& out, int w, int h, const std::string& lang, const std::vector<std::string>& only) {
  fs::path dir = out / "shots" / (std::to_string(w) + "x" + std::to_string(h)) / lang;
  // Must come before the camera, which opens its files in this folder. Clearing it keeps pictures
  // of states that no longer exist out of the results.
  fs::remove_all(dir);
  // Declared before the director, which keeps a reference to it and so must be destroyed first.
  PhotoCamera camera(dir);
  Setup s;
  s.width = w, s.height = h, s.lang = lang;
  Director director(s, camera);
  for (const Scene& scene : scenes()) {
    // An empty list plays everything. Otherwise the name must equal an entry in full: "lib" does
    // not pick "library".
    if (!only.empty() && std::find(only.begin(), only.end(), scene.name) == only.end()) continue;
    std::fprintf(stderr, "%dx%d %s: %s\n", w, h, lang.c_str(), scene.name.c_str());
    scene.play(director);
  }
  return 0;
}

struct Shot {
  std::string lang, state, file;
};

void makeSheets(const fs::path& out, const std::string& size, const std::vector<std::string>& langs) {
  // group -> shots, in the order of the languages asked for, then of the states.
  std::map<std::string, std::vector<Shot>> groups;
  // The map sorts groups by name; this list keeps the order in which they were first met.
  std::vector<std::string> order;
  for (const std::string& lang : langs) {
    fs::path dir = out / "shots" / size / lang;
    // If the manifest is missing the loop below reads nothing, and the language is simply absent
    // from the sheets.
    std::ifstream in(dir / "manifest.tsv");
    for (std::string line; std::getline(in, line);) {
      auto f = split(line, '\t');
      if (f.size() != 3) continue;
      if (!groups.count(f[0])) order.push_back(f[0]);
      groups[f[0]].push_back({lang, f[1], (dir / f[2]).string()});
    }
  }
  fs::path sheets = out / "sheets" / size;
  fs::create_directories(sheets);
  for (const std::string& g : order) {
    const auto& shots = groups[g];
    std::map<std::string, int> perLang;
    for (auto& s : shots) ++perLang[s.lang];
    // The largest number of pictures any one language has in this group; it decides the layout
    // and, for small groups, the columns.
    const int states = perLang.empty() ? 0 : std::max_element(perLang.begin(), perLang.end(), [](auto& a, auto& b) {
                                               return a.second < b.second;
                                             })->second;
    auto sheet = [&](const fs::path& file, const std::string& title, const std::vector<Shot>& list, int cols) {
      std::vector<Picture> pics;
      for (auto& s : list) pics.push_back({s.file, s.state + " \u00B7 " + s.lang});
      if (writeSheet(file.string(), title, pics, cols, 300)) std::printf("wrote %s\n", file.c_str());
    };
    if (states == 1) {
      // A single picture a language: the languages side by side.
      sheet(sheets / (g + ".png"), g + " \u00B7 " + size, shots, static_cast<int>(shots.size()));
    } else if (states <= 6) {
      // One row a language, the states across.
      sheet(sheets / (g + ".png"), g + " \u00B7 " + size, shots, states);
    } else {
      // Seven states or more would make rows too wide, so each language gets its own sheet, five
      // across: the lab's 20 pictures fill 4 rows.
      for (auto& [lang, n] : perLang) {
        std::vector<Shot> mine;
        for (auto& s : shots)
          if (s.lang == lang) mine.push_back(s);
        sheet(sheets / (g + "-" + lang + ".png"), g + " \u00B7 " + size + " \u00B7 " + lang, mine, 5);
      }
    }
  }
}

int usage() {
  std::fprintf(stderr,
               "usage: gallery OUTDIR [--sizes 750x1334,1170x2532,1242x2208] [--langs en,zh,tw,jp,ko]\n"
               "                      [--only library,settings,help,meter,infobox,startup,names,lab] [--jobs N]\n");
  return 2;
}

}  // namespace

// Plays two parts. Called with --shoot it is a worker that photographs one size and language;
// otherwise it is the parent, which starts the workers, waits for them all and then builds the
// sheets and the joint fault list.
int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return usage();
  const fs::path out = argv[1];
  std::vector<std::string> sizes = {"750x1334", "1170x2532", "1242x2208"};
  std::vector<std::string> langs = {"en", "zh", "tw", "jp", "ko"};
  std::vector<std::string> only;
  int jobs = 6;
  // Set only by --shoot, which the parent passes to its workers and usage() does not mention.
  std::string shootSize, shootLang;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i past the value it takes. At the end of the arguments it gives "", which --jobs turns
    // into 1 and the lists into no entries.
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--sizes") sizes = split(next(), ',');
    else if (a == "--langs") langs = split(next(), ',');
    else if (a == "--only") only = split(next(), ',');
    else if (a == "--jobs") jobs = std::max(1, std::atoi(next().c_str()));
    else if (a == "--shoot") shootSize = next(), shootLang = next();
    else return usage();
  }
  auto dims = [](const std::string& s, int& w, int& h) { return std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2; };

  if (!shootSize.empty()) {
    int w, h;
    if (!dims(shootSize, w, h)) return usage();
    return shootOne(out, w, h, shootLang, only);
  }

  // Each size and language in a process of its own: the lab is one per process.
  struct Job {
    std::string size, lang;
  };
  std::vector<Job> todo;
  for (auto& s : sizes) {
    int w, h;
    // Every size is checked here, before any worker starts, so a mistyped one costs no work.
    if (!dims(s, w, h)) return usage();
    for (auto& l : langs) todo.push_back({s, l});
  }
  std::string onlyArg;
  for (auto& o : only) onlyArg += (onlyArg.empty() ? "" : ",") + o;
  int running = 0, failed = 0;
  // Blocks until one child ends. A child killed by a signal counts as failed, as does one with a
  // non-zero exit code.
  auto reap = [&] {
    int status = 0;
    if (::wait(&status) > 0) {
      --running;
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
  };
  for (const Job& j : todo) {
    while (running >= jobs) reap();
    pid_t pid = ::fork();
    if (pid == 0) {
      std::vector<std::string> args = {argv[0], out.string(), "--shoot", j.size, j.lang};
      if (!onlyArg.empty()) args.push_back("--only"), args.push_back(onlyArg);
      // These pointers lead into the strings of args, which must not change from here on; execv
      // wants the list closed by a null.
      std::vector<char*> cargs;
      for (auto& a : args) cargs.push_back(a.data());
      cargs.push_back(nullptr);
      ::execv("/proc/self/exe", cargs.data());
      // Reached only if execv failed. _exit then ends the child without flushing output buffers
      // copied from the parent, which would print their text twice.
      std::perror("execv");
      ::_exit(127);
    }
    if (pid < 0) {
      std::perror("fork");
      return 1;
    }
    ++running;
  }
  while (running > 0) reap();
  // The manifests are complete only once every worker has ended. Sheets are made even if some
  // failed, from whatever was recorded.
  for (auto& s : sizes) makeSheets(out, s, langs);
  // What the layout check found, all in one place.
  std::ofstream all(out / "layout.txt");
  size_t faults = 0;
  for (auto& s : sizes)
    for (auto& l : langs) {
      std::ifstream in(out / "shots" / s / l / "layout.txt");
      for (std::string line; std::getline(in, line); ++faults) all << s << ' ' << l << ' ' << line << '\n';
    }
  std::printf("%zu layout faults (%s)\n", faults, (out / "layout.txt").c_str());
  // Only failed workers change the exit code; layout faults are counted and printed but still give
  // 0.
  return failed ? 1 : 0;
}
