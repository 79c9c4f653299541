// An audio output with a limited number of channels whose play positions move
// only when the test advances time.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace mixora::soundtest {

// Stands in for the audio output so a test can see what was started, when and how loud. play()
// gives a known sound the lowest free channel and logs it in starts with the fake time. A channel
// is freed by stop(), or by advance() once its position reaches the sound's length, so tests
// alternate the calls they check with advance().
class FakeAudio : public platform::AudioOut {
 public:
  struct Channel {
    std::string name;
    double volume = 0;
    double pos = 0;
    bool busy = false;
  };
  struct Start {
    std::string name;
    int channel;
    double volume;
    double at;  // ms of fake time
  };

  explicit FakeAudio(int channels = kChannels) : channels_(channels) {}

  void add(const std::string& name, const platform::Pcm& pcm) override {
    lengths[name] = pcm.lengthMs();
    pcms[name] = pcm;
  }
  // Returns -1 both for a name never added and when every channel is busy; neither case is logged.
  int play(const std::string& name, double volume) override {
    if (!lengths.count(name)) return -1;
    for (int c = 0; c < static_cast<int>(channels_.size()); ++c) {
      if (channels_[c].busy) continue;
      channels_[c] = {name, volume, 0, true};
      starts.push_back({name, c, volume, now});
      return c;
    }
    return -1;
  }
  // at() throws on a bad index, so passing on the -1 of a failed play() doesn't go unnoticed.
  void setVolume(int channel, double volume) override { channels_.at(channel).volume = volume; }
  double position(int channel) const override {
    const Channel& c = channels_.at(channel);
    return c.busy ? c.pos : -1;
  }
  double length(const std::string& name) const override {
    auto it = lengths.find(name);
    return it == lengths.end() ? 0 : it->second;
  }
  // Name, volume and position stay readable through channel() until the next play() overwrites
  // them.
  void stop(int channel) override { channels_.at(channel).busy = false; }

  void advance(double ms) {
    now += ms;
    for (Channel& c : channels_) {
      if (!c.busy) continue;
      c.pos += ms;
      // Reaching the length counts as ended: a 300 ms sound advanced by 300 is already free.
      if (c.pos >= lengths[c.name]) c.busy = false;
    }
  }
  int sounding(const std::string& name) const {
    int n = 0;
    for (const Channel& c : channels_) n += c.busy && c.name == name;
    return n;
  }
  const Channel& channel(int c) const { return channels_.at(c); }

  std::map<std::string, double> lengths;
  std::map<std::string, platform::Pcm> pcms;
  std::vector<Start> starts;
  double now = 0;

 private:
  std::vector<Channel> channels_;
};

inline platform::Pcm silentPcm(double ms) {
  platform::Pcm p;
  p.samples.assign(static_cast<size_t>(p.rate * ms / 1000), 0);
  return p;
}

}  // namespace mixora::soundtest
