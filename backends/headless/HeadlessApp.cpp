/*
 * Turns script lines into calls on one app running in this process: command() parses a line, then
 * feeds pointer or sensor input, steps frames or writes a JSON answer. Virtual time moves forward
 * in oneFrame(), which runs due timers, tweens, clips, frame hooks and drawing in that order.
 * Input and lab commands pass through Session, so a run can be recorded and replayed. Timers,
 * Tween, Database, Session and the installed platform are shared by the whole process, so one
 * HeadlessApp has to be destroyed before the next is built; runScript() keeps to that order when a
 * replay replaces the app.
 */
#include "headless/HeadlessApp.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "app/Delayer.h"
#include "app/Input.h"
#include "app/Macro.h"
#include "app/Window.h"
#include "app/Json.h"
#include "app/LabCommands.h"
#include "app/Session.h"
#include "app/StateJson.h"
#include "common/LanguageTag.h"
#include "app/main.h"
#include "matter/LumpRegistry.h"
#include "chem/Ledger.h"
#include "matter/Mass.h"
#include "chem/Database.h"
#include "device/Ameter.h"
#include "engine/Profiler.h"
#include "engine/Random.h"
#include "engine/Timers.h"
#include "engine/Tween.h"
#include "link/WSocket.h"
#include "liquid/Liquid.h"
#include "matter/Gas.h"
#include "sound/SoundBank.h"
#include "sound/SoundBot.h"
#include "tools/Blender.h"
#include "tools/Cap.h"
#include "tools/Filter.h"
#include "tools/Separator.h"
#include "tools/Burner.h"
#include "tools/Cooler.h"
#include "ui/Setting.h"
#include "ui/VideoShow.h"

