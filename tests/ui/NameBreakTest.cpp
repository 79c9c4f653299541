// Line breaks of Chinese, Japanese and Korean names in a tile's cell.
#include <gtest/gtest.h>

#include <string>

#include "ui/NameBreak.h"

namespace mixora {
namespace {

// Every character one size wide, a space half of one.
double measure(const std::string& s, double size) {
  double w = 0;
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    i += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    w += b == ' ' ? 0.5 : 1;
  }
  return w * size;
}

TEST(NameBreak, WordsAndMorphemesStayWholeAndTheTypeShrinksBeforeAThirdLine) {
  struct Case {
    const char* text;
    const char* lg;
    double width;
    std::string lines;
    double size;
  } cases[] = {
      // Korean breaks only between words, and keeps their spaces on one line.
      {"질산\n은\n수용액", "ko", 80, "질산 은 수용액", 10},
      {"질산\n은\n수용액", "ko", 45, "질산 은\n수용액", 10},
      // A hydrate's count stays with its hydrate, not split inside 氢氧化.
      {"八水合氢氧化钡", "zh", 55, "八水合\n氢氧化钡", 10},
      // Between kanji and katakana, never inside the katakana word; no lone ム.
      {"塩化マグネシウム", "jp", 55, "塩化\nマグネシウム", 8.6},
      // One long katakana word: a step smaller on one line rather than cut.
      {"エチレングリコール", "jp", 80, "エチレングリコール", 8.6},
      {"硫代硫酸钠溶液", "zh", 50, "硫代硫酸\n钠溶液", 10},
  };
  for (const Case& c : cases) {
    auto l = NameBreak::fit(c.text, c.lg, c.width, 10, measure);
    EXPECT_EQ(l.text, c.lines) << c.text;
    EXPECT_NEAR(l.size, c.size, 1e-9) << c.text;
  }
  // Three lines come only at a smaller size.
  auto three = NameBreak::fit("氯化六氨合钴溶液", "zh", 25, 10, measure);
  EXPECT_EQ(three.lines, 3);
  EXPECT_LT(three.size, 10);
}

}  // namespace
}  // namespace mixora
