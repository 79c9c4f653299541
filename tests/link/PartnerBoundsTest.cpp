// What a partner's messages may add here, whatever the partner sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ReceiveFixture.h"
#include "engine/Timers.h"
#include "link/PartnerCheck.h"

namespace mixora {
namespace {

using linktest::VivUroReceive;

std::string repeat(const std::string& item, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += item;
  return s;
}

std::string pourOf(int n, const std::string& grams = "1") {
  return "pour^" + repeat(grams + "_", n) + "^" + repeat("H2O_", n) + "^" + repeat("25_", n) +
         "^1000";
}

TEST_F(VivUroReceive, PartnerPoursAddOnlyWhatOneVesselCanHold) {
  // The vessel here holds 750 × 1334 / 4631.3 ≈ 216 mL.
  struct Case {
    std::string text;
    size_t fills;
  } cases[] = {
      {"pour^5_^H2O_^25_^1000", 1},
      {"pour^1e-300_^Salt_^25_^1000", 0},      // no amount at all
      {"pour^0.009_^H2O_^25_^1000", 0},        // below the smallest entry
      {"pour^0.01_^H2O_^25_^1000", 1},
      {"pour^1e300_^H2O_^25_^1000", 0},
      {"pour^300_^H2O_^25_^1000", 0},          // more than the vessel holds
      {"pour^5_^H2O_^-273.15_^1000", 1},
      {"pour^5_^H2O_^-273.16_^1000", 0},       // below absolute zero
      {"pour^5_^H2O_^5000_^1000", 1},
      {"pour^5_^H2O_^5000.1_^1000", 0},
      {"pour^5_^H2O_^nan_^1000", 0},
      {"pour^5_5_^H2O_^25_^1000", 0},          // lists of unequal length
      {"pour^5_^H2O_^25_25_^1000", 0},
      {"pour^5_5_^Nope_H2O_^25_25_^1000", 1},  // the unknown item alone is left out
      {"pour^5_5_^_H2O_^25_25_^1000", 1},      // an empty key is skipped
      {pourOf(32), 32},
      {pourOf(33), 0},                         // too many items
      {pourOf(5000), 0},
      {pourOf(20, "20"), 0},                   // 400 mL in one report
      {"pour^" + repeat("1", 5000) + "_^H2O_^25_^1000", 0},  // longer than any report
  };
  paired();
  for (auto& c : cases) {
    fills.clear();
    VivUro::lastE = 0;
    VivUro::Proceed(c.text);
    EXPECT_EQ(fills.size(), c.fills) << c.text.substr(0, 80);
    for (auto& f : fills) {
      EXPECT_GE(f.temp, -273.15);
      EXPECT_LE(f.temp, 5000);
    }
  }
}

TEST_F(VivUroReceive, PartnerLumpsAreBoundedInSizeTemperatureAndRate) {
  struct Case {
    std::string text;
    size_t transfers;
  } cases[] = {
      {"transfer^Salt^30^25", 1},
      {"transfer^Salt^1e-9^25", 0},
      {"transfer^Salt^1e300^25", 0},
      {"transfer^Salt^10^25", 0},    // below the lump minimum: it would vanish at once
      {"transfer^Salt^376^25", 0},   // wider than half the screen
      {"transfer^Salt^30^-300", 0},
      {"transfer^Salt^30^1e9", 0},
      {"transfer^Salt^inf^25", 0},
      {"transfer^Nope^30^25", 0},
  };
  paired();
  double t = 0;
  for (auto& c : cases) {
    transfers.clear();
    t += 2000;  // apart enough that the rate never decides
    engine::Timers::advanceTo(t);
    VivUro::Proceed(c.text);
    EXPECT_EQ(transfers.size(), c.transfers) << c.text;
  }

  // A burst: a few a second get through, the rest add nothing.
  transfers.clear();
  t += 2000;
  engine::Timers::advanceTo(t);
  for (int i = 0; i < 50; ++i) VivUro::Proceed("transfer^Salt^30^25");
  EXPECT_EQ(transfers.size(), size_t(PartnerCheck::kLumpsPerSecond));
  engine::Timers::advanceTo(t + 999);
  VivUro::Proceed("transfer^Salt^30^25");
  EXPECT_EQ(transfers.size(), size_t(PartnerCheck::kLumpsPerSecond));
  engine::Timers::advanceTo(t + 1000);
  VivUro::Proceed("transfer^Salt^30^25");
  EXPECT_EQ(transfers.size(), size_t(PartnerCheck::kLumpsPerSecond) + 1);
}

TEST_F(VivUroReceive, EachKindOfRejectionIsLoggedOnce) {
  paired();
  for (int i = 0; i < 3; ++i) {
    VivUro::Proceed("pour^1e300_^H2O_^25_^1000");
    VivUro::Proceed("transfer^Salt^1e300^25");
  }
  auto count = [&](const std::string& needle) {
    return std::count_if(log.lines.begin(), log.lines.end(),
                         [&](const std::string& l) { return l.find(needle) != std::string::npos; });
  };
  EXPECT_EQ(count("pour amount out of bounds"), 1);
  EXPECT_EQ(count("lump size out of bounds"), 1);
  EXPECT_EQ(PartnerCheck::rejected(), 6);
}

TEST_F(VivUroReceive, NothingIsAddedBeforePairingOrAfterItEnds) {
  const char* messages[] = {"pour^5_^H2O_^25_^1000", "transfer^Salt^30^25"};
  for (const char* m : messages) VivUro::Proceed(m);
  EXPECT_TRUE(fills.empty());
  EXPECT_TRUE(transfers.empty());

  paired();
  VivUro::Proceed(messages[0]);
  EXPECT_EQ(fills.size(), 1u);
  EXPECT_EQ(VivUro::lastE, 1000);
  // A repeated "paired" (a partner typing it) changes nothing.
  VivUro::Proceed("paired");
  EXPECT_EQ(VivUro::lastE, 1000);

  VivUro::Proceed("unpaired");
  EXPECT_FALSE(VivUro::isPaired);
  EXPECT_EQ(pourInStops, 1);  // the partner's stream ends with the pairing
  EXPECT_EQ(VivUro::lastE, 0);
  for (const char* m : messages) VivUro::Proceed(m);
  VivUro::Proceed("unpaired");
  EXPECT_EQ(fills.size(), 1u);
  EXPECT_TRUE(transfers.empty());
  EXPECT_EQ(pourInStops, 1);
}

TEST_F(VivUroReceive, PoursInQuickSuccessionCountWhatIsStillFilling) {
  VivUro::fill = nullptr;
  paired();
  // Each report is well within one vessel; together they would overflow it many times.
  for (int i = 0; i < 200; ++i)
    VivUro::Proceed("pour^50_^H2O_^25_^" + std::to_string(1000 + i));
  double pending = 0;
  for (auto& e : liquid->chemList) pending += e->tomass / e->chem->Density2;
  EXPECT_LT(pending, liquid->getCapVolume());
}

}  // namespace
}  // namespace mixora
