// mixora: the lab in an SDL2 window. The mouse is the finger; keys stand in for
// the accelerometer; a setting gives a fixed location.
// Implements: Cairo canvas uploaded to an SDL texture, Pango text, SDL_mixer audio
// on 32 channels, keyboard accelerometer, fixed location, file storage, disk files.
// Lacks: haptics (nothing to vibrate). HTTP and WebSocket (Boost.Beast) only with a
// relay entry setting.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <stdexcept>
#include <fstream>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/LabCommands.h"
#include "app/main.h"
#include "cairo/CairoCanvas.h"
#include "common/AppClock.h"
#include "common/BeastNet.h"
#include "common/FileStorage.h"
#include "common/KeyPose.h"
#include "common/LanguageTag.h"
#include "engine/Renderer.h"
#include "engine/Timers.h"
#include "engine/Tween.h"
#include "app/Recording.h"
#include "app/Session.h"
#include "engine/Random.h"
#include "platform/Audio.h"
#include "sound/Limiter.h"
#include "platform/Platform.h"
#include "ui/VideoShow.h"

using namespace mixora;

namespace {

// SDL_mixer channels in stereo. Each channel's volume and pan are applied by a
// channel effect that eases towards the wanted gains, so a volume change never
// zippers; a limiter on the final mix keeps busy scenes from clipping.
class MixerAudio : public platform::AudioOut {
 public:
  bool open() {
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) return false;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    if (channels != 2 || format != AUDIO_S16SYS) {
      Mix_CloseAudio();
      return false;
    }
    Mix_AllocateChannels(kChannels);
    limiter_ = std::make_unique<Limiter>(freq, 2);
    Mix_SetPostMix(&MixerAudio::postMix, this);
    return true;
  }
  ~MixerAudio() override {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& [n, s] : sounds_) Mix_FreeChunk(s.chunk);
    Mix_CloseAudio();
  }
  void add(const std::string& name, const platform::Pcm& pcm) override {
    Sound s;
    s.data.resize(pcm.samples.size() * 2);
    for (size_t i = 0; i < pcm.samples.size(); ++i) s.data[2 * i] = s.data[2 * i + 1] = pcm.samples[i];
    s.ms = pcm.lengthMs();
    s.level = pcm.level;
    auto& slot = sounds_[name];
    if (slot.chunk) Mix_FreeChunk(slot.chunk);
    slot = std::move(s);
    // Mix_QuickLoad_RAW keeps a pointer into data, so load from the stored copy.
    slot.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(slot.data.data()),
                                   static_cast<Uint32>(slot.data.size() * sizeof(int16_t)));
    if (!slot.chunk) sounds_.erase(name);
  }
  int play(const std::string& name, double volume) override {
    auto it = sounds_.find(name);
    if (it == sounds_.end()) return -1;
    int ch = Mix_PlayChannel(-1, it->second.chunk, 0);
    if (ch < 0) return -1;
    Mix_Volume(ch, MIX_MAX_VOLUME);
    Gains& g = gains_[ch];
    levels_[ch] = it->second.level;
    g.target = static_cast<float>(levels_[ch].heard(volume));
    g.pan = 0;
    g.jump = true;  // a new sound starts at its volume
    Mix_UnregisterAllEffects(ch);
    Mix_RegisterEffect(ch, &MixerAudio::channelEffect, nullptr, &g);
    start_[ch] = SDL_GetTicks();
    return ch;
  }
  void setVolume(int ch, double volume) override {
    if (ch >= 0 && ch < kChannels) gains_[ch].target = static_cast<float>(levels_[ch].heard(volume));
  }
  void setPan(int ch, double pan) override {
    if (ch >= 0 && ch < kChannels) gains_[ch].pan = static_cast<float>(std::clamp(pan, -1.0, 1.0));
  }
  void fadeOut(int ch, double ms) override {
    if (ch >= 0 && ch < kChannels && Mix_Playing(ch)) Mix_FadeOutChannel(ch, std::max(1, static_cast<int>(ms)));
  }
  double position(int ch) const override {
    if (ch < 0 || ch >= kChannels || !Mix_Playing(ch)) return -1;
    return SDL_GetTicks() - start_[ch];
  }
  double length(const std::string& name) const override {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? 0 : it->second.ms;
  }
  void stop(int ch) override {
    if (ch >= 0 && ch < kChannels) Mix_HaltChannel(ch);
  }

 private:
  // Written on the main thread, read on the audio thread.
  struct Gains {
    std::atomic<float> target{0}, pan{0};
    std::atomic<bool> jump{true};
    float left = 0, right = 0;  // audio thread only
  };
  static void channelEffect(int, void* stream, int len, void* udata) {
    Gains& g = *static_cast<Gains*>(udata);
    float v = g.target, p = g.pan;
    float a = (p + 1) * 0.25f * 3.14159265f;
    float wl = v * std::cos(a) * 1.41421356f, wr = v * std::sin(a) * 1.41421356f;
    if (g.jump.exchange(false)) {
      g.left = wl;
      g.right = wr;
    }
    auto* s = static_cast<int16_t*>(stream);
    int frames = len / 4;
    // Eases over about 10 ms whatever the buffer size.
    const float step = 1.0f / 441;
    for (int i = 0; i < frames; ++i) {
      g.left += std::clamp(wl - g.left, -step, step);
      g.right += std::clamp(wr - g.right, -step, step);
      s[2 * i] = static_cast<int16_t>(std::clamp(s[2 * i] * g.left, -32768.0f, 32767.0f));
      s[2 * i + 1] = static_cast<int16_t>(std::clamp(s[2 * i + 1] * g.right, -32768.0f, 32767.0f));
    }
  }
  static void postMix(void* udata, Uint8* stream, int len) {
    auto* self = static_cast<MixerAudio*>(udata);
    auto* s = reinterpret_cast<int16_t*>(stream);
    int n = len / 2;
    self->mixBuf_.resize(n);
    for (int i = 0; i < n; ++i) self->mixBuf_[i] = s[i] / 32768.0f;
    self->limiter_->process(self->mixBuf_.data(), n / 2);
    for (int i = 0; i < n; ++i) s[i] = static_cast<int16_t>(std::lround(self->mixBuf_[i] * 32767));
  }
  struct Sound {
    std::vector<int16_t> data;  // interleaved stereo
    Mix_Chunk* chunk = nullptr;
    double ms = 0;
    platform::PlayLevel level;
  };
  std::map<std::string, Sound> sounds_;
  Gains gains_[kChannels];
  platform::PlayLevel levels_[kChannels];  // of the sound each channel plays
  Uint32 start_[kChannels] = {};
  std::unique_ptr<Limiter> limiter_;
  std::vector<float> mixBuf_;
};

