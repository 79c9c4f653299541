#include <gtest/gtest.h>

#include <cmath>

#include "chem/TableReader.h"

namespace mixora {
namespace {

using Fields = std::vector<std::string>;

TEST(TableReaderTest, NumberRule) {
  struct Case {
    const char* text;
    double value;  // NAN: expect not-a-number
  } cases[] = {
      {"", 0},
      {"0", 0},
      {"42", 42},
      {"-3", -3},
      {"+2.5", 2.5},
      {"1023.41", 1023.41},
      {"1.000000E-06", 1e-6},
      {"7.70000000000E-10", 7.7e-10},
      {"2e3", 2000},
      {"1E+2", 100},
      {".5", 0.5},
      {"5.", 5},
      {"0xFFFFFF", 16777215},
      {"0x00ff80", 0x00ff80},
      {"\"1,023.41\"", NAN},  // a thousands separator keeps its quotes
      {"\"5\"", NAN},
      {"FFFFFF", NAN},
      {"0xFFFFF", NAN},
      {"0xFFFFFFF", NAN},
      {"0XFFFFFF", NAN},
      {"0xGGGGGG", NAN},
      {"1,5", NAN},
      {"1e", NAN},
      {"e5", NAN},
      {"-", NAN},
      {".", NAN},
      {"1.2.3", NAN},
      {"12abc", NAN},
      {"inf", NAN},
      {"nan", NAN},
      {"0x1p3", NAN},
  };
  for (const Case& c : cases) {
    double v = TableReader::number(c.text);
    if (std::isnan(c.value))
      EXPECT_TRUE(std::isnan(v)) << '"' << c.text << "\" read " << v;
    else
      EXPECT_DOUBLE_EQ(v, c.value) << '"' << c.text << '"';
  }
}

TEST(TableReaderTest, LineEndsCrAndCrLfReadAlike) {
  const std::string cr = "h1,h2\rA, 1 \rB,\t2\r";
  const std::string crlf = "h1,h2\r\nA, 1 \r\nB,\t2\r\n";
  const std::vector<Fields> want = {{"A", "1"}, {"B", "2"}};
  EXPECT_EQ(TableReader::read(cr), want);
  EXPECT_EQ(TableReader::read(crlf), want);
}

TEST(TableReaderTest, FileWithoutCrSplitsAtLf) {
  EXPECT_EQ(TableReader::read("h1,h2\nA,1\nB,2\n"), (std::vector<Fields>{{"A", "1"}, {"B", "2"}}));
  // No final line end either.
  EXPECT_EQ(TableReader::read("h\nA,1"), (std::vector<Fields>{{"A", "1"}}));
}

TEST(TableReaderTest, LoneLfInsideCrFileStaysInRow) {
  // Once a CR is present, LF alone is no row end: the two lines below are one row.
  auto rows = TableReader::read("h\rA,1\nB,2\r");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (Fields{"A", "1\nB", "2"}));
  // At a field's end it is trimmed like any blank.
  EXPECT_EQ(TableReader::read("h\rA,1\n\r"), (std::vector<Fields>{{"A", "1"}}));
}

TEST(TableReaderTest, QuotesKeepCommasAndJoinRows) {
  auto rows = TableReader::read("h\r\"a,b\",c\r");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (Fields{"\"a,b\"", "c"}));

  // An odd number of quotes carries the row on; the break between is dropped.
  rows = TableReader::read("h\rk,\"one\rtwo, three\",z\rnext,1\r");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (Fields{"k", "\"onetwo, three\"", "z"}));
  EXPECT_EQ(rows[1], (Fields{"next", "1"}));

  // With CR LF the LF of the dropped break stays inside the quoted text.
  rows = TableReader::read("h\r\nk,\"one\r\ntwo\"\r\n");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (Fields{"k", "\"one\ntwo\""}));

  // A quote that never closes swallows the rest of the file as one row.
  rows = TableReader::read("h\ra,\"b\rc\rd\r");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (Fields{"a", "\"bcd"}));
}

TEST(TableReaderTest, HeaderAndBlankRowsSkippedFieldsTrimmed) {
  auto rows = TableReader::readRows("\r \t \rHeader,x\r\r  a \t,\t b ,  \r \r,\r");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].fields, (Fields{"a", "b", ""}));
  EXPECT_EQ(rows[0].line, 5);
  // A row of commas is not empty.
  EXPECT_EQ(rows[1].fields, (Fields{"", ""}));
  EXPECT_EQ(rows[1].line, 7);
  EXPECT_TRUE(TableReader::read("").empty());
  EXPECT_TRUE(TableReader::read("only,a,header\r").empty());
}

TEST(TableReaderTest, ListColumnsSplitAtEveryMinus) {
  EXPECT_EQ(TableReader::splitList("Zn-HCl"), (Fields{"Zn", "HCl"}));
  EXPECT_EQ(TableReader::splitList(""), (Fields{""}));
  EXPECT_EQ(TableReader::numbers("0-100"), (std::vector<double>{0, 100}));
  // A leading minus makes an empty first item, which reads 0.
  EXPECT_EQ(TableReader::numbers("-10-50"), (std::vector<double>{0, 10, 50}));
  EXPECT_EQ(TableReader::numbers("1-2-1"), (std::vector<double>{1, 2, 1}));
}

}  // namespace
}  // namespace mixora
