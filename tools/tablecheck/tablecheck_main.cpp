// tablecheck CDB RDB [--thermo F] [--elements F] [--ions F] [--mixing F] [--heats]
// prints every fault of the tables as file:row:field: message; --heats also lists each
// reaction's heat beside the heat its formation enthalpies give.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tablecheck/HeatCheck.h"
#include "tablecheck/TableCheck.h"

namespace {

// Returns false only when the file cannot be opened. An empty file still counts as read: inserting
// nothing sets failbit on s, which nobody tests, and text ends up empty.
bool slurp(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// Returns 2 so callers can write "return usage()"; exit code 1 is kept for unreadable files and
// for tables with problems.
int usage() {
  std::fprintf(stderr,
               "usage: tablecheck CDB RDB [--thermo FILE] [--elements FILE] [--ions FILE] "
               "[--mixing FILE] [--heats]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  std::string cdb, rdb;
  if (!slurp(argv[1], cdb)) {
    std::fprintf(stderr, "%s: cannot read\n", argv[1]);
    return 1;
  }
  if (!slurp(argv[2], rdb)) {
    std::fprintf(stderr, "%s: cannot read\n", argv[2]);
    return 1;
  }
  mixora::tablecheck::Options opt;
  opt.chemicalName = argv[1];
  opt.reactionName = argv[2];
  opt.required = mixora::tablecheck::shippedRequirements();
  opt.reachability = true;
  bool listHeats = false;
  // Each option that takes a file only picks which pair of opt fields to fill; the shared tail of
  // the loop does the reading. With "--thermo t.dat" at i = 3, the tail moves i to 4 and the loop
  // header then to 5.
  for (int i = 3; i < argc; ++i) {
    std::string* text = nullptr;
    std::string* name = nullptr;
    if (!std::strcmp(argv[i], "--heats")) {
      listHeats = true;
      continue;
    } else if (!std::strcmp(argv[i], "--thermo")) {
      text = &opt.thermoText, name = &opt.thermoName;
    } else if (!std::strcmp(argv[i], "--elements")) {
      text = &opt.elementText, name = &opt.elementName;
    } else if (!std::strcmp(argv[i], "--ions")) {
      text = &opt.ionText, name = &opt.ionName;
    } else if (!std::strcmp(argv[i], "--mixing")) {
      text = &opt.mixingText, name = &opt.mixingName;
    } else {
      return usage();
    }
    // An option given last has no file after it, so this stops before argv[argc] is used.
    if (++i >= argc) return usage();
    if (!slurp(argv[i], *text)) {
      std::fprintf(stderr, "%s: cannot read\n", argv[i]);
      return 1;
    }
    *name = argv[i];
  }
  if (listHeats) {
    // Tests the text, not the flag, so an empty thermo file also ends in usage.
    if (opt.thermoText.empty()) return usage();
    for (const auto& h : mixora::tablecheck::heatsOfReaction(cdb, rdb, opt.thermoText)) {
      // NaN marks a heat that could not be computed; it needs isnan because NaN equals nothing,
      // itself included.
      if (std::isnan(h.computed))
        std::printf("%d\t%s\t%g\tmissing: %s\n", h.line, h.key.c_str(), h.table, h.missing.c_str());
      else
        std::printf("%d\t%s\t%g\t%.1f\t%s\n", h.line, h.key.c_str(), h.table, h.computed,
                    h.off(opt.heatShare, opt.heatFloor) ? "OFF" : "ok");
    }
    // Leaves before check() runs, and OFF rows do not change the exit code.
    return 0;
  }
  auto problems = mixora::tablecheck::check(cdb, rdb, opt);
  for (const auto& p : problems) std::cout << mixora::tablecheck::format(p) << "\n";
  // The count goes to stderr, so stdout holds problem lines alone.
  if (!problems.empty()) {
    std::fprintf(stderr, "%zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
    return 1;
  }
  return 0;
}
