// The app's sound assets, made by code at start-up so that no recorded audio ships
// and every backend plays the same sounds.
#pragma once
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace mixora {

class SoundBank {
 public:
  static const std::vector<std::string>& names();
  // True for the sounds meant to be kept going with SoundBot::stream.
  static bool isLoop(const std::string& name);
  // Synthesises the sound as mono PCM at kRate; empty for an unknown name. The
  // same name always gives the same samples.
  static platform::Pcm make(const std::string& name);
  // Adds every sound to the output; the synthesis runs on the first call only.
  static void installAll(platform::AudioOut& out);

  // Start-up without waiting for the synthesis: the current platform's output gets
  // each sound when it is first played (need) or when makeSome reaches it, the
  // sounds of the first seconds first. A sound made earlier in the process is not
  // made again.
  static void need(const std::string& name);
  // Makes sounds not made yet until about budgetMs have passed (at least one);
  // false once every sound is in the output.
  static bool makeSome(double budgetMs);
  // Sounds handed to the current output so far.
  static size_t given();

  static constexpr int kRate = 44100;
  // Streamed sounds fade in and out over this long at their ends. SoundBot starts
  // the next instance 100 ms before the end, a frame or so later than that at
  // 45 frames per second, so the overlap acts as an equal-power crossfade.
  static constexpr double kLoopFadeMs = 90;
};

}  // namespace mixora
