// The lab on a virtual clock, driven by script commands. Implements every
// platform service with stand-ins: a recording audio out, a settable accelerometer
// and location, recorded haptics, file storage, disk files, a Cairo canvas for
// shots. HTTP and WebSocket are real (loopback relays) when a relay entry is given.
#pragma once
#include <array>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cairo/CairoCanvas.h"
#include "common/BeastNet.h"
#include "common/AppClock.h"
#include "common/FileStorage.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "platform/Audio.h"
#include "platform/Platform.h"

namespace mixora {
class main;
}

namespace mixora::headless {

struct Options {
  int width = 750, height = 1334;
  std::string lang = "en";
  unsigned long long seed = 1;
  std::string storage;  // empty: the user's data folder
  std::string relayEntry;
  std::string storeURL;  // the companion app's store page; empty hides its button
  bool render = true;  // draw every frame (shots and profiles need it)
};

class RecordingAudio : public platform::AudioOut {
 public:
  struct Played {
    std::string name;
    double volume;
    double at;
  };
  void add(const std::string& name, const platform::Pcm& pcm) override;
  int play(const std::string& name, double volume) override;
  void setVolume(int channel, double volume) override;
  double position(int channel) const override;
  double length(const std::string& name) const override;
  void stop(int channel) override;
  std::vector<Played> take();
  size_t soundCount() const { return lengths_.size(); }

 private:
  struct Channel {
    std::string name;
    double start = 0, volume = 0;
    bool busy = false;
  };
  bool busy(int ch) const;
  std::map<std::string, double> lengths_;
  Channel channels_[kChannels];
  std::vector<Played> played_;
};

class Accel : public platform::Accelerometer {
 public:
  bool available() const override { return true; }
  void start(int intervalMs, std::function<void(double, double, double)> onSample) override;
  double x = 0, y = 1, z = 0;
  // Deliveries at each 50 ms; a queued shake replaces the reading for one sample each.
  std::vector<std::array<double, 3>> queued;

 private:
  void tick();
  int interval_ = 50;
  std::function<void(double, double, double)> cb_;
};

class Haptics : public platform::Haptics {
 public:
  void vibrate(int kind) override { kinds.push_back(kind); }
  std::vector<int> kinds;
};

// Position updates come from the `location` command.
class Location : public platform::Location {
 public:
  bool available() const override { return true; }
  void start(std::function<void(double, double)> onUpdate,
             std::function<void(bool)> onPermission) override {
    update = std::move(onUpdate);
    permission = std::move(onPermission);
  }
  std::function<void(double, double)> update;
  std::function<void(bool)> permission;
};

class HeadlessApp {
 public:
  explicit HeadlessApp(const Options& o);
  ~HeadlessApp();

  void frames(int n);
  void waitMs(double ms);
  void press(double x, double y);
  void move(double x, double y);
  void release(double x, double y);
  // Runs one command line; answers (JSON) go to out. Throws std::runtime_error on a bad line.
  void command(const std::string& line, std::ostream& out);
  void run(std::istream& script, std::ostream& out);
  // Plays the prepared recording to its end, as fast as it goes.
  void replayToEnd();
  // A recording still going when the script ends is written out.
  void finishScript();
  const Options& options() const { return opt_; }
  // What the settings page's record button last made, when no `record FILE` ran.
  const std::string& madeRecording() const { return madeRecording_; }

  std::string state() const;
  bool shot(const std::string& file);
  long frame() const { return frame_; }
  double now() const;
  engine::Stage& stage() { return *stage_; }
  RecordingAudio& audio() { return audio_; }
  Accel& accel() { return accel_; }
  platform::Platform& platform() { return pf_; }
  // Outside addresses the app asked the device to open.
  const std::vector<std::string>& openedURLs() const { return opened_; }
  int frameRate() const { return rate_.get(); }
  void render();

 private:
  void oneFrame();
  void writeRecording();
  static bool writeFile(const std::string& file, const std::string& text);
  std::string recordFile_, madeRecording_;
  bool stoppedByButton_ = false;  // since the last `record FILE`
  Options opt_;
  RecordingAudio audio_;
  Accel accel_;
  backend::TimersClock clock_;
  backend::SetRate rate_;
  std::vector<std::string> opened_;
  Haptics haptics_;
  Location location_;
  // The network exists only with a relay entry address.
  backend::RelayNet net_;
  backend::FileStorage storage_;
  backend::DiskFiles files_;
  backend::StderrLog log_;
  cairo::PangoMeasure measure_;
  std::unique_ptr<cairo::CairoCanvas> canvas_;
  std::shared_ptr<engine::Stage> stage_;
  std::shared_ptr<main> main_;
  std::unique_ptr<engine::Renderer> renderer_;
  platform::Platform pf_;
  long frame_ = 0;
  double nextFrameAt_ = 0;
};

std::string usage();

// Runs a script on the app; a "replay FILE" line makes the app anew from the recording.
void runScript(std::unique_ptr<HeadlessApp>& app, std::istream& script, std::ostream& out);

}  // namespace mixora::headless
