// The lab in a phone's browser, full screen. Built with Emscripten.
// Implements: Canvas 2D drawing in device pixels (WebCanvas), text measured by the
// browser, Web Audio on 32 channels, DeviceMotion (with the desktop keys standing in
// when the device sends no motion), Geolocation with permission changes, Vibration,
// localStorage, fetch for shipped files and HTTP GET, the browser's WebSocket, the
// frame loop on requestAnimationFrame at a fixed tick rate (touches reach the lab at
// the tick of their own time, so a slow frame changes no gesture), links opened in a
// new tab. The lab keeps the size it started with; the page fits the canvas to every
// later viewport, so no turn, bar or full screen can lose the experiment.
// A recording (the R key, or the settings page's button) becomes a link the page
// makes; a link's recording plays at its recorded size, fitted to the page.
// Lacks: a settable WebSocket origin (the browser sends the page's own).
#include <emscripten.h>
#include <emscripten/fetch.h>
#include <emscripten/html5.h>
#include <emscripten/websocket.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/LabCommands.h"
#include "app/StateJson.h"
#include "chem/Chem.h"
#include "link/VivUro.h"
#include "link/WSocket.h"
#include "ui/Library.h"
#include "ui/Reagent.h"
#include "ui/ScrollerContainer.h"
#include "app/Window.h"
#include "app/Recording.h"
#include "app/Session.h"
#include "app/main.h"
#include "matter/LumpRegistry.h"
#include "chem/Database.h"
#include "liquid/Liquid.h"
#include "matter/Smoke.h"
#include "engine/Profiler.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Timers.h"
#include "engine/Tween.h"
#include "platform/Audio.h"
#include "platform/Platform.h"
#include "ui/VideoShow.h"
#include "web/WebCanvas.h"

extern "C" {
int mx_audio_init();
int mx_audio_add(const int16_t* samples, int count, int rate);
void mx_audio_start(int ch, int sound, double volume);
void mx_audio_volume(int ch, double volume);
void mx_audio_stop(int ch);
void mx_audio_pan(int ch, double pan);
void mx_audio_fade(int ch, double ms);
void mx_motion_init();
int mx_motion_read(double* out);
char* mx_storage_read(const char* store, const char* key);
void mx_storage_write(const char* store, const char* key, const char* value);
void mx_storage_flush(const char* store);
int mx_location_available();
void mx_location_start();
void mx_files_load(const char* path, int id);
void mx_audio_locked_chime(int sound, double volume);
int mx_audio_running();
void mx_vibrate(int ms);
void mx_open_url(const char* url);
void mx_log(const char* text);
int mx_secure_page();
char* mx_content_url(const char* path);
}

// The page's settings, read once at start (see web/app.js).
EM_JS(int, page_int, (const char* name, int fallback), {
  var c = Module.mixoraConfig || {};
  var v = c[UTF8ToString(name)];
  return typeof v === 'number' ? v | 0 : fallback;
});
// A text setting of the page ("" when unset).
EM_JS(char*, page_text, (const char* name), {
  var c = Module.mixoraConfig || {};
  var v = c[UTF8ToString(name)];
  if (typeof v !== "string") v = "";
  var n = lengthBytesUTF8(v) + 1, p = _malloc(n);
  stringToUTF8(v, p, n);
  return p;
});
EM_JS(void, page_failure, (const char* what), {
  if (Module.mixoraFailure) Module.mixoraFailure(UTF8ToString(what));
});
// The lab's size, which it keeps whatever the viewport does (a recording plays at its own).
EM_JS(void, page_lab_size, (int w, int h), {
  if (Module.mixoraLabSize) Module.mixoraLabSize(w, h);
});
EM_JS(void, page_replay_refused, (const char* why), {
  if (Module.mixoraReplayRefused) Module.mixoraReplayRefused(UTF8ToString(why));
});
EM_JS(void, page_ready, (), {
  if (Module.mixoraReady) Module.mixoraReady();
});

using namespace mixora;

