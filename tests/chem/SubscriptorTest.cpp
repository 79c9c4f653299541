/*
 * Checks two text helpers: iSub, which prepares names and formulas for display, and getDeci, which
 * shortens numbers. Both are static calls from input to string, so the cases stand alone and need
 * no fixture.
 */
#include <gtest/gtest.h>

#include "chem/Subscriptor.h"

namespace mixora {
namespace {

// Each space becomes a line break and digits become subscripts. A count right after a dot stays
// full size, even with a space between them, until the next letter: in "·12H2O" the 12 stays and
// the 2 is lowered.
TEST(SubscriptorTest, ISub) {
  EXPECT_EQ(Subscriptor::iSub("Al2(SO4)3"), "Al\u2082(SO\u2084)\u2083");
  EXPECT_EQ(Subscriptor::iSub("0123456789"),
            "\u2080\u2081\u2082\u2083\u2084\u2085\u2086\u2087\u2088\u2089");
  EXPECT_EQ(Subscriptor::iSub("Sodium chloride"), "Sodium\nchloride");
  EXPECT_EQ(Subscriptor::iSub("Copper(II) sulfate 5"), "Copper(II)\nsulfate\n\u2085");
  // A hydrate's count after the dot is full size; the digits inside the group are not.
  EXPECT_EQ(Subscriptor::iSub("CuSO4·5H2O"), "CuSO\u2084·5H\u2082O");
  EXPECT_EQ(Subscriptor::iSub("KAl(SO4)2·12H2O"), "KAl(SO\u2084)\u2082·12H\u2082O");
  EXPECT_EQ(Subscriptor::iSub("Na2CO3\u2022 10H2O"), "Na\u2082CO\u2083\u2022\n10H\u2082O");
  EXPECT_EQ(Subscriptor::iSub("CaSO4\u22C52H2O"), "CaSO\u2084\u22C52H\u2082O");
  EXPECT_EQ(Subscriptor::iSub(""), "");
}

// Cuts downwards instead of rounding, so -2.56 gives -2.6 while 2.56 gives 2.5. Trailing zeros go,
// and a result of zero shows as "≈0". Working from the shortest decimal text matters for 4.35 to
// two places: 4.35 * 100 falls just below 435 in binary and would give 4.34.
TEST(SubscriptorTest, GetDeciCutsToShortestText) {
  const std::string zero = "\u22480";
  struct Case {
    double n;
    int d;
    std::string text;
  } cases[] = {
      {2.56, 1, "2.5"},      {4.35, 1, "4.3"},     {0.3, 1, "0.3"},     {0.7, 1, "0.7"},
      {0.05, 1, zero},       {0, 1, zero},         {-0.0, 1, zero},     {0.09999, 1, zero},
      {-0.05, 1, "-0.1"},    {-2.56, 1, "-2.6"},   {-3, 1, "-3"},       {25, 1, "25"},
      {25.0999, 1, "25"},    {99999, 1, "99999"},  {1.1, 1, "1.1"},     {2.3, 1, "2.3"},
      {1.13, 2, "1.13"},     {0.29, 2, "0.29"},    {4.35, 2, "4.35"},   {1.005, 2, "1"},
      {12.3456, 3, "12.345"}, {7.9, 0, "7"},       {0.4, 0, zero},      {-0.4, 0, "-1"},
      {100.25, 1, "100.2"},  {0.1 + 0.2, 1, "0.3"}, {1e-7, 1, zero},    {1234567.89, 1, "1234567.8"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Subscriptor::getDeci(c.n, c.d), c.text) << c.n << " to " << c.d;
}

}  // namespace
}  // namespace mixora
