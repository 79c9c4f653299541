// The saved flag's file as others may leave it: huge, with CR LF line ends, or where
// it cannot be saved. The lab reads what it can and goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "app/Saver.h"
#include "common/FileStorage.h"
#include "platform/Platform.h"

using namespace mixora;
namespace fs = std::filesystem;

namespace {
struct Lines : platform::Log {
  std::vector<std::string> lines;
  void line(const std::string& t) override { lines.push_back(t); }
};

struct StoreFiles : ::testing::Test {
  fs::path dir = fs::temp_directory_path() /
                 ("mixora-store-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::string file = (dir / "store.txt").string();
  Lines log;
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    platform::reset();
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
  }
  bool loadWith(backend::FileStorage& s) {
    platform::Platform p;
    p.storage = &s;
    p.log = &log;
    platform::install(p);
    return Saver::LoadBegin();
  }
  void writeRaw(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  std::vector<std::string> leftovers() {
    std::vector<std::string> v;
    for (auto& e : fs::recursive_directory_iterator(dir))
      if (e.path().string().find(".tmp") != std::string::npos) v.push_back(e.path().string());
    return v;
  }
};
}  // namespace

TEST_F(StoreFiles, ReadsTheSameWithCrLfAndNothingFromAnOversizedFile) {
  const struct {
    std::string text;
    bool set;
  } cases[] = {
      {"mixora-storage 1\nBegin=1\n", true},
      {"mixora-storage 1\r\nBegin=1\r\n", true},
      {"mixora-storage 1\r\nBegin=1", true},
      {"mixora-storage 1\r\n\r\nBegin=1\r\n", true},
      {"mixora-storage 1\r\nBegin=1\r\r\n", false},  // a stray CR is part of the value
      // Larger than any store we write: not read at all.
      {"mixora-storage 1\nBegin=1\n" + std::string(backend::FileStorage::kMaxBytes, '#') + "=x\n", false},
  };
  for (auto& k : cases) {
    writeRaw(k.text);
    backend::FileStorage s(dir.string(), file);
    EXPECT_EQ(loadWith(s), k.set) << k.text.substr(0, 40);
  }
  // A value holding a CR survives a save and a read.
  backend::FileStorage s(dir.string(), file);
  s.write("Mixora2", "note", "a\rb\r");
  s.flush("Mixora2");
  backend::FileStorage again(dir.string(), file);
  std::string v;
  ASSERT_TRUE(again.read("Mixora2", "note", v));
  EXPECT_EQ(v, "a\rb\r");
}

TEST_F(StoreFiles, AFailedSaveKeepsTheLabGoingLogsOnceAndLeavesNoTemporaryFile) {
  struct Case {
    const char* name;
    std::string path;
    std::function<bool()> arrange;  // false: cannot be arranged here
  };
  const Case cases[] = {
      {"folder in the file's place", file, [&] { return fs::create_directories(file); }},
      {"a file in the folder's place", (dir / "plain" / "store.txt").string(),
       [&] {
         std::ofstream(dir / "plain") << "x";
         return true;
       }},
      {"read-only folder", (dir / "ro" / "store.txt").string(),
       [&] {
         fs::create_directories(dir / "ro");
         fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
         return ::access((dir / "ro").c_str(), W_OK) != 0;  // root writes anyway
       }},
  };
  for (auto& k : cases) {
    SetUp();
    log.lines.clear();
    if (!k.arrange()) {
      fs::permissions(dir / "ro", fs::perms::owner_all, fs::perm_options::add);
      continue;
    }
    backend::FileStorage s(dir.string(), k.path);
    EXPECT_FALSE(loadWith(s)) << k.name;
    Saver::SaveBegin();
    Saver::SaveBegin();
    EXPECT_EQ(log.lines.size(), 1u) << k.name;
    EXPECT_TRUE(leftovers().empty()) << k.name;
    // The flag still holds for this run.
    EXPECT_TRUE(Saver::LoadBegin()) << k.name;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    if (fs::exists(dir / "ro")) fs::permissions(dir / "ro", fs::perms::owner_all, fs::perm_options::add);
  }
}
