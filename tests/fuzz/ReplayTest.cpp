// Every kept fuzz input (the seeds and the findings) runs through its target again, so a
// fixed finding stays fixed without clang.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTargets.h"

namespace mixora {
namespace {

namespace fs = std::filesystem;

// Collects the stored inputs of one fuzz target from the corpus and crashes directories and feeds
// each file, as raw bytes, to that target's function, which must return 0. Each test pairs a
// directory name with the function it belongs to. The recordings are also checked for being
// parseable before they are replayed.
std::vector<fs::path> inputs(const std::string& target) {
  // The environment variable wins over the path compiled in under the same name.
  const char* root = std::getenv("MIXORA_SOURCE_DIR");
  fs::path base = fs::path(root ? root : MIXORA_SOURCE_DIR) / "fuzz";
  std::vector<fs::path> out;
  for (const char* kind : {"corpus", "crashes"}) {
    fs::path dir = base / kind / target;
    // A target without findings may have no crashes directory, so a missing one is skipped.
    if (!fs::is_directory(dir)) continue;
    for (auto& f : fs::directory_iterator(dir))
      if (f.is_regular_file()) out.push_back(f.path());
  }
  return out;
}

void replay(const std::string& target, int (*run)(const uint8_t*, size_t)) {
  auto files = inputs(target);
  // With no files the loop below would pass without running anything.
  ASSERT_GE(files.size(), 5u) << "the kept inputs of " << target << " are missing";
  for (auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Names the input file in the failure message.
    SCOPED_TRACE(f.string());
    EXPECT_EQ(run(reinterpret_cast<const uint8_t*>(data.data()), data.size()), 0);
  }
  fuzz::shutdown();
}

TEST(FuzzReplay, Tables) { replay("tables", fuzz::tables); }
TEST(FuzzReplay, PartnerMessages) { replay("partner", fuzz::partner); }
TEST(FuzzReplay, DriverLines) { replay("driver", fuzz::driver); }
TEST(FuzzReplay, Recordings) {
  // A seed the parser refuses would leave the player unfuzzed.
  for (auto& f : inputs("replay")) {
    std::ifstream in(f, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), why;
    EXPECT_TRUE(fuzz::replayable(reinterpret_cast<const uint8_t*>(data.data()), data.size(), why))
        << f.string() << ": " << why;
  }
  replay("replay", fuzz::replay);
}

}  // namespace
}  // namespace mixora
