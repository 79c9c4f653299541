// tablecheck CDB RDB: prints every fault of the two tables as file:row:field: message.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tablecheck/TableCheck.h"

namespace {

// Returns false only when the file cannot be opened, and then leaves text as it was.
bool slurp(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  // An empty file sets failbit on s here, yet str() still gives "", so it counts as read.
  s << in.rdbuf();
  text = s.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tablecheck CDB RDB\n");
    return 2;
  }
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
  // The paths as typed replace the default names, so reported problems can carry them.
  opt.chemicalName = argv[1];
  opt.reactionName = argv[2];
  opt.required = mixora::tablecheck::shippedRequirements();
  opt.reachability = true;
  auto problems = mixora::tablecheck::check(cdb, rdb, opt);
  for (const auto& p : problems) std::cout << mixora::tablecheck::format(p) << "\n";
  // The count goes to stderr, keeping stdout to one entry per problem; status 1 also covers
  // unreadable files, 2 wrong usage.
  if (!problems.empty()) {
    std::fprintf(stderr, "%zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
    return 1;
  }
  return 0;
}