// The device's pose from the keys: turn in the screen plane and lay back.
class KeyAccel : public platform::Accelerometer, public backend::KeyPose {
 public:
  bool available() const override { return true; }
  void start(int intervalMs, std::function<void(double, double, double)> cb) override {
    interval_ = intervalMs;
    cb_ = std::move(cb);
    schedule();
  }

 private:
  void schedule() {
    engine::Timers::after(interval_, [this] {
      auto s = step(interval_);
      cb_(s[0], s[1], s[2]);
      schedule();
    });
  }
  int interval_ = 50;
  std::function<void(double, double, double)> cb_;
};

// A fixed position from a setting, reported now and then as a location service would,
// so that a position taken before the relay connection opened is reported after it.
class FixedLocation : public platform::Location {
 public:
  FixedLocation(bool has, double la, double lo) : has_(has), la_(la), lo_(lo) {}
  bool available() const override { return has_; }
  void start(std::function<void(double, double)> onUpdate, std::function<void(bool)> onPermission) override {
    if (!has_) return;
    if (onPermission) onPermission(true);
    onUpdate_ = std::move(onUpdate);
    report(0);
  }

 private:
  void report(double afterMs) {
    engine::Timers::after(afterMs, [this] {
      onUpdate_(la_, lo_);
      report(5000);
    });
  }
  bool has_;
  double la_, lo_;
  std::function<void(double, double)> onUpdate_;
};

