// A liquid, a recording socket and the link open: what the partner's messages add is
// recorded instead of filled.
#pragma once
#include <string>
#include <vector>

#include "../liquid/LiquidFixtures.h"
#include "LinkFakes.h"
#include "lab/Lab.h"

namespace mixora::linktest {

// Serves pours and transfers alike; for a transfer, grams holds the lump's size, solo is false and
// seconds is 0.
struct FillRecord {
  bool solo;
  double grams;
  std::string key;
  double temp, seconds;
};

class VivUroReceive : public liquidtest::LiquidTest {
 public:
  void SetUp() override {
    LiquidTest::SetUp();
    platform::Platform p = platform::current();
    p.socket = &socket;
    p.log = &log;
    platform::install(p);
    VivUro::reset();
    lab.MainLiquid = liquid;
    VivUro::lab = &lab;
    VivUro::fill = [this](bool solo, double g, const Chem* c, double t, double s) {
      fills.push_back({solo, g, c->CName, t, s});
    };
    VivUro::transferIn = [this](const Chem* c, double size, double t) {
      transfers.push_back({false, size, c->CName, t, 0});
    };
    VivUro::Open(true);
  }
  void TearDown() override {
    lab.MainLiquid.reset();
    VivUro::reset();
    LiquidTest::TearDown();
  }
  void paired() { VivUro::Proceed("paired"); }
  Lab lab;  // the vessel a partner pours into
  linktest::FakeSocket socket;
  linktest::RecordingLog log;
  std::vector<FillRecord> fills, transfers;
};

}  // namespace mixora::linktest
