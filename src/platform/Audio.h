// Sound output: sounds are registered once as PCM, then played on channels.
// Volume changes should be eased over a few ms by the output, not stepped.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace mixora::platform {

// How a channel's volume becomes the gain a sound is played at. A quiet sound's
// level may exceed what its 16-bit samples can hold, so part of it (`gain`) is
// applied at play time. Around `knee` (a sound's usual volume) the volume may be
// heard along a gentler curve, v^taper under it and v^over above it (exponents < 1),
// for a sound the lab plays both very softly and loudly. The result never exceeds
// unity, so no play is heard above the samples' own peak.
struct PlayLevel {
  double gain = 1, knee = 0, taper = 1, over = 1;
  double shape(double volume) const {
    if (!(volume > 0)) return 0;  // also catches NaN
    if (!(knee > 0)) return volume;
    return knee * std::pow(volume / knee, volume < knee ? taper : over);
  }
  double heard(double volume) const { return std::clamp(shape(volume) * gain, 0.0, 1.0); }
};

struct Pcm {
  int rate = 44100;              // samples per second, mono
  std::vector<int16_t> samples;
  PlayLevel level;               // outputs play each channel at level.heard(volume)
  double lengthMs() const { return rate > 0 ? samples.size() * 1000.0 / rate : 0.0; }
};

class AudioOut {
 public:
  static constexpr int kChannels = 32;
  virtual ~AudioOut() = default;
  virtual void add(const std::string& name, const Pcm& pcm) = 0;
  // Starts the sound from its beginning; returns the channel or -1 when none is free
  // (or the sound is unknown).
  virtual int play(const std::string& name, double volume) = 0;
  virtual void setVolume(int channel, double volume) = 0;
  // Play position of the channel in ms; negative once it has finished.
  virtual double position(int channel) const = 0;
  virtual double length(const std::string& name) const = 0;
  virtual void stop(int channel) = 0;
  // Stereo position from -1 (left) to 1 (right); outputs without stereo ignore it.
  virtual void setPan(int channel, double pan) { (void)channel, (void)pan; }
  // Stops the channel over `ms`, so that the cut does not click.
  virtual void fadeOut(int channel, double ms) {
    (void)ms;
    stop(channel);
  }
};

}  // namespace mixora::platform
