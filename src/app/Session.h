// Records every input of a run of the lab, and plays a recording back exactly. With
// one seeded random source and a fixed tick, a run is its seed plus its inputs: the
// pointer, accelerometer samples, location, partner messages and what the device
// answered (stored values, loaded files, the relay lookup), each with its tick.
//
// The session sits between the lab and the device services: `attach` wraps them.
// Backends route the device's pointer through `devicePointer` and call `beforeTick`
// before advancing the clock to each tick.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/Recording.h"

namespace mixora::engine {
class Stage;
}

namespace mixora {

class Session {
 public:
  enum class Mode { Live, Replaying };

  // At the lab's start, before anything reads the device: wraps its services.
  static void attach(engine::Stage& stage);
  // At shutdown: gives the device its services back.
  static void detach();
  // The lab's frame step counts ticks with this.
  static void tick();
  static long ticks();

  // The device's pointer (kind 'D', 'M', 'U'): recorded and passed to the stage, or,
  // during a replay, taken by the replay's controls or ending the replay.
  // `time` is the event's own time where the device gives one (-1 otherwise).
  static void devicePointer(char kind, double x, double y, double time = -1);
  // Backends call this before each tick; a replay hands its due inputs in here.
  static void beforeTick();
  // A driver's own command that acts on the lab directly (the headless driver's
  // pour, lump, receive, …): recorded as it is, and replayed through the handler
  // (only lines that `isLabCommand` takes; see app/LabCommands.h).
  static void noteCommand(const std::string& line);
  static std::function<void(const std::string&)> commandHandler;

  // Recording: everything from the start is kept; record marks where it begins.
  static void startRecording();
  static bool isRecording();
  static Recording stopRecording();
  static Recording current();  // the whole run so far, marked from its record press

  // Replay: set before the lab is built with the recording's seed, size and language.
  static void prepareReplay(Recording r);
  // Plays a recording into the running lab from where it stands, its ticks counted
  // from now (the fuzzer's cheap replay; a replay proper builds the lab anew first).
  static bool replayHere(Recording r);
  static bool replaying();
  static bool finished();   // a replay that reached its end (or was handed over)
  static double progress();  // 0…1 of the part shown
  static bool skipping();    // before the part shown: no need to draw
  static bool paused;
  static int speed;  // ticks per frame while replaying: 1 or 4
  // Stops the replay where it stands and gives the lab to the user.
  static void handOver();

  // The replay's mark and progress bar (top of the screen), if one is shown.
  static void drawMark(engine::Stage& stage);
};

}  // namespace mixora