namespace {

double realNow() { return emscripten_get_now(); }

class WebAudio : public platform::AudioOut {
 public:
  bool open() { return mx_audio_init() != 0; }
  void add(const std::string& name, const platform::Pcm& pcm) override {
    if (pcm.rate <= 0) return;
    int id = mx_audio_add(pcm.samples.data(), static_cast<int>(pcm.samples.size()), pcm.rate);
    sounds_[name] = {id, pcm.lengthMs(), pcm.level};
  }
  int play(const std::string& name, double volume) override {
    auto it = sounds_.find(name);
    if (it == sounds_.end()) return -1;
    // Into a context the browser still holds suspended a sound would be lost: the
    // welcome chime waits for the tap that unlocks it instead.
    if (!mx_audio_running()) {
      if (name == "Au_Begin") mx_audio_locked_chime(it->second.id, it->second.level.heard(volume));
      return -1;
    }
    for (int ch = 0; ch < kChannels; ++ch) {
      if (position(ch) >= 0) continue;
      ch_[ch] = {realNow(), it->second.ms, true, it->second.level};
      mx_audio_start(ch, it->second.id, it->second.level.heard(volume));
      return ch;
    }
    return -1;
  }
  void setVolume(int ch, double volume) override {
    if (ch >= 0 && ch < kChannels) mx_audio_volume(ch, ch_[ch].level.heard(volume));
  }
  double position(int ch) const override {
    if (ch < 0 || ch >= kChannels || !ch_[ch].busy) return -1;
    double p = realNow() - ch_[ch].start;
    return p < ch_[ch].ms ? p : -1;
  }
  double length(const std::string& name) const override {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? 0 : it->second.ms;
  }
  void stop(int ch) override {
    if (ch < 0 || ch >= kChannels) return;
    ch_[ch].busy = false;
    mx_audio_stop(ch);
  }
  void setPan(int ch, double pan) override {
    if (ch >= 0 && ch < kChannels) mx_audio_pan(ch, std::clamp(pan, -1.0, 1.0));
  }
  void fadeOut(int ch, double ms) override {
    if (ch < 0 || ch >= kChannels) return;
    ch_[ch].busy = false;
    mx_audio_fade(ch, ms);
  }

 private:
  struct Sound {
    int id;
    double ms;
    platform::PlayLevel level;
  };
  struct Channel {
    double start = 0, ms = 0;
    bool busy = false;
    platform::PlayLevel level;  // of the sound it plays
  };
  std::map<std::string, Sound> sounds_;
  Channel ch_[kChannels];
};

// DeviceMotion when the device sends it; otherwise the desktop keys turn, lay back,
// turn over and shake a make-believe device.
class WebAccel : public platform::Accelerometer {
 public:
  bool available() const override { return true; }
  void start(int intervalMs, std::function<void(double, double, double)> cb) override {
    interval_ = intervalMs > 0 ? intervalMs : 50;
    cb_ = std::move(cb);
    mx_motion_init();
    schedule();
  }
  bool left = false, right = false, up = false, down = false, shake = false, flipped = false;

