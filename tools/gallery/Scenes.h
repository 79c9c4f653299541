// The screens of the app a student meets, each brought about as a student would
// (taps, drags, the driver's lab commands) on the headless app: every library page
// in every label mode, the settings page, every help page, the meter, the info box
// full, the start-up, the tool names and twenty lab scenes. The gallery photographs
// each state; the layout test checks each one's display tree.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "headless/HeadlessApp.h"

namespace mixora::gallery {

struct Setup {
  int width = 750, height = 1334;
  std::string lang = "en";
  std::string storage;  // the saved flag's file; the director makes it anew for each lab
};

// What a scene hands on at each state it reaches.
class Camera {
 public:
  virtual ~Camera() = default;
  // A state worth a picture: `group` names the screen (a sheet), `state` the moment.
  virtual void shoot(headless::HeadlessApp& app, const std::string& group, const std::string& state) = 0;
  // Every frame a scene plays through while it waits for a moment (help pages).
  virtual void frame(headless::HeadlessApp&, const std::string& /*group*/) {}
};

class Director {
 public:
  Director(Setup setup, Camera& camera);
  ~Director();

  // A lab past the welcome screen, its flag saved, the tables in, the vessel empty;
  // past the start-up logo unless asked for the launch itself.
  headless::HeadlessApp& lab(bool pastLogo = true);
  // The first start of the app: the welcome screen comes up.
  headless::HeadlessApp& firstStart();
  headless::HeadlessApp& app() { return *app_; }
  const Setup& setup() const { return setup_; }

  // One line of the headless driver's commands.
  void run(const std::string& line);
  void shoot(const std::string& group, const std::string& state);
  // Runs frames, each shown to the camera, until done() or the limit; false at the limit.
  bool playUntil(const std::string& group, const std::function<bool()>& done, int limit);

  // What a finger does, in screen pixels.
  void tap(double x, double y);
  void tapNode(const engine::Node& n);
  void drag(double x1, double y1, double x2, double y2, int frames);
  double W() const { return setup_.width; }
  double H() const { return setup_.height; }

 private:
  std::unique_ptr<headless::HeadlessApp> make(bool fresh);
  Setup setup_;
  Camera& camera_;
  std::unique_ptr<headless::HeadlessApp> app_;
};

struct Scene {
  std::string name;  // what --only picks by prefix
  std::function<void(Director&)> play;
};
const std::vector<Scene>& scenes();

// The moments of a help page's loop the gallery shows (fractions of the loop).
const std::vector<double>& helpMoments();
// The frame of a help page's clip at a fraction t of its loop.
int helpFrameAt(double t);

}  // namespace mixora::gallery
