// Tables a user gives through MIXORA_CONTENT: the lab starts from one only when it can,
// and says why it takes the shipped one instead.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main.h"
#include "chem/Database.h"
#include "common/FileStorage.h"
#include "engine/Timers.h"
#include "headless/HeadlessApp.h"
#include "platform/Platform.h"
#include "support/Lab.h"

using namespace mixora;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the CR bytes that end the rows. A file that cannot be opened gives an empty
// string, not an error, so a caller must check that it got something.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Keeps the log lines in order, so a test can count the messages and search their words.
struct Lines : platform::Log {
  std::vector<std::string> lines;
  void line(const std::string& t) override { lines.push_back(t); }
};

// A user's content folder: content/app beside its own CSV folder.
struct UserContent : ::testing::Test {
  // The process id and the test's name keep test programs running side by side out of each other's
  // folders.
  fs::path root = fs::temp_directory_path() /
                  ("mixora-content-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Two levels below root because the table paths begin with ../../CSV: from content/app they land
  // in root/CSV.
  fs::path dir = root / "content" / "app";
  std::string shippedCdb = readFile((fs::path(backend::shippedContentDir()) / Database::kChemicalPath).lexically_normal());
  std::string shippedRdb = readFile((fs::path(backend::shippedContentDir()) / Database::kReactionPath).lexically_normal());
  Lines log;
  // Whatever an earlier run left is removed first. The CSV folder must exist before write() is
  // called, since opening a stream creates no folders.
  void SetUp() override {
    fs::remove_all(root);
    fs::create_directories(dir);
    fs::create_directories(root / "CSV");
    engine::Timers::reset();
    platform::Platform p;
    p.log = &log;
    platform::install(p);
  }
  // The installed platform points at log, a member of this fixture, so it is taken out before the
  // fixture is destroyed.
  void TearDown() override {
    platform::reset();
    engine::Timers::reset();
    fs::remove_all(root);
  }
  void write(const char* path, const std::string& text) {
    std::ofstream((dir / path).lexically_normal(), std::ios::binary) << text;
  }
  // Reads one table the way the lab does, with the shipped folder to fall back on. The start value
  // tells a callback that never ran from one that reported failure. The clock is moved on before
  // the result is returned, so that an answer waiting on a timer can arrive.
  std::string load(const char* path) {
    backend::DiskFiles files(dir.string(), backend::shippedContentDir());
    std::string got = "(nothing)";
    files.load(path, [&](bool ok, std::string text) { got = ok ? text : "(failed)"; });
    engine::Timers::advanceTo(engine::Timers::now() + 1);
    return got;
  }
};

// The shipped table without the row whose CName column is `cname`.
std::string without(const std::string& table, const std::string& cname) {
  std::string out;
  size_t start = 0;
  while (start < table.size()) {
    size_t end = table.find('\r', start);
    // A last row without a CR runs to the end of the text; start then equals the size and the loop
    // ends.
    if (end == std::string::npos) end = table.size() - 1;
    // The row is cut with its CR, so leaving it out leaves no blank row behind.
    std::string row = table.substr(start, end + 1 - start);
    std::stringstream fields(row);
    std::string f;
    // Six reads leave the sixth column in f: "Zz9,Solid,1,1,Testium,Zz9,..." gives the second Zz9.
    for (int i = 0; i < 6 && std::getline(fields, f, ','); ++i) {}
    if (f != cname) out += row;
    start = end + 1;
  }
  return out;
}

}  // namespace

// Each case breaks one table and expects the shipped text back with exactly one log line naming
// the reason. The size case adds 2 MB of CRs to the shipped table, so it is over the limit however
// large that table is.
TEST_F(UserContent, ATableTheLabCannotStartFromIsReplacedByTheShippedOneWithAReason) {
  ASSERT_GT(shippedCdb.size(), 1000u);
  // Shows that a row really was taken out; otherwise the N2 case would write the intact table.
  ASSERT_NE(without(shippedCdb, "N2"), shippedCdb);
  const struct {
    const char* path;
    std::string text;
    std::string reason;
  } cases[] = {
      {Database::kChemicalPath, "", "holds no rows"},
      {Database::kChemicalPath, "\x89PNG\r\n\x1a\n\x01\x02 junk, junk\r\nmore junk\r\n", "not a table"},
      {Database::kReactionPath, "key,speed\r\nA_B,1\r\n", "not a table"},
      {Database::kChemicalPath, shippedCdb + std::string(2 * 1024 * 1024, '\r'), "larger than 2 MB"},
      {Database::kChemicalPath, without(shippedCdb, "H2O"), "no H2O"},
      {Database::kChemicalPath, without(shippedCdb, "N2"), "no N2"},
  };
  for (auto& c : cases) {
    write(c.path, c.text);
    log.lines.clear();
    const std::string& shipped = std::string(c.path) == Database::kChemicalPath ? shippedCdb : shippedRdb;
    // Compared inside EXPECT_TRUE, so a failure prints the reason and not two whole tables.
    EXPECT_TRUE(load(c.path) == shipped) << c.reason;
    // An ASSERT, because the next checks read lines[0].
    ASSERT_EQ(log.lines.size(), 1u) << c.reason;
    EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("shipped table is used instead"), std::string::npos) << log.lines[0];
  }
  // A missing table is said too.
  fs::remove((dir / Database::kReactionPath).lexically_normal());
  log.lines.clear();
  EXPECT_TRUE(load(Database::kReactionPath) == shippedRdb);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("cannot be read"), std::string::npos);
}

// A damaged row does not condemn a table: the text comes back unchanged, bad row included, and
// nothing is logged.
TEST_F(UserContent, AUsableTableIsTakenAsItIs) {
  // One chemical more than shipped, and the reactions with a damaged row among the rest.
  std::string cdb = shippedCdb + "Zz9,Solid,1,1,Testium,Zz9,Zz9,1,1,1,10,0,100,200,0,0xFFFFFF,1,0xFFFFFF,1,0xFFFFFF,1,0xFFFFFF,1,0.3,0.1,a,b,c,d,0,0,0,0,0\r";
  std::string rdb = shippedRdb + "broken,row\r";
  write(Database::kChemicalPath, cdb);
  write(Database::kReactionPath, rdb);
  EXPECT_TRUE(load(Database::kChemicalPath) == cdb);
  EXPECT_TRUE(load(Database::kReactionPath) == rdb);
  // The message is built only when the check fails, so lines[0] is read only when there is a line.
  EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}

TEST_F(UserContent, ALabStartedOnEmptyTablesHasTheShippedChemicals) {
  write(Database::kChemicalPath, "");
  write(Database::kReactionPath, "");
  // Set before the lab starts and removed right after, so that later tests in this process do not
  // start from this folder.
  setenv("MIXORA_CONTENT", dir.c_str(), 1);
  std::string storage = fresh::uniqueStorage("content");
  auto app = fresh::startLab(storage);
  unsetenv("MIXORA_CONTENT");
  app->waitMs(500);
  EXPECT_TRUE(Database::chemicalsInstalled());
  EXPECT_FALSE(Database::Get("Liquid").empty());
  EXPECT_NE(Database::GetChem("H2O"), nullptr);
  EXPECT_FALSE(Database::ReactionPool().empty());
  app.reset();
  fs::remove(storage);
}
