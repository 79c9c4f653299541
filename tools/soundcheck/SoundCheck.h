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
  double playVolume, loudest;
  double playGain;          // heard gain at the usual volume (play level included)
  loudness::Level asset;    // the samples as stored
  loudness::Level heard;    // at the play volume, full range
  loudness::Level phone;    // at the play volume, through the small speaker
  double loudestPeakDb;     // the peak heard at the loudest volume
  double target;
  double tone, toneHz;      // largest share of energy within ±3 % of one frequency
  double below500, body;    // shares under 500 Hz and between 200 and 2,000 Hz
};

// One sound streamed at a given volume, as heard through the phone.
struct VolumeRow {
  std::string name, why;
  double volume;
  loudness::Level phone;
};

struct SceneRow {
  std::string name;
  double rawPeakDb;  // the sum before the limiter
  loudness::Level out;    // after the limiter (left channel)
  loudness::Level phone;
  loudness::Level settled;  // on the phone, from the second second on
  std::vector<float> stereo;  // interleaved, for writing out
};

std::vector<SoundRow> measureBank();
// The burning loop at the volumes the lab streams it at (ignitions, heater).
std::vector<VolumeRow> measureBurnVolumes();
std::vector<SceneRow> renderScenes();
// The two gentle busy scenes of renderScenes, by name, that an explosion must outdo.
extern const char* const kGentleScenes[2];
// One explosion sound at full volume over the heater's flame, as a blast in the lab.
SceneRow explosionAlone(const std::string& sound);
// The burner flicked in: the strip eases in over a second, as its Open does, with
// the swish of the slide and the click of it switching on.
SceneRow burnerSlide();
// A reaction making gas at `molPerSecond` for `seconds`, reported every frame.
SceneRow fizzAt(double molPerSecond, double seconds = 4);
// Representative rates, worked out from the reaction table at the 750 x 1334 device
// factor: zinc or chalk in hydrochloric acid, and chalk in vinegar.
constexpr double kFastFizz = 1e-4, kSlowFizz = 2e-5;
// Lumps shaken hard in a dry vessel: about 4.5 knocks a second per lump.
SceneRow shakenLumps(int lumps, double seconds = 6);
// The busy scene's count: about 36 knocks a second, as a hard shake of a few lumps
// split into a dozen plays in the headless lab.
constexpr int kShakenLumps = 8;
const char* kindName(SoundBank::Kind k);
// Writes 16-bit PCM WAV; `channels` 1 or 2.
bool writeWav(const std::string& path, const std::vector<float>& samples, int channels, int rate);

}  // namespace mixora::soundcheck
