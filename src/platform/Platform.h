// The set of device services the lab uses. A backend fills one Platform at start;
// tests fill it with fakes. Every pointer may be null: the lab then treats the
// service as absent (no sound, no sensor, no storage...).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mixora::platform {

class Canvas;
class TextMeasure;
class AudioOut;

// Screen size in device pixels as the device reports it (0 when unknown).
struct Screen {
  int width = 0;
  int height = 0;
};

// Samples are delivered by the backend on the app's thread.
class Accelerometer {
 public:
  virtual ~Accelerometer() = default;
  virtual bool available() const = 0;
  // Ask for a sample every intervalMs; readings in g, upright portrait reads (0, 1, 0).
  virtual void start(int intervalMs, std::function<void(double, double, double)> onSample) = 0;
};

class Location {
 public:
  virtual ~Location() = default;
  virtual bool available() const = 0;
  virtual void start(std::function<void(double lat, double lon)> onUpdate,
                     std::function<void(bool allowed)> onPermission) = 0;
};

class Haptics {
 public:
  virtual ~Haptics() = default;
  // 1 light tap, 2 impact, 3 long press.
  virtual void vibrate(int kind) = 0;
};

// Key-value storage of one named store; values are text.
class Storage {
 public:
  virtual ~Storage() = default;
  // Missing, unreadable or corrupt storage reads as empty.
  virtual bool read(const std::string& store, const std::string& key, std::string& value) = 0;
  virtual void write(const std::string& store, const std::string& key, const std::string& value) = 0;
  virtual void flush(const std::string& store) = 0;
};

// Loads a file shipped with the app; the path is relative to the app's content
// folder. The callback runs later on the app's thread, with ok false when it failed.
class Files {
 public:
  virtual ~Files() = default;
  virtual void load(const std::string& path, std::function<void(bool ok, std::string text)> done) = 0;
};

class Http {
 public:
  virtual ~Http() = default;
  virtual void get(const std::string& url, std::function<void(bool ok, std::string body)> done) = 0;
};

class WebSocketClient {
 public:
  struct Handlers {
    std::function<void()> onOpen;
    std::function<void(std::string)> onMessage;
    std::function<void(std::string reason)> onError;
    std::function<void()> onClose;
  };
  virtual ~WebSocketClient() = default;
  virtual void connect(const std::string& url, const std::string& origin,
                       const std::string& protocol, Handlers handlers) = 0;
  virtual void send(const std::string& text) = 0;
  virtual void close() = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since start, monotonic.
  virtual double now() const = 0;
};

// The frame loop's rate; the backend reads it every tick.
class FrameRate {
 public:
  virtual ~FrameRate() = default;
  virtual void set(int fps) = 0;
  virtual int get() const = 0;
};

class Log {
 public:
  virtual ~Log() = default;
  virtual void line(const std::string& text) = 0;
};

struct Platform {
  Screen screen;
  std::vector<std::string> languages;  // preferred languages, best first
  Canvas* canvas = nullptr;
  TextMeasure* text = nullptr;
  AudioOut* audio = nullptr;
  Accelerometer* accel = nullptr;
  Location* location = nullptr;
  Haptics* haptics = nullptr;
  Storage* storage = nullptr;
  Files* files = nullptr;
  Http* http = nullptr;
  WebSocketClient* socket = nullptr;
  Clock* clock = nullptr;
  FrameRate* frameRate = nullptr;
  Log* log = nullptr;
  std::function<void(const std::string&)> openURL;
  // Starts a recording of the experiment, or stops it and keeps or shares it as the
  // device does (a file, a link); absent where the device cannot.
  std::function<void()> toggleRecording;
};

// The one platform of the running app. Backends and tests install it before
// building the lab and clear it afterwards.
Platform& current();
void install(const Platform& p);
void reset();

void log(const std::string& text);

}  // namespace mixora::platform