 private:
  void schedule() {
    engine::Timers::after(interval_, [this] {
      double m[3];
      if (mx_motion_read(m)) {
        cb_(m[0], m[1], m[2]);
      } else {
        double step = 90.0 * interval_ / 1000;
        if (left) turnDeg_ -= step;
        if (right) turnDeg_ += step;
        if (up) layDeg_ = std::min(90.0, layDeg_ + step);
        if (down) layDeg_ = std::max(-90.0, layDeg_ - step);
        double a = std::fmod(turnDeg_ + (flipped ? 180 : 0) + 540, 360) - 180;
        double t = a * M_PI / 180, l = layDeg_ * M_PI / 180;
        double x = std::sin(t) * std::cos(l), y = std::cos(t) * std::cos(l), z = std::sin(l);
        if (shake) x += (shakeN_++ % 2 ? -1.2 : 1.2);
        cb_(x, y, z);
      }
      schedule();
    });
  }
  int interval_ = 50;
  double turnDeg_ = 0, layDeg_ = 0;
  int shakeN_ = 0;
  std::function<void(double, double, double)> cb_;
};

// The position is asked for only once the user taps the Vivuro icon (a prompt at
// load, without a gesture, is refused by browsers and scares users).
class WebLocation : public platform::Location {
 public:
  bool available() const override { return mx_location_available() != 0; }
  void start(std::function<void(double, double)> onUpdate, std::function<void(bool)> onPermission) override {
    onUpdate_ = std::move(onUpdate);
    onPermission_ = std::move(onPermission);
  }
  void request() {
    if (requested_) return;
    requested_ = true;
    mx_location_start();
  }
  void update(double lat, double lon) {
    if (onUpdate_) onUpdate_(lat, lon);
  }
  std::function<void(double, double)> onUpdate_;
  std::function<void(bool)> onPermission_;
  bool requested_ = false;
};

class WebHaptics : public platform::Haptics {
 public:
  void vibrate(int kind) override {
    static const int ms[] = {0, 12, 35, 90};
    if (kind >= 1 && kind <= 3) mx_vibrate(ms[kind]);
  }
};

class WebStorage : public platform::Storage {
 public:
  bool read(const std::string& store, const std::string& key, std::string& value) override {
    char* v = mx_storage_read(store.c_str(), key.c_str());
    if (!v) return false;
    value = v;
    std::free(v);
    return true;
  }
  void write(const std::string& store, const std::string& key, const std::string& value) override {
    mx_storage_write(store.c_str(), key.c_str(), value.c_str());
  }
  void flush(const std::string& store) override { mx_storage_flush(store.c_str()); }
};

using Done = std::function<void(bool, std::string)>;

void fetchText(const std::string& url, Done done) {
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.userData = new Done(std::move(done));
  auto finish = [](emscripten_fetch_t* f) {
    std::unique_ptr<Done> cb(static_cast<Done*>(f->userData));
    bool ok = f->status >= 200 && f->status < 300;
    std::string body = ok && f->data ? std::string(f->data, static_cast<size_t>(f->numBytes)) : std::string();
    emscripten_fetch_close(f);
    (*cb)(ok, std::move(body));
  };
  attr.onsuccess = finish;
  attr.onerror = finish;
  emscripten_fetch(&attr, url.c_str());
}

// Shipped files come through the page, which starts their requests with the page
// itself; a file that cannot be had is told to the user with a retry.
class FetchFiles : public platform::Files {
 public:
  void load(const std::string& path, Done done) override {
    int id = next_++;
    pending_[id] = {path, std::move(done)};
    mx_files_load(path.c_str(), id);
  }
  bool loading() const { return !pending_.empty(); }
  void finish(int id, bool ok, std::string text) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    auto p = std::move(it->second);
    pending_.erase(it);
    if (!ok || text.empty()) page_failure(p.first.c_str());
    p.second(ok, std::move(text));
  }

 private:
  int next_ = 1;
  std::map<int, std::pair<std::string, Done>> pending_;
};

class FetchHttp : public platform::Http {
 public:
  void get(const std::string& url, Done done) override { fetchText(url, std::move(done)); }
};