std::string envLanguage() {
  for (const char* k : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(k);
    if (v && *v && std::strcmp(v, "C") != 0 && std::strcmp(v, "POSIX") != 0) {
      std::string s = v;
      return s.substr(0, s.find(':'));
    }
  }
  return "";
}

// Recordings go beside the saved flag, one file each.
void saveRecording(const Recording& r) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(backend::FileStorage::defaultFolder()) / "recordings";
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::time_t t = std::time(nullptr);
  char name[64];
  std::strftime(name, sizeof name, "mixora-%Y%m%d-%H%M%S.mxr", std::localtime(&t));
  fs::path file = dir / name;
  std::ofstream out(file, std::ios::binary);
  out << r.serialize();
  if (out.good()) {
    std::cout << "mixora: recording saved to " << file.string() << " (" << r.serialize().size() << " bytes)\n";
  } else {
    std::cerr << "mixora: cannot save the recording to " << file.string() << "\n";
  }
}

void usage() {
  std::cout << "usage: mixora [--size WxH] [--lang CODE] [--storage FILE] [--location LAT,LON]\n"
               "              [--relay-entry URL] [--store-url URL]\n"
               "              [--replay FILE]\n"
               "keys: Left/Right turn the device, Up/Down lay it back/forward, T turns it over,\n"
               "      Space shakes while held, R starts and stops a recording, Escape quits\n";
}

}  // namespace

