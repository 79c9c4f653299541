#include "sound/SoundBot.h"
#include "sound/SoundBank.h"

#include <algorithm>
#include <map>

#include "platform/Audio.h"
#include "platform/Platform.h"

namespace mixora {
namespace {

std::map<std::string, int>& streams() {
  static std::map<std::string, int> s;
  return s;
}

// A channel handed out again has finished whatever it played before: a stream
// recorded on it is over and must not have its volume set any more.
void claimed(int channel, const std::string& by) {
  if (channel < 0) return;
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

}  // namespace

void SoundBot::play(const std::string& sound, double volume) {
  platform::AudioOut* out = platform::current().audio;
  if (out) SoundBank::need(sound);
  if (out) claimed(out->play(sound, clampVolume(volume)), std::string());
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
  if (platform::AudioOut* out = platform::current().audio) out->stop(it->second);
  s.erase(it);
}

void SoundBot::reset() { streams().clear(); }

int SoundBot::streamChannel(const std::string& sound) {
  auto it = streams().find(sound);
  return it == streams().end() ? -1 : it->second;
}

}  // namespace mixora
