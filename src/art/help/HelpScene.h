// The pieces every help animation is made of: a phone whose screen shows the
// vessel, a pointing hand with the ripple of its touch, and keyframed motion.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "art/Draw.h"

namespace mixora::art::help {

// Nominal phone of the pages, centred at (0, kPhoneY) of the page.
constexpr double kPhoneW = 400, kPhoneH = 720, kPhoneY = -150;
constexpr double kScrW = 372, kScrH = 692;  // the screen inside the bezel
constexpr double SL = -kScrW / 2, SR = kScrW / 2, ST = -kScrH / 2, SB = kScrH / 2;

struct Phone {
  engine::NodePtr root;    // placed and turned as a whole
  engine::NodePtr screen;  // redrawn each frame, masked to the screen
  engine::NodePtr over;    // drawn over the bezel, in the phone's space
};
// A phone at scale k of the nominal one.
Phone makePhone(double k = 1);

// A right hand pointing up with its fingertip at the origin.
engine::NodePtr makeHand();
// A hand holding a phone from below: the palm behind, fingers and thumb in front.
void drawGripBack(Graphics& g);
void drawGripFront(Graphics& g);

struct Key {
  double t, x, y;
  bool down;
  double alpha;
};
struct Pose {
  double x = 0, y = 0, alpha = 0;
  bool down = false;
  double since = 0;  // how long (in t) the finger has been down or up
};
// Eased motion between keys; a key's `down` holds until the next key.
Pose poseAt(const std::vector<Key>& keys, double t);

// Places the hand (tilted by `deg`) and draws the touch ripple on fx.
void showHand(engine::Node& hand, Graphics& fx, const Pose& p, double deg);

// Vessel contents in a phone's screen space.
void drawLiquid(Graphics& g, double level, uint32_t top, uint32_t bottom, double alpha);
// The liquid of a phone turned by deg: the points whose depth along gravity exceeds c.
void drawTurnedLiquid(Graphics& g, double deg, double c, uint32_t top, uint32_t bottom);
void drawLump(Graphics& g, double x, double y, double s, uint32_t color, double deg = 0);
void drawBubble(Graphics& g, double x, double y, double r, double a);
void drawFlame(Graphics& g, double x, double base, double h, double w, double a);

// Fades a loop in at its start and out at its end, so the jump back is never seen.
double loopFade(double t);

}  // namespace mixora::art::help
