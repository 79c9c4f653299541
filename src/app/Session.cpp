#include "app/Session.h"

#include <climits>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "app/LabCommands.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Stage.h"
#include "engine/Text.h"
#include "engine/Timers.h"
#include "platform/Platform.h"

namespace mixora {

// Event kinds: D M U pointer (x y); A accelerometer sample (index ax ay az), kept only
// when it changed; L location (lat lon); K location permission (allowed); S socket
// open; R socket message |text; C socket closed (error) |reason; H relay lookup
// (ok) |body; G stored value read (found) |store\tkey\tvalue; F file loaded (ok);
// X a driver's command |line.

std::function<void(const std::string&)> Session::commandHandler;
bool Session::paused = false;
int Session::speed = 1;

namespace {

struct State {
  Session::Mode mode = Session::Mode::Live;
  engine::Stage* stage = nullptr;
  long ticks = 0;
  bool attached = false;
  Recording run;           // everything since the start
  bool recording = false;  // the user pressed record
  // Replay
  Recording replay;
  long base = 0;    // the tick the replay's tick 0 is (0 unless played into a running lab)
  size_t next = 0;  // next event to hand in
  bool delivering = false;
  bool done = false;
  platform::Platform device;  // the services as the backend gave them
  engine::NodePtr mark;
};

State& S() {
  static State s;
  return s;
}

// Also true once a replay is done, so the wrappers that ask it change over to the device at the
// same moment.
bool live() { return S().mode == Session::Mode::Live || S().done; }

void note(char kind, Nums nums, std::string text = std::string()) {
  State& s = S();
  if (!live()) return;
  // A very long run stops growing its record rather than the lab's memory.
  if (s.run.events.size() >= Recording::kMaxEvents) return;
  Recording::Event e;
  e.nums = nums;
  e.tick = static_cast<int32_t>(s.ticks);
  e.kind = kind;
  e.text = std::move(text);
  s.run.events.push_back(std::move(e));
}

// Replayed events are due at their tick, counted from where the replay began.
long dueTick(const Recording::Event& e) { return S().base + e.tick; }

// ---- the device services, wrapped -------------------------------------------

class Accel : public platform::Accelerometer {
 public:
  bool available() const override { return replayOnly_ || (dev() && dev()->available()); }
  void start(int intervalMs, std::function<void(double, double, double)> cb) override {
    cb_ = std::move(cb);
    interval_ = intervalMs;
    if (!live()) {
      replayOnly_ = true;
      schedule();
      return;
    }
    startDevice();
  }
  // The replay is over: samples come from the device from here on, on the beat the
  // replay kept, so that the run stays one run to replay again.
  void goLive() {
    if (!replayOnly_) return;
    replayOnly_ = false;
    handing_ = true;
  }
  // A replay into the running lab: its samples replace the device's from now on.
  void replayHere() {
    if (!cb_) return;
    replayOnly_ = true;
    handing_ = false;
    index_ = 0;
    cursor_ = 0;
    rx_ = 0, ry_ = 1, rz_ = 0;
    schedule();
  }
  bool replayOnly_ = false;

