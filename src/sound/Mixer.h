// A software mixer with the same channels as a device's output: stereo, eased
// volume changes, pan, fades, and the limiter on the sum. The sound tool and the
// tests render scenes through it to hear what a phone would play.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "sound/Limiter.h"

namespace mixora {

class Mixer : public platform::AudioOut {
 public:
  explicit Mixer(int rate = 44100, bool limit = true);
  void add(const std::string& name, const platform::Pcm& pcm) override;
  int play(const std::string& name, double volume) override;
  void setVolume(int channel, double volume) override;
  double position(int channel) const override;
  double length(const std::string& name) const override;
  void stop(int channel) override;
  void setPan(int channel, double pan) override;
  void fadeOut(int channel, double ms) override;

  // Mixes the next `ms` into the output (interleaved stereo floats).
  void render(double ms);
  const std::vector<float>& output() const { return out_; }
  // The loudest sample before the limiter.
  double rawPeak() const { return rawPeak_; }
  int busyChannels() const;

  static constexpr double kRampMs = 15;  // volume changes are eased over this long

 private:
  struct Sound {
    std::vector<float> samples;
    platform::PlayLevel level;
  };
  struct Channel {
    const Sound* sound = nullptr;
    size_t pos = 0;
    double gain = 0, target = 0, pan = 0;
    double fade = -1;  // fade-out step per sample while fading
    bool busy = false;
  };
  int rate_;
  bool limit_;
  std::map<std::string, Sound> sounds_;
  Channel ch_[kChannels];
  Limiter limiter_;
  std::vector<float> out_;
  double rawPeak_ = 0;
};

}  // namespace mixora