// The browser's WebSocket. The origin is always the page's own; an https page may
// only open wss://, so the scheme follows the page.
class WebSocketLink : public platform::WebSocketClient {
 public:
  ~WebSocketLink() override { close(); }
  void connect(const std::string& url, const std::string& /*origin*/, const std::string& protocol,
               Handlers h) override {
    close();
    h_ = std::move(h);
    std::string u = url;
    if (mx_secure_page() && u.rfind("ws://", 0) == 0) u = "wss://" + u.substr(5);
    EmscriptenWebSocketCreateAttributes attr;
    emscripten_websocket_init_create_attributes(&attr);
    attr.url = u.c_str();
    attr.protocols = protocol.empty() ? nullptr : protocol.c_str();
    attr.createOnMainThread = EM_TRUE;
    ws_ = emscripten_websocket_new(&attr);
    if (ws_ <= 0) {
      ws_ = 0;
      if (h_.onError) h_.onError("could not start the connection");
      if (h_.onClose) h_.onClose();
      return;
    }
    open_ = false;
    emscripten_websocket_set_onopen_callback(ws_, this, onOpen);
    emscripten_websocket_set_onmessage_callback(ws_, this, onMessage);
    emscripten_websocket_set_onerror_callback(ws_, this, onError);
    emscripten_websocket_set_onclose_callback(ws_, this, onClose);
    int mine = ws_;
    timer_ = engine::Timers::after(10000, [this, mine] {
      if (ws_ != mine || open_) return;
      auto h = h_;
      close();
      if (h.onError) h.onError("no handshake within 10 s");
      if (h.onClose) h.onClose();
    });
  }
  void send(const std::string& text) override {
    if (ws_ && open_) emscripten_websocket_send_utf8_text(ws_, text.c_str());
  }
  void close() override {
    if (!ws_) return;
    engine::Timers::cancel(timer_);
    emscripten_websocket_close(ws_, 1000, "");
    emscripten_websocket_delete(ws_);
    ws_ = 0;
    open_ = false;
  }

 private:
  static EM_BOOL onOpen(int, const EmscriptenWebSocketOpenEvent*, void* self) {
    auto* s = static_cast<WebSocketLink*>(self);
    s->open_ = true;
    if (s->h_.onOpen) s->h_.onOpen();
    return EM_TRUE;
  }
  static EM_BOOL onMessage(int, const EmscriptenWebSocketMessageEvent* e, void* self) {
    auto* s = static_cast<WebSocketLink*>(self);
    if (e->isText) {
      size_t n = e->numBytes > 0 ? e->numBytes - 1 : 0;  // the text comes with its terminating zero
      if (s->h_.onMessage) s->h_.onMessage(std::string(reinterpret_cast<const char*>(e->data), n));
    } else {
      platform::log("Got binary message of length " + std::to_string(e->numBytes));
    }
    return EM_TRUE;
  }
  static EM_BOOL onError(int, const EmscriptenWebSocketErrorEvent*, void* self) {
    auto* s = static_cast<WebSocketLink*>(self);
    if (s->h_.onError) s->h_.onError(s->open_ ? "input/output error" : "connection refused");
    return EM_TRUE;
  }
  static EM_BOOL onClose(int, const EmscriptenWebSocketCloseEvent*, void* self) {
    auto* s = static_cast<WebSocketLink*>(self);
    s->open_ = false;
    engine::Timers::cancel(s->timer_);
    if (s->ws_) emscripten_websocket_delete(s->ws_);
    s->ws_ = 0;
    if (s->h_.onClose) s->h_.onClose();
    return EM_TRUE;
  }
  EMSCRIPTEN_WEBSOCKET_T ws_ = 0;
  bool open_ = false;
  int timer_ = 0;
  Handlers h_;
};

class TickClock : public platform::Clock {
 public:
  double now() const override { return engine::Timers::now(); }
};

class Rate : public platform::FrameRate {
 public:
  void set(int fps) override { fps_ = fps > 0 ? fps : 45; }
  int get() const override { return fps_; }

 private:
  int fps_ = 45;
};

class ConsoleLog : public platform::Log {
 public:
  void line(const std::string& text) override { mx_log(text.c_str()); }
};

// The page picks the language (web/app.js: the first of navigator.languages the lab
// speaks, or ?lang=); the lab's pick gets it in the form of its table.
std::string labTag(const std::string& code) {
  if (code == "zh") return "zh-cn";
  if (code == "tw") return "zh-tw";
  if (code == "jp") return "ja";
  if (code == "ko") return "ko";
  return "en_us";
}

// A touch as the page saw it, waiting for the tick of its time.
struct Touch {
  char kind;
  double x, y;
  double at;  // app time (ms) it happened at, -1 when unknown
};

