// Plays sound assets by name: once, or as one continuing instance per name that
// a caller keeps alive by calling stream() every frame.
#pragma once
#include <string>

namespace mixora {

class SoundBot {
 public:
  // Volumes are clamped into [0, 1]; pan runs from -1 (left) to 1 (right). A sound
  // with pitch variants plays one of them, never the same one twice in a row. A big
  // sound (an explosion) drowns the smaller one-shots that start within 60 ms of it,
  // before or after; the discovery chime is not started again within 1.5 s of itself.
  static void play(const std::string& sound, double volume, double pan = 0);
  static void stream(const std::string& sound, double volume);
  static void streamStop(const std::string& sound);
  // Forgets every recorded instance without stopping it (for tests and restarts).
  static void reset();
  // The recorded channel of a continuing instance, or -1.
  static int streamChannel(const std::string& sound);
  // Pan for a sound made at screen x on a screen `width` wide: the edges are
  // heard well to the side, never wholly in one ear.
  static double panAt(double x, double width);

  // A continuing instance is started again once it is this close to its end, so
  // the new one overlaps the old one's last moments.
  static constexpr double kRestartMs = 100;
  // Streams stop over this long.
  static constexpr double kStopFadeMs = 40;
  // At most this many sounds of one family (drips, laps, knocks, …) sound at once;
  // a new one takes the place of the oldest.
  static int familyCap(const std::string& sound);
  // Families that many bodies play at once share a loudness budget (see
  // LoudnessBudget), regained at this many starts per second (0: no budget). Knocks
  // have one (a knock at its loudest at once), and so do a pour's drips and the
  // waves' laps (two at their usual volume at once), which come as fast as the stream
  // or the blade makes them: heard in full, a pour with its drips would be louder
  // than an explosion.
  static double budgetRefill(const std::string& sound);
  // Whether a start at `volume` is scaled to its share: a contact's knock at its
  // usual volume follows its impulse and is left as it is; drips and laps are all
  // shared out (a lone one up to 1.4 times its usual volume still plays as asked).
  static bool budgetScales(const std::string& sound, double volume);
  static constexpr double kKnockRefill = 1.5;
  static constexpr double kSplashRefill = 2.5;
  static std::string family(const std::string& sound);
};

}  // namespace mixora