namespace mixora::headless {


using engine::Timers;

// ---- stand-ins -------------------------------------------------------------

void RecordingAudio::add(const std::string& name, const platform::Pcm& pcm) {
  // Only the duration is kept, since nothing is really played; adding a name again replaces its
  // length.
  lengths_[name] = pcm.lengthMs();
}

// The channel's flag stays up when a sound runs out, so the end is worked out from the clock: a
// 500 ms sound started at 1000 is busy up to, but not at, 1500. This is how play() finds channels
// to reuse.
bool RecordingAudio::busy(int ch) const {
  const Channel& c = channels_[ch];
  if (!c.busy) return false;
  auto it = lengths_.find(c.name);
  return it != lengths_.end() && Timers::now() - c.start < it->second;
}

// Takes the lowest free channel. An unknown name and a full set of channels both give -1, and
// neither is entered in played_.
int RecordingAudio::play(const std::string& name, double volume) {
  if (!lengths_.count(name)) return -1;
  for (int i = 0; i < kChannels; ++i) {
    if (busy(i)) continue;
    // The channel keeps the name as given because busy() looks its length up by that name; only
    // the report uses the base name.
    channels_[i] = {name, Timers::now(), volume, true};
    // A pitch variant is reported by the sound it varies.
    played_.push_back({SoundBank::baseName(name), volume, Timers::now()});
    return i;
  }
  return -1;
}

// Changes the channel alone: the entry in played_ keeps the volume the sound started with.
void RecordingAudio::setVolume(int channel, double volume) {
  if (channel >= 0 && channel < kChannels) channels_[channel].volume = volume;
}

// The range test has to come before busy(), which indexes channels_ unchecked.
double RecordingAudio::position(int channel) const {
  if (channel < 0 || channel >= kChannels || !busy(channel)) return -1;
  return Timers::now() - channels_[channel].start;
}

double RecordingAudio::length(const std::string& name) const {
  auto it = lengths_.find(name);
  return it == lengths_.end() ? 0 : it->second;
}

void RecordingAudio::stop(int channel) {
  if (channel >= 0 && channel < kChannels) channels_[channel].busy = false;
}

// Hands over what was played since the last call, so a second `sounds` line lists only newer
// sounds. The clear() is needed because a moved-from vector has no guaranteed content.
std::vector<RecordingAudio::Played> RecordingAudio::take() {
  auto v = std::move(played_);
  played_.clear();
  return v;
}

void Accel::start(int intervalMs, std::function<void(double, double, double)> onSample) {
  interval_ = intervalMs;
  cb_ = std::move(onSample);
  Timers::after(interval_, [this] { tick(); });
}

// Each call delivers one sample and arms the next, so the chain runs until the timers are reset.
// Queued samples go out first, oldest first; then the settable reading returns.
void Accel::tick() {
  if (!queued.empty()) {
    auto s = queued.front();
    queued.erase(queued.begin());
    cb_(s[0], s[1], s[2]);
  } else {
    cb_(x, y, z);
  }
  Timers::after(interval_, [this] { tick(); });
}

// ---- the app ---------------------------------------------------------------

HeadlessApp::HeadlessApp(const Options& o)
    : opt_(o),
      storage_(backend::FileStorage::defaultFolder(), o.storage),
      files_(backend::contentDir(), backend::shippedContentDir()) {
  // Clears what an earlier app in this process left behind. This and the seeding come before
  // main::start(), so the app's start-up begins from the same state and random sequence for a
  // given seed.
  Timers::reset();
  engine::Tween::reset();
  engine::Profiler::reset();
  Delayer::reset();
  SoundBot::reset();
  Database::reset();
  engine::Random::seed(o.seed);

  // These pointers lead to members of this object, so they hold only while it lives; the
  // destructor resets the platform as its last step.
  pf_.screen = {o.width, o.height};
  pf_.languages = {backend::languageTag(o.lang)};
  pf_.text = &measure_;
  pf_.audio = &audio_;
  pf_.accel = &accel_;
  pf_.haptics = &haptics_;
  pf_.storage = &storage_;
  pf_.files = &files_;
  pf_.clock = &clock_;
  pf_.frameRate = &rate_;
  pf_.log = &log_;
  pf_.location = &location_;
  net_.install(pf_, o.relayEntry);
  VideoShow::storeURL = o.storeURL;
  pf_.openURL = [this](const std::string& url) { opened_.push_back(url); };
  // The settings page's record button: into the file of a running `record`, else kept.
  pf_.toggleRecording = [this] {
    // Ignored during a replay, so a press then can neither start nor stop a recording.
    if (Session::replaying()) return;
    if (!Session::isRecording()) {
      Session::startRecording();
      return;
    }
    // Lets a later `record stop` line pass although nothing is recording any more.
    stoppedByButton_ = true;
    // A press in the lab cannot fail the script: a file that cannot be written is said
    // in the log, and the text is kept.
    std::string text = Session::stopRecording().serialize();
    if (!recordFile_.empty() && !writeFile(recordFile_, text)) platform::log("cannot write " + recordFile_);
    // Cleared so that a recording the button starts later does not go into this file.
    recordFile_.clear();
    madeRecording_ = std::move(text);
  };
  platform::install(pf_);

  canvas_ = std::make_unique<cairo::CairoCanvas>(o.width, o.height, measure_);
  renderer_ = std::make_unique<engine::Renderer>(*canvas_);
  stage_ = std::make_shared<engine::Stage>(o.width, o.height);
  main_ = main::start(*stage_);
  Session::commandHandler = [](const std::string& line) {
    try {
      runLabCommand(line);
    } catch (const std::runtime_error&) {
      // A line that was refused when recorded is refused again, to the same effect.
    }
  };
}

// Goes down in reverse: the app shuts down while its stage still exists, then the shared state is
// cleared, and the platform goes last because the earlier steps may still use its services.
HeadlessApp::~HeadlessApp() {
  Session::commandHandler = nullptr;
  main_->shutdown();
  main_.reset();
  stage_.reset();
  Timers::reset();
  engine::Tween::reset();
  Delayer::reset();
  SoundBot::reset();
  Database::reset();
  Ameter::reset();
  Input::reset();
  VideoShow::storeURL.clear();
  platform::reset();
}

double HeadlessApp::now() const { return Timers::now(); }

void HeadlessApp::render() {
  engine::Profiler::Phase p("render");
  renderer_->render(*stage_, 0x000000);
}

void HeadlessApp::oneFrame() {
  Session::beforeTick();
  // The rate is read for each frame, so a change counts from the next one. At 60 frames a second a
  // step is 16.67 ms, and three frames reach 50 ms.
  nextFrameAt_ += 1000.0 / rate_.get();
  // Between frames: timers, samples and loads that fell due, then tween steps.
  Timers::advanceTo(nextFrameAt_);
  engine::Tween::stepAll(nextFrameAt_);
  {
    engine::Profiler::Phase p("clips");
    stage_->advanceClips();
  }
  {
    engine::Profiler::Phase p("update");
    stage_->runFrameHooks();
  }
  if (opt_.render) render();
  engine::Profiler::endFrame();
  ++frame_;
}

void HeadlessApp::frames(int n) {
  for (int i = 0; i < n; ++i) oneFrame();
}

// Runs whole frames, so the wait rounds up: at 60 frames a second, 20 ms takes two frames and ends
// at 33.3. The small tolerance keeps rounding in the summed frame times from adding a frame to a
// wait of exactly 50 ms.
void HeadlessApp::waitMs(double ms) {
  double until = now() + ms;
  while (nextFrameAt_ < until - 1e-9) oneFrame();
}

// None of these three moves the clock, so a `tap` presses and releases at the same virtual time.
void HeadlessApp::press(double x, double y) { Session::devicePointer('D', x, y); }
void HeadlessApp::move(double x, double y) { Session::devicePointer('M', x, y); }
void HeadlessApp::release(double x, double y) { Session::devicePointer('U', x, y); }

std::string HeadlessApp::state() const { return stateJson(frame_); }

bool HeadlessApp::shot(const std::string& file) {
  // Draws afresh, so a shot is current even when per-frame drawing is off.
  render();
  return canvas_->writePng(file);
}

namespace {

int count(std::istringstream& in, const std::string& line) {
  double v = commandNumber(in, line);
  // Tested before the cast, since converting a double that int cannot hold is undefined. 2.5 fails
  // the floor test, and so does NaN, which is unequal to itself.
  if (v < 0 || v != std::floor(v) || v > 1e7) throw std::runtime_error("not a count in: " + line);
  return static_cast<int>(v);
}

}  // namespace

void HeadlessApp::command(const std::string& raw, std::ostream& out) {
  std::string line = raw;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::istringstream in(line);
  std::string cmd;
  // Blank and comment lines leave here, before anything is noted in a recording.
  if (!(in >> cmd) || cmd[0] == '#') return;
  // The commands that act on the lab directly are inputs of a recording.
  if (isLabCommand(line)) Session::noteCommand(line);

  if (cmd == "frames") {
    int n = count(in, line);
    // Called before the action in the branches that use it, so a line refused here has not touched
    // the lab.
    commandEnds(in, line);
    frames(n);
  } else if (cmd == "wait") {
    double ms = commandNumber(in, line);
    commandEnds(in, line);
    if (ms < 0) throw std::runtime_error("negative wait in: " + line);
    waitMs(ms);
  } else if (cmd == "press" || cmd == "move" || cmd == "release" || cmd == "tap") {
    // Separate declarators are evaluated left to right, which reads x before y; as call arguments
    // the order would be unspecified.
    double x = commandNumber(in, line), y = commandNumber(in, line);
    commandEnds(in, line);
    if (cmd == "press") press(x, y);
    else if (cmd == "move") move(x, y);
    else if (cmd == "release") release(x, y);
    else press(x, y), release(x, y);
  } else if (cmd == "drag") {
    double x1 = commandNumber(in, line), y1 = commandNumber(in, line), x2 = commandNumber(in, line), y2 = commandNumber(in, line);
    int n = count(in, line);
    commandEnds(in, line);
    press(x1, y1);
    // One move and one frame per step, the last landing on the target: from 0 to 100 in 4 steps
    // gives 25, 50, 75, 100. With n of 0 the loop, and so the division, is skipped.
    for (int i = 1; i <= n; ++i) {
      move(x1 + (x2 - x1) * i / n, y1 + (y2 - y1) * i / n);
      frames(1);
    }
    release(x2, y2);
  } else if (cmd == "accel") {
    double ax = commandNumber(in, line), ay = commandNumber(in, line), az = commandNumber(in, line);
    commandEnds(in, line);
    accel_.x = ax, accel_.y = ay, accel_.z = az;
  } else if (cmd == "tilt") {
    double deg = commandNumber(in, line);
    commandEnds(in, line);
    double r = deg * M_PI / 180;
    // 0 degrees gives (0, 1, 0), the reading at rest; 30 gives x 0.5 and y 0.87. It stays until
    // the next `tilt` or `accel`.
    accel_.x = std::sin(r), accel_.y = std::cos(r), accel_.z = 0;
  } else if (cmd == "shake") {
    int n = count(in, line);
    commandEnds(in, line);
    // Each sample swings well past the shake threshold, alternating sides.
    for (int i = 0; i < n; ++i) {
      double s = i % 2 ? -1.2 : 1.2;
      accel_.queued.push_back({accel_.x + s, accel_.y, accel_.z});
    }
    // Counts on a sample every 50 ms: `shake 4` runs 200 ms.
    waitMs(50.0 * n);
  } else if (cmd == "state") {
    commandEnds(in, line);
    out << state() << '\n';
  } else if (cmd == "sounds") {
    commandEnds(in, line);
    Json j;
    j.beginArray();
    for (auto& p : audio_.take()) {
      j.beginObject().field("name", p.name).field("volume", p.volume).field("at", p.at).endObject();
    }
    j.endArray();
    out << j.str() << '\n';
  } else if (cmd == "shot") {
    std::string file;
    if (!(in >> file)) throw std::runtime_error("missing file in: " + line);
    commandEnds(in, line);
    if (!shot(file)) throw std::runtime_error("cannot write " + file);
  } else if (cmd == "profile") {
    commandEnds(in, line);
    Json j;
    j.beginObject();
    for (auto& [name, ms] : engine::Profiler::takeMedians()) j.field(name, ms);
    j.endObject();
    out << j.str() << '\n';
  } else if (cmd == "location") {
    double lat = commandNumber(in, line), lon = commandNumber(in, line);
    commandEnds(in, line);
    // Empty until Location::start() has been called; a position given earlier is dropped.
    if (location_.update) location_.update(lat, lon);
  } else if (isLabCommand(line)) {
    // Already noted above, before it runs, so a line refused here is in the recording too and
    // commandHandler swallows the same refusal on replay.
    runLabCommand(line);
  } else if (cmd == "record") {
    std::string file;
    if (!(in >> file)) throw std::runtime_error("missing file in: " + line);
    commandEnds(in, line);
    // The word is reserved: a file of that name needs a path such as ./stop.
    if (file == "stop") {
      // The settings page's record button may have stopped it already.
      if (!Session::isRecording() && !stoppedByButton_) throw std::runtime_error("not recording in: " + line);
      if (Session::isRecording()) writeRecording();
      stoppedByButton_ = false;
    } else {
      // A recording under way is finished into its own file first. The new name is set afterwards
      // because writeRecording() clears recordFile_.
      if (Session::isRecording()) writeRecording();
      recordFile_ = file;
      stoppedByButton_ = false;
      Session::startRecording();
    }
  } else if (cmd == "receive") {
    // The rest of the line after one space, as the relay would deliver it.
    const size_t at = line.find(cmd) + cmd.size();
    // For `receive abc`, at is 7 and the text starts at 8. Spaces beyond the first belong to the
    // text, and a single trailing space delivers an empty one.
    if (at >= line.size()) throw std::runtime_error("missing text in: " + line);
    WSocket::received(line.substr(at + 1));
  } else {
    throw std::runtime_error("unknown command '" + cmd + "'");
  }
}

namespace {

// Runs each line of a script; a refused line stops the run with its number.
void eachLine(std::istream& script, std::ostream& out, const std::function<void(const std::string&)>& fn) {
  // The table loads fall due at once: a script's first line already finds the chemicals.
  Timers::advanceTo(Timers::now());
  std::string line;
  long n = 0;
  while (std::getline(script, line)) {
    // Counts blank and comment lines too, so the number matches the script file.
    ++n;
    try {
      fn(line);
    } catch (const std::runtime_error& e) {
      throw std::runtime_error("line " + std::to_string(n) + ": " + e.what());
    }
    // Lets a program reading the output through a pipe see each answer before the next line runs.
    out.flush();
  }
}

}  // namespace

bool HeadlessApp::writeFile(const std::string& file, const std::string& text) {
  std::ofstream f(file, std::ios::binary);
  f << text;
  return f.good();
}

// The running recording into the file of its `record FILE`, or kept when it has none.
void HeadlessApp::writeRecording() {
  // Taken and cleared first, so a failed write leaves no file name behind for the next recording.
  std::string file = recordFile_;
  recordFile_.clear();
  std::string text = Session::stopRecording().serialize();
  if (file.empty()) {
    madeRecording_ = std::move(text);
    return;
  }
  if (!writeFile(file, text)) throw std::runtime_error("cannot write " + file);
}

void HeadlessApp::finishScript() {
  // A recording started by the button has no file and is left running.
  if (Session::isRecording() && !recordFile_.empty()) writeRecording();
}

void HeadlessApp::replayToEnd() {
  bool drew = opt_.render;
  opt_.render = false;  // nothing is looked at until the replay ends
  Timers::advanceTo(Timers::now());
  for (;;) {
    // Cleared on every pass, so a pause set during the replay does not hold it up.
    Session::paused = false;
    Session::beforeTick();  // hands over once the recorded end is reached
    // Tested before oneFrame(), so no frame runs past the recorded end.
    if (!Session::replaying()) break;
    oneFrame();
  }
  opt_.render = drew;
}

void runScript(std::unique_ptr<HeadlessApp>& app, std::istream& script, std::ostream& out) {
  eachLine(script, out, [&](const std::string& line) {
    std::istringstream in(line);
    std::string cmd, file, extra;
    // `replay` is handled here because command() is a member of the app that has to be replaced;
    // later lines reach the new app through the reference.
    if (!(in >> cmd) || cmd != "replay") return app->command(line, out);
    if (!(in >> file) || (in >> extra)) throw std::runtime_error("want: replay FILE");
    Recording r;
    std::string text, why;
    // A file that cannot be read or parsed is refused while the present app is still whole.
    if (!Recording::readFile(file, text, why) || !Recording::parse(text, buildId(), r, why))
      throw std::runtime_error(file + ": " + why);
    text = std::string();
    // The recorded run, made again from its start: its size, language and seed.
    Options o = app->options();
    o.width = r.width, o.height = r.height, o.lang = r.lang, o.seed = r.seed;
    // The old app goes first, as its destructor resets shared state the new one would already be
    // using. The replay is prepared in between, so it is in place when the new app starts.
    app.reset();
    Session::prepareReplay(std::move(r));
    app = std::make_unique<HeadlessApp>(o);
    app->replayToEnd();
  });
  app->finishScript();
}

// Neither handles `replay` nor finishes a recording still going; runScript() does both.
void HeadlessApp::run(std::istream& script, std::ostream& out) {
  eachLine(script, out, [&](const std::string& line) { command(line, out); });
}

std::string usage() {
  return "usage: mixora-headless [--size WxH] [--lang CODE] [--seed N] [--storage FILE]\n"
         "                       [--relay-entry URL] [--store-url URL] [--script FILE]\n"
         "Reads commands one a line from the script or standard input:\n"
         "  frames N | wait MS | press X Y | move X Y | release X Y | tap X Y\n"
         "  drag X1 Y1 X2 Y2 N | accel AX AY AZ | tilt DEG | shake N | location LAT LON\n"
         "  pour CNAME ML [TEMP] | lump CNAME GRAMS X Y | gas CNAME | open TOOL\n"
         "  help PAGE | locate | receive TEXT | state | sounds | shot FILE | profile\n"
         "  record FILE | record stop | replay FILE\n";
}

}  // namespace mixora::headless