int main(int argc, char** argv) {
  const auto launched = std::chrono::steady_clock::now();
  // MIXORA_FIRST_FRAME=1: print the milliseconds from start to the first shown frame, then quit.
  const bool firstFrameOnly = std::getenv("MIXORA_FIRST_FRAME") != nullptr;
  int W = 750, H = 1334;
  std::string lang, storageFile, relayEntry, replayFile;
  bool hasLoc = false;
  double la = 0, lo = 0;
  if (const char* s = std::getenv("MIXORA_SIZE")) std::sscanf(s, "%dx%d", &W, &H);
  if (const char* s = std::getenv("MIXORA_LANG")) lang = s;
  if (const char* s = std::getenv("MIXORA_RELAY_ENTRY")) relayEntry = s;
  if (const char* s = std::getenv("MIXORA_STORE_URL")) VideoShow::storeURL = s;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--size") {
      std::string v = next();
      if (std::sscanf(v.c_str(), "%dx%d", &W, &H) != 2 || W <= 0 || H <= 0) return usage(), 2;
    } else if (a == "--lang") {
      lang = next();
    } else if (a == "--relay-entry") {
      relayEntry = next();
    } else if (a == "--store-url") {
      VideoShow::storeURL = next();
    } else if (a == "--storage") {
      storageFile = next();
    } else if (a == "--replay") {
      replayFile = next();
    } else if (a == "--location") {
      std::string v = next();
      if (std::sscanf(v.c_str(), "%lf,%lf", &la, &lo) != 2) return usage(), 2;
      hasLoc = true;
    } else {
      usage();
      return a == "--help" ? 0 : 2;
    }
  }

  // A recording plays at the size, in the language and from the seed it was made with.
  if (!replayFile.empty()) {
    Recording r;
    std::string text, why;
    if (!Recording::readFile(replayFile, text, why) || !Recording::parse(text, buildId(), r, why)) {
      std::cerr << "mixora: " << replayFile << ": " << why << "; not played\n";
      return 2;
    }
    W = r.width, H = r.height, lang = r.lang;
    engine::Random::seed(r.seed);
    Session::prepareReplay(std::move(r));
  }

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER) != 0) {
    std::cerr << "mixora: " << SDL_GetError() << "\n";
    return 1;
  }
  // Scale the window down to fit the monitor; the app still sees W x H device pixels.
  SDL_Rect usable{0, 0, 1280, 900};
  SDL_GetDisplayUsableBounds(0, &usable);
  double scale = std::min({1.0, usable.w * 0.95 / W, usable.h * 0.92 / H});
  int winW = std::max(1, static_cast<int>(W * scale)), winH = std::max(1, static_cast<int>(H * scale));
  SDL_Window* win = SDL_CreateWindow("Mixora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW, winH,
                                     SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Texture* tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, W, H);

  auto audio = std::make_unique<MixerAudio>();
  bool audioOk = audio->open();
  if (!audioOk) std::cerr << "mixora: no sound (" << Mix_GetError() << ")\n";

  // Cairo draws into a buffer of our own, 64-byte aligned, uploaded each frame.
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, W);
  std::vector<unsigned char> pixels(static_cast<size_t>(stride) * H + 64);
  unsigned char* aligned = pixels.data() + (64 - reinterpret_cast<uintptr_t>(pixels.data()) % 64) % 64;
  cairo::PangoMeasure measure;
  cairo::CairoCanvas canvas(aligned, W, H, stride, measure);
  engine::Renderer renderer(canvas);

  KeyAccel accel;
  FixedLocation location(hasLoc, la, lo);
  backend::TimersClock clock;
  backend::SetRate rate;
  backend::FileStorage storage(backend::FileStorage::defaultFolder(), storageFile);
  backend::DiskFiles files(backend::contentDir(), backend::shippedContentDir());
  backend::StderrLog log;

  platform::Platform pf;
  pf.screen = {W, H};
  std::string tag = backend::languageTag(lang.empty() ? envLanguage() : lang);
  if (!tag.empty()) pf.languages = {tag};
  pf.text = &measure;
  pf.audio = audioOk ? audio.get() : nullptr;
  pf.accel = &accel;
  pf.location = &location;
  pf.storage = &storage;
  pf.files = &files;
  pf.clock = &clock;
  pf.frameRate = &rate;
  pf.log = &log;
  pf.openURL = [](const std::string& url) { SDL_OpenURL(url.c_str()); };
  // The settings page's record button does what R does.
  pf.toggleRecording = [] {
    if (Session::replaying()) return;
    if (!Session::isRecording()) Session::startRecording();
    else saveRecording(Session::stopRecording());
  };
  backend::RelayNet net;
  net.install(pf, relayEntry);
  platform::install(pf);

  auto stage = std::make_shared<engine::Stage>(W, H);
  auto lab = main::start(*stage);
  // A recording made by the headless driver holds its lab commands: they play here too.
  Session::commandHandler = [](const std::string& line) {
    try {
      runLabCommand(line);
    } catch (const std::runtime_error&) {
      // Refused when recorded, refused again, to the same effect.
    }
  };

  Uint64 t0 = SDL_GetPerformanceCounter();
  double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  auto nowMs = [&] { return (SDL_GetPerformanceCounter() - t0) * 1000.0 / freq; };
  const double sdlStart = SDL_GetTicks();  // SDL's event stamps, on nowMs()'s clock
  // The lab runs on a tick clock of its own: tick k happens at app time k periods,
  // whatever the real time, so a recording of its inputs plays back exactly. The
  // real clock only paces it (faster or not at all during a replay). A mouse event
  // reaches the lab before the first tick at or after its own time, so a slow frame
  // changes no gesture.
  double appNow = 0, appNext = 1000.0 / rate.get(), lastReal = nowMs();
  // Behind by more than this (the window held still), the missed time is let go; the
  // ticks of one frame stop after the budget, so the window still draws now and then.
  const double kMaxLagMs = 1000, kTickBudgetMs = 250;
  struct Press {
    char kind;
    double x, y, at;
  };
  std::deque<Press> presses;
  auto pace = [] { return Session::replaying() ? (Session::paused ? 0 : Session::speed) : 1; };
  // SDL stamps its events in milliseconds since it started, the clock nowMs() reads.
  auto pointer = [&](char kind, int wx, int wy, Uint32 stamp) {
    double x = wx / scale, y = wy / scale;
    if (Session::replaying()) return Session::devicePointer(kind, x, y);  // the replay's controls
    double at = appNow - std::max(0.0, nowMs() - (stamp - sdlStart)) * pace();
    presses.push_back({kind, x, y, at});
  };
  bool running = true;
  double shownPose = 1e18;
  while (running) {
    double real = nowMs();
    appNow += (real - lastReal) * pace();
    lastReal = real;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: running = false; break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) pointer('D', e.button.x, e.button.y, e.button.timestamp);
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) pointer('U', e.button.x, e.button.y, e.button.timestamp);
          break;
        case SDL_MOUSEMOTION:
          pointer('M', e.motion.x, e.motion.y, e.motion.timestamp);
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          bool d = e.type == SDL_KEYDOWN;
          switch (e.key.keysym.sym) {
            case SDLK_LEFT: accel.left = d; break;
            case SDLK_RIGHT: accel.right = d; break;
            case SDLK_UP: accel.up = d; break;
            case SDLK_DOWN: accel.down = d; break;
            case SDLK_SPACE: accel.shake = d; break;
            case SDLK_t:
              if (d && !e.key.repeat) accel.flipped = !accel.flipped;
              break;
            case SDLK_r:
              if (d && !e.key.repeat && !Session::replaying()) {
                if (!Session::isRecording()) {
                  Session::startRecording();
                  shownPose = 1e18;  // the title shows the recording
                } else {
                  saveRecording(Session::stopRecording());
                  shownPose = 1e18;
                }
              }
              break;
            case SDLK_ESCAPE: running = false; break;
            default: break;
          }
          break;
        }
        default: break;
      }
    }
    double period = 1000.0 / rate.get();
    if (appNow - appNext > kMaxLagMs) {
      double skip = appNow - appNext - period * 0.5;
      appNow -= skip;
      for (auto& p : presses) p.at = std::max(appNext - period, p.at - skip);
    }
    int ran = 0;
    double started = nowMs();
    while (appNow >= appNext || (Session::skipping() && ran < 400)) {
      if (ran > 0 && !Session::skipping() && nowMs() - started > kTickBudgetMs) break;
      while (!presses.empty() && presses.front().at <= appNext) {
        Session::devicePointer(presses.front().kind, presses.front().x, presses.front().y);
        presses.pop_front();
      }
      Session::beforeTick();
      engine::Timers::advanceTo(appNext);
      engine::Tween::stepAll(appNext);
      stage->advanceClips();
      stage->runFrameHooks();
      appNext += 1000.0 / rate.get();
      ++ran;
      if (Session::skipping()) appNow = appNext;
    }
    if (ran) {
      renderer.render(*stage, 0x000000);
      cairo_surface_flush(canvas.surface());
      SDL_UpdateTexture(tex, nullptr, aligned, stride);
      SDL_RenderClear(ren);
      SDL_RenderCopy(ren, tex, nullptr, nullptr);
      SDL_RenderPresent(ren);
      if (firstFrameOnly) {
        std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - launched;
        std::printf("first frame %.1f ms\n", ms.count());
        running = false;
      }
      double pose = accel.angleDeg() * 1000 + accel.layDeg;
      if (pose != shownPose) {
        shownPose = pose;
        char title[128];
        std::snprintf(title, sizeof title, "Mixora - tilt %.0f deg, laid back %.0f deg%s", accel.angleDeg(),
                      accel.layDeg, Session::isRecording() ? " - recording (R stops)" : "");
        SDL_SetWindowTitle(win, title);
      }
    } else {
      SDL_Delay(1);
    }
  }
  if (Session::isRecording()) saveRecording(Session::stopRecording());
  Session::commandHandler = nullptr;
  lab->shutdown();
  lab.reset();
  stage.reset();
  platform::reset();
  audio.reset();
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(ren);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