struct App {
  int W = 0, H = 0;
  web::WebText text;
  std::unique_ptr<web::WebCanvas> canvas;
  std::unique_ptr<engine::Renderer> renderer;
  WebAudio audio;
  WebAccel accel;
  WebLocation location;
  WebHaptics haptics;
  WebStorage storage;
  FetchFiles files;
  FetchHttp http;
  WebSocketLink socket;
  TickClock clock;
  Rate rate;
  ConsoleLog log;
  platform::Platform pf;
  std::shared_ptr<engine::Stage> stage;
  std::shared_ptr<main> root;

  // Behind by more than this (a hidden tab, a stall), the lab lets the missed time go
  // rather than running it all at once.
  static constexpr double kMaxLagMs = 1000;
  // Ticks of one animation frame stop after this much real time, so a slow phone still
  // draws now and then; the rest run in the next frames.
  static constexpr double kTickBudgetMs = 250;

  bool manual = false;     // ticks only when the page asks (tests)
  double t0 = -1;          // real time of the first frame
  double lastFrame = -1;   // real time of the last animation frame
  double appNow = 0;       // app time: real time, or the page's steps, at a replay's pace
  bool shownPaused = false;
  double nextTick = 1000.0 / 45;  // app time of the next tick: the first one is one period in
  double eventTime = -1;
  double slowMs = 0;
  long ticks = 0;
  std::deque<Touch> touches;
  std::vector<double> frameMs;  // tick + render time of recent frames
  // Drawn frames for the benchmark: the animation frame's time, and the ms spent in
  // ticks and in the render of it (the browser's raster comes after, outside).
  struct Drawn {
    double at, tickMs, renderMs;
  };
  std::vector<Drawn> drawn;
  double renderMs = 0;
  std::string stateText;
  std::string recordedState;   // the state the lab stood in when the last recording stopped
  std::string replayEndState;  // the state a replay stood in at its end

  void tick() {
    engine::Timers::advanceTo(nextTick);
    engine::Tween::stepAll(nextTick);
    {
      engine::Profiler::Phase p("clips");
      stage->advanceClips();
    }
    {
      engine::Profiler::Phase p("update");
      stage->runFrameHooks();
    }
    ++ticks;
  }

  void render() {
    engine::Profiler::Phase p("render");
    double t = realNow();
    renderer->render(*stage, 0x000000);
    renderMs = realNow() - t;
  }

  // How fast app time runs against real time (or the page's steps): a replay may
  // be paused or run at 4x.
  static double pace() { return Session::replaying() ? (Session::paused ? 0 : Session::speed) : 1; }

  // The app time of a page event, on the clock of the animation frames.
  double appTimeOf(double pageMs) const {
    if (manual || t0 < 0 || pageMs < 0) return -1;
    return std::max(0.0, appNow + (pageMs - lastFrame) * pace());
  }

  void touch(const Touch& t) {
    // Through the session, which records it (or, during a replay, steers the replay).
    Session::devicePointer(t.kind, t.x, t.y, t.at);
    // The Vivuro icon takes no taps until paired; a tap on it is the user's wish to
    // pair, so the position is asked for then (and a refusal is explained).
    auto viv = root ? root->VivUroIcon : nullptr;
    if (t.kind == 'U' && viv && viv->visible && !VivUro::isPaired && viv->stageBounds().contains(t.x, t.y)) {
      location.request();
      EM_ASM({ if (Module.mixoraVivuroTapped) Module.mixoraVivuroTapped(); });
    }
  }

  // A touch reaches the lab before the first tick at or after its time, whatever the
  // frames do: a hold or a swipe lasts the same ticks on a slow phone as on a fast one.
  // The replay's own controls, and a clock the page steps, take touches at once.
  void pointer(char kind, double x, double y, double at) {
    Touch t{kind, x, y, at};
    if (at < 0 || Session::replaying()) {
      while (!touches.empty()) {
        touch(touches.front());
        touches.pop_front();
      }
      touch(t);
      return;
    }
    touches.push_back(t);
  }