 private:
  platform::Accelerometer* dev() const { return S().device.accel; }
  // The device keeps one chain of samples, whatever comes and goes above it.
  void startDevice() {
    if (!dev() || started_) return;
    started_ = true;
    dev()->start(interval_, [this](double x, double y, double z) {
      if (replayOnly_) return;
      if (x != lx_ || y != ly_ || z != lz_) note('A', {double(index_), x, y, z});
      lx_ = x, ly_ = y, lz_ = z;
      ++index_;
      cb_(x, y, z);
    });
  }
  // During a replay the samples come on the same schedule as the device's: one
  // timer every interval, from the start.
  void schedule() {
    int chain = ++chain_;
    scheduleNext(chain);
  }
  void scheduleNext(int chain) {
    engine::Timers::after(interval_, [this, chain] {
      if (chain != chain_) return;
      if (!replayOnly_) {
        if (!handing_) return;
        // The first sample of the live run is the last replayed reading; the device's
        // own come from the next beat on.
        handing_ = false;
        note('A', {double(index_), rx_, ry_, rz_});
        lx_ = rx_, ly_ = ry_, lz_ = rz_;
        ++index_;
        cb_(rx_, ry_, rz_);
        startDevice();
        return;
      }
      const auto& ev = S().replay.events;
      while (cursor_ < ev.size()) {
        const auto& e = ev[cursor_];
        if (e.kind != 'A') {
          ++cursor_;
          continue;
        }
        if (e.nums.size() == 4 && e.nums[0] <= index_) {
          rx_ = e.nums[1], ry_ = e.nums[2], rz_ = e.nums[3];
          ++cursor_;
          continue;
        }
        break;
      }
      ++index_;
      cb_(rx_, ry_, rz_);
      scheduleNext(chain);
    });
  }
  std::function<void(double, double, double)> cb_;
  int interval_ = 50;
  long index_ = 0;
  size_t cursor_ = 0;
  int chain_ = 0;  // the replay's one chain of samples
  bool handing_ = false;
  bool started_ = false;
  double lx_ = NAN, ly_ = NAN, lz_ = NAN;
  double rx_ = 0, ry_ = 1, rz_ = 0;
};

class Location : public platform::Location {
 public:
  bool available() const override { return !live() || (dev() && dev()->available()); }
  void start(std::function<void(double, double)> onUpdate, std::function<void(bool)> onPermission) override {
    onUpdate_ = std::move(onUpdate);
    onPermission_ = std::move(onPermission);
    // In a replay the callbacks are only kept; deliver calls them for the L and K events.
    if (!live() || !dev()) return;
    dev()->start(
        [this](double lat, double lon) {
          // Noted before the lab hears of it, so that anything the callback causes to be noted
          // comes later in the record.
          note('L', {lat, lon});
          onUpdate_(lat, lon);
        },
        [this](bool allowed) {
          note('K', {allowed ? 1.0 : 0.0});
          if (onPermission_) onPermission_(allowed);
        });
  }
  std::function<void(double, double)> onUpdate_;
  std::function<void(bool)> onPermission_;

 private:
  platform::Location* dev() const { return S().device.location; }
};

class Storage : public platform::Storage {
 public:
  bool read(const std::string& store, const std::string& key, std::string& value) override {
    if (!live()) {
      // The stored values the run began with; the user's own stay untouched.
      auto it = replayed_.find(store + "\t" + key);
      if (it == replayed_.end()) return false;
      value = it->second;
      return true;
    }
    bool found = dev() && dev()->read(store, key, value);
    // A miss is noted as well, with an empty value; loadReplayed skips it, so the key stays absent
    // in the replay.
    note('G', {found ? 1.0 : 0.0}, store + "\t" + key + "\t" + (found ? value : std::string()));
    return found;
  }
  void write(const std::string& store, const std::string& key, const std::string& value) override {
    if (!live()) {
      // Kept in the map so that later reads in the same replay see what the lab wrote.
      replayed_[store + "\t" + key] = value;
      return;
    }
    if (dev()) dev()->write(store, key, value);
  }
  void flush(const std::string& store) override {
    if (live() && dev()) dev()->flush(store);
  }
  void loadReplayed(const Recording& r) {
    replayed_.clear();
    for (const auto& e : r.events) {
      if (e.kind != 'G' || e.nums.empty() || e.nums[0] == 0) continue;
      // Only the first two tabs split the text, so a value may hold tabs itself: store, tab, key
      // become the map's key and the rest the value.
      size_t a = e.text.find('\t'), b = a == std::string::npos ? a : e.text.find('\t', a + 1);
      if (b == std::string::npos) continue;
      // emplace keeps the first value found for a key. Later reads may show what the run itself
      // wrote, and the replay makes those writes again.
      replayed_.emplace(e.text.substr(0, b), e.text.substr(b + 1));
    }
  }

