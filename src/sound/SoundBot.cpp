#include "sound/SoundBot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <map>

#include "platform/Audio.h"
#include "platform/Platform.h"
#include "sound/Fizz.h"
#include "sound/LoudnessBudget.h"
#include "sound/SoundBank.h"

namespace mixora {
namespace {

std::map<std::string, int>& streams() {
  static std::map<std::string, int> s;
  return s;
}

struct Voice {
  int channel;
  std::string name;
  double volume = 0;    // as the lab asked, clamped
  double share = 1;     // the budget's factor on its heard gain
  bool scalable = false;
  double at = -1;       // when it started (app clock, ms)
};

std::map<std::string, std::deque<Voice>>& voices() {
  static std::map<std::string, std::deque<Voice>> v;
  return v;
}
// A big sound drowns the small ones that start with it: the drip of a blast's splash,
// the chime of a reaction seen for the first time in the same frame.
constexpr double kMaskMs = 60;
double& lastBigAt() {
  static double t = -1e9;
  return t;
}
double clockNow() {
  platform::Clock* c = platform::current().clock;
  return c ? c->now() : -1;
}
bool isBig(const std::string& sound) { return SoundBank::kind(sound) == SoundBank::Kind::Big; }

// A discovery chimes once: two equations found in the same moment (magnesium burning
// to its oxide and its nitride) are one discovery to the ear.
constexpr double kChimeGapMs = 1500;
std::map<std::string, double>& lastChime() {
  static std::map<std::string, double> t;
  return t;
}

// Fades out the small voices started just before a big one.
void drownRecent(platform::AudioOut& out, double now) {
  for (auto& [f, q] : voices())
    for (auto it = q.begin(); it != q.end();) {
      if (it->at >= 0 && now - it->at <= kMaskMs && !isBig(it->name)) {
        out.fadeOut(it->channel, 30);
        it = q.erase(it);
      } else {
        ++it;
      }
    }
}
std::map<std::string, LoudnessBudget>& budgets() {
  static std::map<std::string, LoudnessBudget> b;
  return b;
}
std::map<std::string, int>& lastVariant() {
  static std::map<std::string, int> v;
  return v;
}

// The variant choice has its own generator so that sounds take nothing from the
// lab's random sequence (a scripted run stays the same with or without sound).
uint32_t& seed() {
  static uint32_t s = 0x2545f491u;
  return s;
}
uint32_t nextBits() {
  uint32_t& s = seed();
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

// A channel handed out again has finished whatever it played before: a stream
// recorded on it is over and must not have its volume set any more.
void claimed(int channel, const std::string& by) {
  if (channel < 0) return;
  for (auto& [f, q] : voices()) {
    q.erase(std::remove_if(q.begin(), q.end(), [&](const Voice& v) { return v.channel == channel; }),
            q.end());
  }
  auto& s = streams();
  for (auto it = s.begin(); it != s.end();) {
    if (it->second == channel && it->first != by) {
      it = s.erase(it);
    } else {
      ++it;
    }
  }
}

double clampVolume(double v) {
  if (!(v > 0)) return 0;  // also catches NaN
  return std::min(v, 1.0);
}

std::string pickVariant(const std::string& sound) {
  int n = SoundBank::variants(sound);
  if (n <= 0) return sound;
  int& last = lastVariant()[sound];
  int k = static_cast<int>(nextBits() % static_cast<uint32_t>(n));  // one of the n others
  if (k >= last) ++k;
  last = k;
  return SoundBank::variantName(sound, k);
}

// The volume at which `level` is heard at `heard` (the inverse of PlayLevel::heard).
double volumeHeardAt(const platform::PlayLevel& level, double heard) {
  if (!(heard > 0) || !(level.gain > 0)) return 0;
  double s = heard / level.gain;
  if (level.knee > 0) s = level.knee * std::pow(s / level.knee, 1 / (s < level.knee ? level.taper : level.over));
  return std::min(s, 1.0);
}

// A start whose share of the budget is under this (-20 dB) would add nothing to the
// rattle it joins, but take a voice from a louder one: it is not played.
constexpr double kLeastShare = 0.1;

// Scales a start of a budgeted family to its share: returns the volume to play it
// at, or a negative value for a start not to play. Knocks are scaled only above
// their usual volume (a contact's knock follows its impulse and stays as it is),
// but every start spends from the budget. The family's voices still sounding
// come down to the same share, so the first knocks of a rattle do not ring out
// over the rest.
double budgeted(platform::AudioOut& out, const std::string& fam, const std::string& sound, double volume,
                Voice& voice) {
  double refill = SoundBot::budgetRefill(sound);
  platform::Clock* clock = platform::current().clock;
  if (!(refill > 0) || !clock) return volume;
  platform::PlayLevel level = SoundBank::playLevelOf(sound);
  // The budget's unit: a knock at its loudest; two splashes at their usual volume.
  const bool knocks = fam == "Au_Hit_";
  double unit = knocks ? level.heard(SoundBank::loudestVolume(sound)) : level.heard(SoundBank::playVolume(sound));
  double capacity = knocks ? unit * unit : 2 * unit * unit;
  auto it = budgets().find(fam);
  if (it == budgets().end()) it = budgets().emplace(fam, LoudnessBudget(capacity, refill * unit * unit)).first;
  double heard = level.heard(volume);
  voice.scalable = SoundBot::budgetScales(sound, volume);
  voice.share = it->second.take(clock->now(), heard * heard, voice.scalable);
  if (voice.share >= 1) return volume;
  if (voice.share < kLeastShare) return -1;
  for (Voice& v : voices()[fam]) {
    if (!v.scalable || v.share <= voice.share || !(out.position(v.channel) >= 0)) continue;
    v.share = voice.share;
    platform::PlayLevel l = SoundBank::playLevelOf(v.name);
    out.setVolume(v.channel, volumeHeardAt(l, l.heard(v.volume) * v.share));
  }
  return volumeHeardAt(level, heard * voice.share);
}

// Keeps a family within its cap: forgets voices that have ended and fades out the
// oldest while the family is full.
void makeRoom(platform::AudioOut& out, const std::string& fam, int cap) {
  auto& q = voices()[fam];
  q.erase(std::remove_if(q.begin(), q.end(),
                         [&](const Voice& v) { return out.position(v.channel) < 0; }),
          q.end());
  while (static_cast<int>(q.size()) >= cap) {
    out.fadeOut(q.front().channel, 12);
    q.pop_front();
  }
}

}  // namespace

std::string SoundBot::family(const std::string& sound) {
  std::string f = SoundBank::baseName(sound);
  while (!f.empty() && std::isdigit(static_cast<unsigned char>(f.back()))) f.pop_back();
  for (const char* k : {"Au_Hit_", "Au_Fall_", "Au_Explosion_", "Au_Pour_fast", "Au_Pickup_"}) {
    if (f.rfind(k, 0) == 0) return k;
  }
  return f;
}

double SoundBot::budgetRefill(const std::string& sound) {
  const std::string f = family(sound);
  if (f == "Au_Hit_") return kKnockRefill;
  if (f == "Au_Drip" || f == "Au_Waterlap") return kSplashRefill;
  return 0;
}

bool SoundBot::budgetScales(const std::string& sound, double volume) {
  return family(sound) != "Au_Hit_" || volume > SoundBank::playVolume(sound);
}

int SoundBot::familyCap(const std::string& sound) {
  std::string f = family(sound);
  if (f == "Au_Explosion_") return 2;
  if (f == "Au_Drip" || f == "Au_Waterlap" || f == "Au_Hit_" || f == "Au_Shake") return 4;
  return 3;
}

double SoundBot::panAt(double x, double width) {
  if (!(width > 0) || !std::isfinite(x)) return 0;
  return std::clamp(2 * x / width - 1, -1.0, 1.0) * 0.7;
}

void SoundBot::play(const std::string& sound, double volume, double pan) {
  platform::AudioOut* out = platform::current().audio;
  if (!out) return;
  const double now = clockNow();
  const bool big = isBig(sound);
  if (!big && now >= 0 && now - lastBigAt() <= kMaskMs) return;
  if (now >= 0 && sound == "Au_Discovery") {
    auto it = lastChime().find(sound);
    if (it != lastChime().end() && now >= it->second && now - it->second < kChimeGapMs) return;
    lastChime()[sound] = now;
  }
  if (big && now >= 0) {
    drownRecent(*out, now);
    lastBigAt() = now;
  }
  SoundBank::need(sound);
  std::string fam = family(sound);
  Voice voice{-1, sound, clampVolume(volume)};
  double played = budgeted(*out, fam, sound, voice.volume, voice);
  if (played < 0) return;
  makeRoom(*out, fam, familyCap(sound));
  std::string v = pickVariant(sound);
  int ch = out->play(v, played);
  // An output given only the sounds themselves (no variants) still plays them.
  if (ch < 0 && v != sound) ch = out->play(sound, played);
  claimed(ch, std::string());
  if (ch < 0) return;
  if (pan != 0 && std::isfinite(pan)) out->setPan(ch, std::clamp(pan, -1.0, 1.0));
  voice.channel = ch;
  voice.at = now;
  voices()[fam].push_back(voice);
}

void SoundBot::stream(const std::string& sound, double volume) {
  platform::AudioOut* out = platform::current().audio;
  if (!out) return;
  SoundBank::need(sound);
  volume = clampVolume(volume);
  auto& s = streams();
  auto it = s.find(sound);
  bool finished = false;
  bool start = it == s.end();
  if (!start) {
    double pos = out->position(it->second);
    finished = pos < 0;
    start = finished || pos >= out->length(sound) - kRestartMs;
  }
  if (start) {
    int ch = out->play(sound, volume);
    claimed(ch, sound);
    if (ch >= 0) {
      it = s.insert_or_assign(sound, ch).first;
    } else if (finished) {
      // Nothing free and the old channel is done: it may soon carry another sound.
      s.erase(it);
      it = s.end();
    }
  }
  if (it != s.end()) out->setVolume(it->second, volume);
}

void SoundBot::streamStop(const std::string& sound) {
  auto& s = streams();
  auto it = s.find(sound);
  if (it == s.end()) return;
  if (platform::AudioOut* out = platform::current().audio) out->fadeOut(it->second, kStopFadeMs);
  s.erase(it);
}

void SoundBot::reset() {
  Fizz::reset();
  streams().clear();
  voices().clear();
  budgets().clear();
  lastVariant().clear();
  lastBigAt() = -1e9;
  lastChime().clear();
  seed() = 0x2545f491u;
}

int SoundBot::streamChannel(const std::string& sound) {
  auto it = streams().find(sound);
  return it == streams().end() ? -1 : it->second;
}

}  // namespace mixora
