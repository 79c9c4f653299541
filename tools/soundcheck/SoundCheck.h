// Measures the sound bank as a phone plays it: every sound at the volume the lab
// plays it at, and busy scenes mixed through the same channels and limiter.
#pragma once
#include <string>
#include <vector>

#include "sound/Loudness.h"
#include "sound/SoundBank.h"

namespace mixora::soundcheck {

struct SoundRow {
  std::string name;
  SoundBank::Kind kind;
  double playVolume;
  loudness::Level asset;  // the samples as stored
  loudness::Level heard;  // at the play volume, full range
  loudness::Level phone;  // at the play volume, through the small speaker
  double target;
  bool atCeiling;  // pushed to the peak ceiling and still short of the target
};

struct SceneRow {
  std::string name;
  double rawPeakDb;  // the sum before the limiter
  loudness::Level out;    // after the limiter (left channel)
  loudness::Level phone;
  std::vector<float> stereo;  // interleaved, for writing out
};

std::vector<SoundRow> measureBank();
std::vector<SceneRow> renderScenes();
const char* kindName(SoundBank::Kind k);
// Writes 16-bit PCM WAV; `channels` 1 or 2.
bool writeWav(const std::string& path, const std::vector<float>& samples, int channels, int rate);

}  // namespace mixora::soundcheck