 private:
  platform::Storage* dev() const { return S().device.storage; }
  std::map<std::string, std::string> replayed_;
};

// Files load from the build itself, so only when they arrived is recorded.
class Files : public platform::Files {
 public:
  using Done = std::function<void(bool, std::string)>;
  void load(const std::string& path, Done done) override {
    platform::Files* d = S().device.files;
    if (!d) return done(false, "");
    int n = count_++;
    if (live()) {
      d->load(path, [n, done](bool ok, std::string text) {
        note('F', {ok ? 1.0 : 0.0, double(n)});
        done(ok, std::move(text));
      });
      return;
    }
    // Not seen to arrive before the recorded end: it arrives once the user has the lab.
    long due = LONG_MAX;
    for (const auto& e : S().replay.events)
      if (e.kind == 'F' && e.nums.size() == 2 && e.nums[1] == n) due = dueTick(e);
    d->load(path, [this, due, done](bool ok, std::string text) {
      if (live() || Session::ticks() >= due) return done(ok, std::move(text));
      held_.push_back({due, ok, std::move(text), done});
    });
  }
  // Before each tick: what arrived early is handed in at the tick it arrived at when recorded.
  void release() {
    for (size_t i = 0; i < held_.size();) {
      if (!live() && Session::ticks() < held_[i].due) {
        ++i;
        continue;
      }
      Held h = std::move(held_[i]);
      held_.erase(held_.begin() + static_cast<long>(i));
      h.done(h.ok, std::move(h.text));
    }
  }
  bool holding() const { return !held_.empty(); }

 private:
  struct Held {
    long due;
    bool ok;
    std::string text;
    Done done;
  };
  std::vector<Held> held_;
  int count_ = 0;
};

class Http : public platform::Http {
 public:
  void get(const std::string& url, std::function<void(bool, std::string)> done) override {
    if (!live()) {
      // No request is sent; the recorded H event answers this callback. There is one slot, so a
      // second get before the answer replaces the first.
      pending_ = std::move(done);
      return;
    }
    if (!S().device.http) return done(false, "");
    S().device.http->get(url, [done](bool ok, std::string body) {
      // The record takes its copy here, before the body is moved on to the caller.
      note('H', {ok ? 1.0 : 0.0}, body);
      done(ok, std::move(body));
    });
  }
  std::function<void(bool, std::string)> pending_;
};

class Socket : public platform::WebSocketClient {
 public:
  void connect(const std::string& url, const std::string& origin, const std::string& protocol,
               Handlers h) override {
    // Kept in a replay too, since deliver calls these handlers for the S, R and C events.
    h_ = std::move(h);
    if (!live() || !dev()) return;
    Handlers w;
    w.onOpen = [this] {
      note('S', {});
      if (h_.onOpen) h_.onOpen();
    };
    w.onMessage = [this](std::string m) {
      note('R', {}, m);
      if (h_.onMessage) h_.onMessage(std::move(m));
    };
    w.onError = [this](std::string r) {
      // Errors and plain closes share the kind C: 1 with a reason for an error, 0 for a close.
      note('C', {1}, r);
      if (h_.onError) h_.onError(std::move(r));
    };
    w.onClose = [this] {
      note('C', {0});
      if (h_.onClose) h_.onClose();
    };
    dev()->connect(url, origin, protocol, std::move(w));
  }
  void send(const std::string& text) override {
    // In a replay nothing goes out; the partner's messages come from the recording.
    if (live() && dev()) dev()->send(text);
  }
  void close() override {
    if (live() && dev()) dev()->close();
  }
  Handlers h_;