  // Runs every tick that fell due by app time `appNow` at the fixed period, then
  // draws once. A replay runs the part before its record press at once, and stops at
  // its end so the lab stands where the recording stopped.
  void advanceTo() {
    double period = 1000.0 / rate.get();
    if (!manual && appNow - nextTick > kMaxLagMs) {
      double skip = appNow - nextTick - period * 0.5;
      appNow -= skip;
      for (auto& t : touches) t.at = std::max(nextTick - period, t.at - skip);
    }
    int ran = 0;
    double start = realNow();
    for (;;) {
      bool skipping = Session::skipping();
      if (!(nextTick <= appNow + 1e-6 || (skipping && ran < 400))) break;
      // A shipped file still on its way during a replay: the clock waits for it,
      // as it arrived at a recorded tick.
      if (Session::replaying() && files.loading()) break;
      if (!manual && !skipping && ran > 0 && realNow() - start > kTickBudgetMs) break;
      while (!touches.empty() && touches.front().at <= nextTick) {
        touch(touches.front());
        touches.pop_front();
      }
      bool was = Session::replaying();
      Session::beforeTick();
      if (was && !Session::replaying()) {
        replayEndState = stateJson(ticks);
        appNow = std::min(appNow, nextTick);
        break;
      }
      tick();
      nextTick += 1000.0 / rate.get();
      ++ran;
      if (Session::skipping()) appNow = std::max(appNow, nextTick - period);
    }
    if (!ran) {
      // The replay's pause button shows its new state without a tick.
      if (Session::replaying() && Session::paused != shownPaused) {
        shownPaused = Session::paused;
        Session::drawMark(*stage);
        render();
      }
      return;
    }
    shownPaused = Session::paused;
    double ticked = realNow();
    render();
    if (drawn.size() < 20000) drawn.push_back({lastFrame, ticked - start, renderMs});
    // A slow phone, for tests: the frame takes at least this long.
    while (slowMs > 0 && realNow() - start < slowMs) {
    }
    engine::Profiler::endFrame();
    frameMs.push_back((realNow() - start) / ran);
    if (frameMs.size() > 600) frameMs.erase(frameMs.begin(), frameMs.begin() + 300);
  }
  std::string entry;
};

App* app = nullptr;

EM_BOOL onAnimationFrame(double time, void*) {
  if (app->manual) return EM_TRUE;
  if (app->t0 < 0) app->t0 = app->lastFrame = time;
  app->appNow += (time - app->lastFrame) * App::pace();
  app->lastFrame = time;
  app->advanceTo();
  return EM_TRUE;
}

}  // namespace

