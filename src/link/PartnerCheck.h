// Bounds on what a partner's message may add to this vessel. The relay forwards the
// partner's text unchecked, so anything here may be hostile.
#pragma once
#include <string>
#include <vector>

namespace mixora {

class Chem;

class PartnerCheck {
 public:
  static constexpr size_t kMaxText = 4096;  // a real pour report is a few hundred bytes
  static constexpr size_t kMaxItems = 32;   // a vessel holds a few dozen components at most
  static constexpr double kMinTemp = -273.15, kMaxTemp = 5000;
  static constexpr int kLumpsPerSecond = 4;
  static constexpr int kMaxLumpsAlive = 40;

  struct Item {
    const Chem* chem;
    double grams, temp;
  };
  // The items of a "pour" that may be added to a vessel of capVolume mL. Empty keys are
  // skipped; an item outside the bounds is left out. Lists of unequal length, too many
  // items or more than one vessel's worth in all drop the whole message (false).
  static bool pourItems(const std::string& amounts, const std::string& keys,
                        const std::string& temps, double capVolume, std::vector<Item>& out);
  // A "transfer" lump: a known chemical, a size that makes a lump of at least the lump
  // minimum and no larger than the vessel, a temperature in bounds.
  static const Chem* transfer(const std::string& key, const std::string& size,
                              const std::string& temp, double capVolume, double& sizeOut,
                              double& tempOut);
  // Whether one more lump may arrive now (at most a few a second, a cap on lumps alive).
  static bool lumpArrives(double nowMs, int lumpsAlive);

  // A finite number in the table's plain form; NaN for anything else.
  static double number(const std::string& s);
  static bool temperature(double t) { return t >= kMinTemp && t <= kMaxTemp; }
  // The largest lump side, in pixels, for a vessel of capVolume mL on this screen.
  static double maxSize(double capVolume);
  static double minSize(const Chem& c);

  // Logs the first time each reason is seen; later ones only count.
  static void reject(const std::string& why);
  static int rejected() { return rejected_; }
  static void reset();
  // Forgets recent arrivals only (a fuzzing run replays many partners on one clock).
  static void forgetArrivals() { arrivals_.clear(); }

 private:
  static std::vector<std::string> logged_;
  static std::vector<double> arrivals_;
  static int rejected_;
};

}  // namespace mixora