 private:
  platform::WebSocketClient* dev() const { return S().device.socket; }
};

struct Wrapped {
  Accel accel;
  Location location;
  Storage storage;
  Files files;
  Http http;
  Socket socket;
};
// Held by pointer so that attach starts with new counters and empty callbacks, and detach can
// destroy the whole set.
std::unique_ptr<Wrapped>& W() {
  static std::unique_ptr<Wrapped> w;
  return w;
}

void deliver(const Recording::Event& e) {
  Wrapped& w = *W();
  engine::Stage* st = S().stage;
  auto n = [&](size_t i) { return i < e.nums.size() ? e.nums[i] : 0.0; };
  switch (e.kind) {
    case 'D': if (st) st->pointerDown(n(0), n(1), e.nums.size() > 2 ? n(2) : -1); break;
    case 'M': if (st) st->pointerMove(n(0), n(1), e.nums.size() > 2 ? n(2) : -1); break;
    case 'U': if (st) st->pointerUp(n(0), n(1), e.nums.size() > 2 ? n(2) : -1); break;
    case 'L': if (w.location.onUpdate_) w.location.onUpdate_(n(0), n(1)); break;
    case 'K': if (w.location.onPermission_) w.location.onPermission_(n(0) != 0); break;
    case 'S': if (w.socket.h_.onOpen) w.socket.h_.onOpen(); break;
    case 'R': if (w.socket.h_.onMessage) w.socket.h_.onMessage(e.text); break;
    case 'C':
      if (n(0) != 0) {
        if (w.socket.h_.onError) w.socket.h_.onError(e.text);
      } else if (w.socket.h_.onClose) {
        w.socket.h_.onClose();
      }
      break;
    case 'H':
      if (w.http.pending_) {
        auto done = std::move(w.http.pending_);
        w.http.pending_ = nullptr;
        done(n(0) != 0, e.text);
      }
      break;
    case 'X':
      // Only the lab's own commands: a driver line that runs frames would play this
      // same line again from inside itself.
      if (Session::commandHandler && isLabCommand(e.text)) Session::commandHandler(e.text);
      break;
    default: break;  // A, G and F are answered by the services themselves
  }
}

// The replay's mark: a small plate at the top centre, clear of the icons, with
// "replay", pause and speed buttons and the progress along its foot.
struct Mark {
  // Fractions of the stage size, used both for drawing and for testing touches, so the buttons
  // work where they are drawn.
  static constexpr double kLeft = 0.25, kRight = 0.75, kTop = 0.006, kBottom = 0.046;  // of W, H
  static constexpr double kPause = 0.58, kSpeed = 0.69;  // button centres, of W
};

}  // namespace

// Needs a detach before it is called again: otherwise the wrappers themselves would be saved as
// the device. The random source must already be seeded, because its last seed goes into the run.
void Session::attach(engine::Stage& stage) {
  State& s = S();
  platform::Platform& pf = platform::current();
  s.stage = &stage;
  s.ticks = 0;
  s.attached = true;
  // Must come before the pointers below are replaced.
  s.device = pf;
  s.run = Recording();
  s.run.build = buildId();
  s.run.seed = engine::Random::lastSeed();
  s.run.width = static_cast<int>(stage.stageWidth);
  s.run.height = static_cast<int>(stage.stageHeight);
  s.run.lang = pf.languages.empty() ? std::string() : pf.languages.front();
  s.recording = false;
  W() = std::make_unique<Wrapped>();
  if (s.mode == Mode::Replaying) W()->storage.loadReplayed(s.replay);
  pf.accel = &W()->accel;
  pf.location = &W()->location;
  pf.storage = &W()->storage;
  pf.files = &W()->files;
  pf.http = &W()->http;
  pf.socket = &W()->socket;
}

void Session::detach() {
  State& s = S();
  if (!s.attached) return;
  platform::Platform& pf = platform::current();
  // The device's pointers go back before the wrappers are destroyed, or the platform would be left
  // pointing at freed objects.
  pf.accel = s.device.accel;
  pf.location = s.device.location;
  pf.storage = s.device.storage;
  pf.files = s.device.files;
  pf.http = s.device.http;
  pf.socket = s.device.socket;
  if (s.mark) s.mark->removeFromParent();
  s.mark = nullptr;
  W().reset();
  // This also drops the mode and the loaded recording, so prepareReplay for the next run belongs
  // after detach.
  s = State();
  paused = false;
  speed = 1;
}

void Session::tick() { ++S().ticks; }
long Session::ticks() { return S().ticks; }

void Session::devicePointer(char kind, double x, double y, double time) {
  State& s = S();
  if (!s.stage) return;
  if (!live()) {
    if (kind != 'D') return;
    // The mark's buttons steer the replay; any other touch takes over the lab.
    double W = s.stage->stageWidth, H = s.stage->stageHeight;
    bool onMark = y < H * (Mark::kBottom + 0.01);
    if (onMark && std::fabs(x - W * Mark::kPause) < W * 0.05) {
      paused = !paused;
    } else if (onMark && std::fabs(x - W * Mark::kSpeed) < W * 0.05) {
      speed = speed == 1 ? 4 : 1;
    } else {
      handOver();
    }
    return;
  }
  note(kind, time >= 0 ? Nums{x, y, time} : Nums{x, y});
  if (kind == 'D') s.stage->pointerDown(x, y, time);
  else if (kind == 'M') s.stage->pointerMove(x, y, time);
  else s.stage->pointerUp(x, y, time);
}

void Session::beforeTick() {
  State& s = S();
  if (s.mode != Mode::Replaying || s.done || s.delivering) return;
  if (W()) W()->files.release();
  // A command handed in may run the lab's own steps; it never hands in more.
  s.delivering = true;
  while (s.next < s.replay.events.size() && dueTick(s.replay.events[s.next]) <= s.ticks && !s.done) {
    // Inputs that arrived before this tick when it was recorded arrive now.
    size_t i = s.next++;
    if (dueTick(s.replay.events[i]) == s.ticks) deliver(s.replay.events[i]);
  }
  s.delivering = false;
  if (s.ticks >= s.base + s.replay.endTick) handOver();
  if (s.stage && !Session::skipping()) drawMark(*s.stage);
}

void Session::noteCommand(const std::string& line) { note('X', {}, line); }

void Session::startRecording() {
  State& s = S();
  s.recording = true;
  // Only the mark is set. The events before it stay, as the replay needs them to bring the lab to
  // this point.
  s.run.startTick = s.ticks;
}

bool Session::isRecording() { return S().recording; }

Recording Session::current() {
  Recording r = S().run;
  r.endTick = S().ticks;
  // Without a record press the part to show is empty, and progress() answers 1 for it.
  if (!S().recording) r.startTick = r.endTick;
  return r;
}

Recording Session::stopRecording() {
  // Taken before the flag is cleared, because current() looks at it to keep the start mark.
  Recording r = current();
  S().recording = false;
  return r;
}

void Session::prepareReplay(Recording r) {
  State& s = S();
  s.mode = Mode::Replaying;
  s.replay = std::move(r);
  s.base = 0;
  s.next = 0;
  s.done = false;
  paused = false;
  speed = 1;
}

bool Session::replayHere(Recording r) {
  State& s = S();
  if (!s.attached || !W() || replaying()) return false;
  prepareReplay(std::move(r));
  s.base = s.ticks;
  s.recording = false;
  W()->storage.loadReplayed(s.replay);
  W()->accel.replayHere();
  return true;
}

bool Session::replaying() { return S().mode == Mode::Replaying && !S().done; }
bool Session::finished() { return S().mode == Mode::Replaying && S().done; }

double Session::progress() {
  const State& s = S();
  if (s.mode != Mode::Replaying) return 0;
  long span = s.replay.endTick - s.replay.startTick;
  if (span <= 0) return 1;
  return std::clamp(double(s.ticks - s.base - s.replay.startTick) / span, 0.0, 1.0);
}

bool Session::skipping() { return replaying() && S().ticks < S().base + S().replay.startTick; }

void Session::handOver() {
  State& s = S();
  if (s.mode != Mode::Replaying || s.done) return;
  s.done = true;
  paused = false;
  speed = 1;
  // What the lab has been told stays (events are in tick order, and those before `next`
  // reached it); from now on it hears the device.
  auto& ev = s.replay.events;
  ev.erase(ev.begin() + static_cast<long>(std::min(s.next, ev.size())), ev.end());
  if (s.base == 0) {
    Recording kept = std::move(s.replay);
    s.replay = Recording();
    s.replay.startTick = kept.startTick, s.replay.endTick = kept.endTick;
    s.run = std::move(kept);
  } else {
    for (auto& e : ev) {
      if (s.run.events.size() >= Recording::kMaxEvents) break;
      e.tick = static_cast<int32_t>(dueTick(e));
      s.run.events.push_back(std::move(e));
    }
    ev.clear();
  }
  s.recording = false;
  if (W()) {
    W()->accel.goLive();
    W()->files.release();
  }
  if (s.mark) s.mark->visible = false;
}

void Session::drawMark(engine::Stage& stage) {
  State& s = S();
  if (!replaying()) {
    if (s.mark) s.mark->visible = false;
    return;
  }
  double W = stage.stageWidth, H = stage.stageHeight;
  double top = H * Mark::kTop, bottom = H * Mark::kBottom, mid = (top + bottom) / 2, size = H * 0.016;
  // Adds to s.mark, so it may be called only once that node exists.
  auto text = [&](const char* name) {
    auto t = engine::make<engine::Text>();
    t->name = name;
    t->setSize(size);
    t->setColor(0xFFFFFF);
    t->alpha = 0.9;
    s.mark->addChild(t);
    return t;
  };
  // The node and its two texts are made once; later calls redraw the shapes and update the speed
  // text.
  if (!s.mark) {
    s.mark = engine::make<engine::Node>("replayMark");
    // The mark takes no pointer events; devicePointer works out its buttons from the position.
    s.mark->mouseEnabled = false;
    s.mark->mouseChildren = false;
    auto label = text("replayText");
    label->setText("replay");
    label->x = W * (Mark::kLeft + 0.07);
    label->y = mid - label->textHeight() / 2 - H * 0.002;
    text("replaySpeed");
    stage.addChild(s.mark);
  }
  s.mark->visible = true;
  engine::Graphics& g = s.mark->graphics;
  g.clear();
  double x0 = W * Mark::kLeft, w = W * (Mark::kRight - Mark::kLeft);
  g.beginFill(0x14171C, 0.92);
  g.drawRoundRect(x0, top, w, bottom - top, (bottom - top) * 0.9);
  g.endFill();
  g.lineStyle(1, 0xFFFFFF, 0.14);
  g.drawRoundRect(x0, top, w, bottom - top, (bottom - top) * 0.9);
  // Turns the outline off, so the shapes below are filled only.
  g.lineStyle(0, 0, 0);
  // A red dot like a recorder's.
  g.beginFill(0xFF4D55, 1);
  g.drawCircle(x0 + W * 0.04, mid - H * 0.002, H * 0.005);
  g.endFill();
  // Progress along the foot of the plate.
  double bx = x0 + W * 0.03, bw = w - W * 0.06, by = bottom - H * 0.007;
  g.beginFill(0xFFFFFF, 0.16);
  g.drawRect(bx, by, bw, H * 0.0025);
  g.endFill();
  g.beginFill(0xFF4D55, 0.95);
  g.drawRect(bx, by, bw * progress(), H * 0.0025);
  g.endFill();
  // Pause (two bars) or play (a triangle).
  double px = W * Mark::kPause, py = mid - H * 0.002, r = H * 0.008;
  g.beginFill(0xFFFFFF, 0.9);
  // The sign shows what a press will do: a triangle to go on while paused, two bars to pause while
  // running.
  if (paused) {
    g.moveTo(px - r * 0.6, py - r);
    g.lineTo(px + r, py);
    g.lineTo(px - r * 0.6, py + r);
  } else {
    g.drawRect(px - r * 0.7, py - r, r * 0.5, 2 * r);
    g.drawRect(px + r * 0.2, py - r, r * 0.5, 2 * r);
  }
  g.endFill();
  auto st = std::static_pointer_cast<engine::Text>(s.mark->childByName("replaySpeed"));
  if (st) {
    st->setText(speed == 4 ? "4\u00D7" : "1\u00D7");
    // Centred again on each draw, at the point devicePointer tests for the speed button.
    st->x = W * Mark::kSpeed - st->textWidth() / 2;
    st->y = mid - st->textHeight() / 2 - H * 0.002;
  }
  // Above everything the lab draws.
  if (stage.numChildren() > 0 && stage.childAt(stage.numChildren() - 1) != s.mark) stage.addChild(s.mark);
}

}  // namespace mixora
