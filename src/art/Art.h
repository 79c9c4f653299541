// Procedural artwork of the app shell: the logo, the welcome clip, the four
// top-level icons, the bottom corner pieces and the vessel floor. Each function
// builds a fresh node drawn around its reference point at a nominal size; the
// caller places and scales it.
#pragma once
#include <memory>
#include <string>

#include "engine/Clip.h"

namespace mixora::art {

// 107 frames, centred, nominal 400 x 380: the mark draws itself, fills and glows,
// the word fades in, and everything has faded out by frame 72, before the rising
// library icon of the welcome screen reaches the word.
std::shared_ptr<engine::Clip> makeLogo();

// Looping welcome picture, nominal 600 wide; the reference point sits between the
// illustration (above) and the invitation to tap the library icon (below).
std::shared_ptr<engine::Clip> makeWelcome();

// Square icons, nominal 200 x 200 around the centre. Each keeps a transparent
// square under its glyph, so its bounds and its hit area are the whole square.
std::shared_ptr<engine::Clip> makeLibraryIcon();  // 1 closed, 2 open
// The close mark of frame 2 reaches this far from the centre of the 200 px square.
constexpr double kCloseMarkRadius = 56;
std::shared_ptr<engine::Clip> makeHelpIcon();     // 1; child "iconNew" badge
std::shared_ptr<engine::Clip> makeInfoIcon();     // 1..5, one per caption mode
// 20 frames: 1 unpaired (holds), 2..10 pairing, 11 paired (holds), 12..20 unpairing.
// Child clip "mute": 1 nothing, 2 muted badge.
std::shared_ptr<engine::Clip> makeVivuroIcon();
// The line under the Vivuro icon that says no partner is near, in language lg ("en", "zh",
// "tw", "jp", "ko"); added hidden, as the child "nobody".
const char* nobodyNearText(const std::string& lg);
void addNobodyNear(engine::Clip& icon, const std::string& lg);

// One black bottom corner piece, size x size, its quarter-circle edge facing the
// vessel; the reference point is the screen corner it sits in.
engine::NodePtr makeRoundCorner(double size, bool right);

// The vessel floor seen at a slant: nominal 1000 x 100, anchor at its bottom centre.
engine::NodePtr makeFloor();
// The floor's picture at a given size, anchored at its lower middle, unscaled, so a
// cached image of it is drawn at the size it was made.
void drawFloor(engine::Graphics& g, double width, double height);

}  // namespace mixora::art
