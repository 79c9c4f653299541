// Sound output: sounds are registered once as PCM, then played on channels.
// Volume changes should be eased over a few ms by the output, not stepped.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mixora::platform {

struct Pcm {
  int rate = 44100;              // samples per second, mono
  std::vector<int16_t> samples;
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
