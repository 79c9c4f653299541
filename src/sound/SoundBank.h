// The app's sound assets, made by code at start-up so that no recorded audio ships
// and every backend plays the same sounds.
#pragma once
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace mixora {

class SoundBank {
 public:
  // What a sound is for decides how loud it is heard: interface ticks, chimes, the
  // lab's own events, the big events, and the continuous beds.
  enum class Kind { Tick, Chime, Event, Big, Bed };

  static const std::vector<std::string>& names();
  // True for the sounds meant to be kept going with SoundBot::stream.
  static bool isLoop(const std::string& name);
  // Synthesises the sound as mono PCM at kRate; empty for an unknown name. The
  // same name always gives the same samples.
  static platform::Pcm make(const std::string& name);
  // Adds every sound to the output; the synthesis runs on the first call only.
  static void installAll(platform::AudioOut& out);

  // Start-up without waiting for the synthesis: the attached output (while it is the
  // platform's) gets each sound with its variants when it is first played (need) or
  // when makeSome reaches it, the sounds of the first seconds first. A sound made
  // earlier in the process is not made again. nullptr detaches.
  static void attach(platform::AudioOut* out);
  static void need(const std::string& name);
  // Makes sounds not made yet until about budgetMs have passed (at least one);
  // false once every sound is in the output.
  static bool makeSome(double budgetMs);
  // Sounds (not counting variants) handed to the current output so far.
  static size_t given();

  static Kind kind(const std::string& name);
  static double playVolume(const std::string& name);
  // The loudest volume the lab ever plays it at: there it peaks at the ceiling at most.
  static double loudestVolume(const std::string& name);
  // How the outputs turn a volume of the sound into its heard gain (see platform::PlayLevel).
  static platform::PlayLevel playLevelOf(const std::string& name);
  // Loudness (LUFS, loudest 400 ms, through a phone speaker) a kind is heard at.
  static double target(Kind k);
  // Extra pitch variants installed as "name~1" … "name~N" beside the sound itself.
  static int variants(const std::string& name);
  static std::string variantName(const std::string& name, int k);
  static std::string baseName(const std::string& played);

  // How each sound is brought to its target: a gain on its peak-normalised samples
  // (what exceeds kCeiling is applied at play time, see platform::PlayLevel), with
  // soft saturation as well when the drive is above 1. `calibrate` measures it (slow);
  // `storedLevel` reads the table soundcheck --calibrate writes (SoundLevels.cpp).
  struct Level {
    double gain = 1, drive = 1;
  };
  static Level calibrate(const std::string& name);
  static const Level* storedLevel(const std::string& name);

  static constexpr int kRate = 44100;
  static constexpr double kCeiling = 0.88;  // just under -1 dBFS
  static constexpr double kMaxDrive = 6;
  // Streamed sounds fade in and out over this long at their ends. SoundBot starts
  // the next instance 100 ms before the end, a frame or so later than that at
  // 45 frames per second, so the overlap acts as an equal-power crossfade.
  static constexpr double kLoopFadeMs = 90;
};

}  // namespace mixora