extern "C" {

// The next pointer event's own time (the page's event.timeStamp, on the clock of the
// animation frames): the touch reaches the lab at the tick of that time.
EMSCRIPTEN_KEEPALIVE void mixora_pointer_time(double pageMs) {
  if (app) app->eventTime = pageMs;
}

EMSCRIPTEN_KEEPALIVE void mixora_pointer(int kind, double x, double y) {
  if (!app) return;
  double at = app->appTimeOf(app->eventTime);
  app->eventTime = -1;
  app->pointer(kind == 0 ? 'D' : kind == 1 ? 'M' : 'U', x, y, at);
}

EMSCRIPTEN_KEEPALIVE void mixora_file_done(int id, int ok, const char* data, int len) {
  if (app) app->files.finish(id, ok != 0, ok && data ? std::string(data, static_cast<size_t>(len)) : std::string());
}

// For tests: every frame takes at least ms of real time from now on.
EMSCRIPTEN_KEEPALIVE void mixora_slow_frames(double ms) {
  if (app) app->slowMs = ms;
}

// For tests: one of the headless driver's lab commands (pour, lump, ...), recorded as
// the driver records it; 0 when the line is refused.
EMSCRIPTEN_KEEPALIVE int mixora_command(const char* line) {
  if (!app || !app->root || Session::replaying() || !isLabCommand(line)) return 0;
  Session::noteCommand(line);
  try {
    runLabCommand(line);
  } catch (const std::runtime_error& e) {
    platform::log(e.what());
    return 0;
  }
  return 1;
}

// For the benchmark: the library open on page n.
EMSCRIPTEN_KEEPALIVE void mixora_library_page(int n) {
  auto lib = app && app->root ? app->root->lab.ReagentLibrary : nullptr;
  if (!lib) return;
  lib->strip->setPage(lib->pageNumber, n);
  lib->page = n;
  lib->Open(true);
}

// The first page of solids in the library, -1 when there is none.
EMSCRIPTEN_KEEPALIVE int mixora_first_solid_page() {
  auto lib = app && app->root ? app->root->lab.ReagentLibrary : nullptr;
  if (!lib) return -1;
  for (auto& t : lib->tiles)
    if (t->chem && t->chem->Type == "Solid") return t->pageOf();
  return -1;
}

// For tests: the library page of the tile of a chemical, and where its picture stands
// (lab pixels) while that page shows, as JSON [page, x, y]; "" when there is none.
EMSCRIPTEN_KEEPALIVE const char* mixora_tile(const char* cname) {
  static std::string text;
  text.clear();
  auto lib = app && app->root ? app->root->lab.ReagentLibrary : nullptr;
  if (!lib) return "";
  for (auto& t : lib->tiles)
    if (t->chem && t->chem->CName == cname) {
      int page = t->pageOf();
      char b[96];
      std::snprintf(b, sizeof b, "[%d,%.3f,%.3f]", page, t->x - page * double(app->W), t->y);
      text = b;
      break;
    }
  return text.c_str();
}

// 1 Left, 2 Right, 3 Up, 4 Down, 5 Space, 6 T.
EMSCRIPTEN_KEEPALIVE void mixora_key(int key, int down) {
  if (!app) return;
  WebAccel& a = app->accel;
  switch (key) {
    case 1: a.left = down; break;
    case 2: a.right = down; break;
    case 3: a.up = down; break;
    case 4: a.down = down; break;
    case 5: a.shake = down; break;
    case 6:
      if (down) a.flipped = !a.flipped;
      break;
    default: break;
  }
}

EMSCRIPTEN_KEEPALIVE void mixora_location(double lat, double lon) {
  if (app) app->location.update(lat, lon);
}

EMSCRIPTEN_KEEPALIVE void mixora_location_permission(int allowed) {
  if (app && app->location.onPermission_) app->location.onPermission_(allowed != 0);
}

EMSCRIPTEN_KEEPALIVE const char* mixora_state() {
  if (!app) return "{}";
  app->stateText = stateJson(app->ticks);
  return app->stateText.c_str();
}

// Median tick + render time of the frames since the last call, in ms (-1: none).
EMSCRIPTEN_KEEPALIVE double mixora_frame_ms() {
  if (!app || app->frameMs.empty()) return -1;
  std::vector<double> v = app->frameMs;
  app->frameMs.clear();
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The drawn frames since the last call as JSON [[rAF ms, tick ms, render ms], ...].
EMSCRIPTEN_KEEPALIVE const char* mixora_drawn_frames() {
  static std::string text;
  text = "[";
  if (app)
    for (auto& d : app->drawn) {
      char num[96];
      std::snprintf(num, sizeof num, "%s[%.3f,%.3f,%.3f]", text.size() > 1 ? "," : "", d.at, d.tickMs, d.renderMs);
      text += num;
    }
  text += "]";
  if (app) app->drawn.clear();
  return text.c_str();
}

// With a manual clock the page moves app time itself, so a run is repeatable.
EMSCRIPTEN_KEEPALIVE void mixora_advance(double ms) {
  if (!app || !app->manual) return;
  app->appNow += ms * App::pace();
  app->advanceTo();
}

// Median ms of each named phase since the last call, as JSON (as the headless `profile`).
EMSCRIPTEN_KEEPALIVE const char* mixora_profile() {
  static std::string text;
  text = "{";
  for (auto& [name, ms] : engine::Profiler::takeMedians()) {
    char num[40];
    std::snprintf(num, sizeof num, "%.6g", ms);
    if (text.size() > 1) text += ",";
    text += "\"" + name + "\":" + num;
  }
  text += "}";
  return text.c_str();
}

// The R key: starts a recording, or stops it and gives its text (for the page's link).
EMSCRIPTEN_KEEPALIVE const char* mixora_record_toggle() {
  static std::string text;
  text.clear();
  if (!app || Session::replaying()) return "";
  if (!Session::isRecording()) {
    Session::startRecording();
  } else {
    text = Session::stopRecording().serialize();
    app->recordedState = stateJson(app->ticks);
  }
  return text.c_str();
}

// The state the lab stood in when the last recording stopped (tests compare a replay's end with it).
EMSCRIPTEN_KEEPALIVE const char* mixora_recorded_state() { return app ? app->recordedState.c_str() : ""; }
// The state a replay stood in at its end, "" before that.
EMSCRIPTEN_KEEPALIVE const char* mixora_replay_end_state() { return app ? app->replayEndState.c_str() : ""; }

EMSCRIPTEN_KEEPALIVE int mixora_recording() { return Session::isRecording() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int mixora_replaying() { return Session::replaying() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int mixora_ticks() { return app ? static_cast<int>(app->ticks) : 0; }

}  // extern "C"

int main() {
  app = new App;
  app->W = page_int("width", 750);
  app->H = page_int("height", 1334);
  app->manual = page_int("manualClock", 0) != 0;
  engine::Random::seed(static_cast<unsigned long long>(page_int("seed", 1)));
  std::string lang;
  {
    char* l = page_text("language");
    lang = labTag(l);
    std::free(l);
  }
  // A link's recording: played at its size, in its language, from its seed; one
  // this build cannot play right is refused and the lab starts as usual.
  {
    char* text = page_text("replay");
    std::string rec = text;
    std::free(text);
    Recording r;
    std::string why;
    if (!rec.empty()) {
      if (!Recording::parse(rec, buildId(), r, why)) {
        page_replay_refused(why.c_str());
      } else {
        app->W = r.width, app->H = r.height;
        lang = r.lang;
        engine::Random::seed(r.seed);
        Session::prepareReplay(std::move(r));
      }
    }
  }
  page_lab_size(app->W, app->H);

  app->canvas = std::make_unique<web::WebCanvas>(app->W, app->H);
  app->renderer = std::make_unique<engine::Renderer>(*app->canvas);
  bool sound = app->audio.open();

  platform::Platform& pf = app->pf;
  pf.screen = {app->W, app->H};
  pf.languages.push_back(lang);
  char* entry = page_text("entry");
  app->entry = entry;
  std::free(entry);
  pf.canvas = app->canvas.get();
  pf.text = &app->text;
  pf.audio = sound ? &app->audio : nullptr;
  pf.accel = &app->accel;
  pf.location = &app->location;
  pf.haptics = &app->haptics;
  pf.storage = &app->storage;
  pf.files = &app->files;
  pf.http = &app->http;
  pf.socket = &app->socket;
  pf.clock = &app->clock;
  pf.frameRate = &app->rate;
  pf.log = &app->log;
  pf.openURL = [](const std::string& url) { mx_open_url(url.c_str()); };
  // The settings page's record button does what the R key does, link included.
  pf.toggleRecording = [] { EM_ASM({ if (Module.mixoraRecordButton) Module.mixoraRecordButton(); }); };
  char* store = page_text("storeUrl");
  VideoShow::storeURL = store;
  std::free(store);
  platform::install(pf);

  WSocket::entryURL = app->entry;
  app->stage = std::make_shared<engine::Stage>(app->W, app->H);
  app->root = main::start(*app->stage);
  // A recording made by the headless driver holds its lab commands: they play here too.
  Session::commandHandler = [](const std::string& line) {
    try {
      runLabCommand(line);
    } catch (const std::runtime_error&) {
      // Refused when recorded, refused again, to the same effect.
    }
  };
  app->render();
  page_ready();
  emscripten_request_animation_frame_loop(onAnimationFrame, nullptr);
  return 0;
}
