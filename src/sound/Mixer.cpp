/*
 * Plays named mono sounds on a fixed set of channels and appends stereo blocks to one growing
 * buffer. Volume, pan, fade and stop calls only change channel state; render turns that state into
 * samples, so they take effect with the next block.
 */
#include "sound/Mixer.h"

#include <algorithm>
#include <cmath>

namespace mixora {

Mixer::Mixer(int rate, bool limit) : rate_(rate), limit_(limit), limiter_(rate, 2) {}

void Mixer::add(const std::string& name, const platform::Pcm& pcm) {
  std::vector<float> v(pcm.samples.size());
  for (size_t i = 0; i < v.size(); ++i) v[i] = pcm.samples[i] / 32768.0f;
  sounds_[name] = {std::move(v), pcm.level};
}

int Mixer::play(const std::string& name, double volume) {
  auto it = sounds_.find(name);
  if (it == sounds_.end()) return -1;
  for (int c = 0; c < kChannels; ++c) {
    if (ch_[c].busy) continue;
    double g = it->second.level.heard(volume);
    // Gain starts at its target, so the attack is not ramped. The map's nodes stay put, so the
    // pointer outlives later insertions.
    ch_[c] = Channel{&it->second, 0, g, g, 0, -1, true};
    return c;
  }
  return -1;
}

void Mixer::setVolume(int c, double volume) {
  if (c >= 0 && c < kChannels && ch_[c].sound) ch_[c].target = ch_[c].sound->level.heard(volume);
}

double Mixer::position(int c) const {
  if (c < 0 || c >= kChannels || !ch_[c].busy) return -1;
  return ch_[c].pos * 1000.0 / rate_;
}

double Mixer::length(const std::string& name) const {
  auto it = sounds_.find(name);
  return it == sounds_.end() ? 0 : it->second.samples.size() * 1000.0 / rate_;
}

void Mixer::stop(int c) {
  if (c >= 0 && c < kChannels) ch_[c].busy = false;
}

void Mixer::setPan(int c, double pan) {
  if (c >= 0 && c < kChannels) ch_[c].pan = std::clamp(pan, -1.0, 1.0);
}

void Mixer::fadeOut(int c, double ms) {
  if (c < 0 || c >= kChannels || !ch_[c].busy) return;
  // With no duration the step is 1, which frees the channel on the next frame rendered.
  ch_[c].fade = ms > 0 ? 1000.0 / (ms * rate_) : 1.0;
}

int Mixer::busyChannels() const {
  int n = 0;
  for (const Channel& c : ch_) n += c.busy;
  return n;
}

void Mixer::render(double ms) {
  size_t frames = static_cast<size_t>(std::lround(ms * rate_ / 1000));
  size_t at = out_.size();
  out_.resize(at + 2 * frames, 0.0f);
  // Taken only after the resize, which may move the buffer.
  float* o = out_.data() + at;
  // The largest gain change per frame: a full step of 1 takes kRampMs, a step of 0.5 half as long.
  double ramp = 1000.0 / (kRampMs * rate_);
  for (Channel& c : ch_) {
    if (!c.busy) continue;
    // Equal-power pan.
    double a = (c.pan + 1) * 0.25 * 3.14159265358979;
    // The root of 2 makes the centre unity: at pan 0 both sides get 0.707 · 1.414 = 1, while a
    // hard pan gives one side 1.414.
    double l = std::cos(a) * std::sqrt(2.0), r = std::sin(a) * std::sqrt(2.0);
    double fadeGain = 1;
    for (size_t f = 0; f < frames && c.busy; ++f) {
      const std::vector<float>& pcm = c.sound->samples;
      if (c.pos >= pcm.size()) {
        c.busy = false;
        break;
      }
      double d = c.target - c.gain;
      c.gain += std::clamp(d, -ramp, ramp);
      if (c.fade > 0) {
        fadeGain -= c.fade;
        if (fadeGain <= 0) {
          c.busy = false;
          break;
        }
      }
      double v = pcm[c.pos++] * c.gain * fadeGain;
      o[2 * f] += static_cast<float>(v * l);
      o[2 * f + 1] += static_cast<float>(v * r);
    }
    if (c.busy && c.fade > 0) {
      // Keep the fade where it got to for the next block.
      c.target *= fadeGain;
      c.gain *= fadeGain;
    }
  }
  // Measured on the finished sum, before the limiter overwrites the block in place.
  for (size_t i = 0; i < 2 * frames; ++i) rawPeak_ = std::max(rawPeak_, double(std::fabs(o[i])));
  if (limit_) limiter_.process(o, frames);
}

}  // namespace mixora
