// The ten help pages: a title, a looping animation of a hand doing what the page
// teaches on a phone showing the vessel, one or two sentences, and on most pages
// an action button.
#include <cmath>
#include <functional>
#include <map>

#include "art/help/HelpArt.h"
#include "art/help/HelpScene.h"
#include "art/help/ToolGlyphs.h"

namespace mixora::art {

namespace {
using namespace help;

constexpr uint32_t kIce = 0x9ADFFF;
constexpr uint32_t kDeep = 0x3B6BFF;
constexpr double kLevel = 90;  // the liquid's surface in a phone's screen space
// The page, top to bottom: the title, the animation (drawn at the nominal phone's size,
// shown at kSceneScale), the words, the action button and the hint.
constexpr double kSceneScale = 0.82, kSceneY = -182;
constexpr double kWordsY = 300, kButtonY = 505, kHintY = 645;

// What one page draws each frame. t runs over [0, 1] through the loop.
struct Scene {
  Phone phone;
  Phone second;  // Vivuro only
  // hand and fx are set on every page; back is null except on the Retorva page, so only that
  // page's painter may use it.
  engine::NodePtr hand, fx, back;
  std::shared_ptr<engine::Text> readout;  // Meter only
};
using Paint = std::function<void(Scene&, double t)>;

// Page space from a point of the phone's screen (phone unturned, at scale 1).
double PX(double x) { return x; }
// Adds only the phone's offset, so it holds for the pages with one upright phone at scale 1. The
// two small phones of the Vivuro page need the full scale, turn and shift worked out in vivuro().
double PY(double y) { return kPhoneY + y; }

// filter() and separator() repeat these three places, sizes and turns in their own code, because
// they move each lump separately. Change them together, or those pages start from a different
// picture.
void floorLumps(Graphics& g, double lift) {
  drawLump(g, -92, 312 - lift, 40, kAmber, 8);
  drawLump(g, -18, 318 - lift * 0.8, 30, kViolet, -6);
  drawLump(g, 64, 310 - lift * 1.1, 44, 0xE8EEF5, 14);
}

// A strip of a bottom tool sliding in along the bottom edge, from the right (dir -1) or the left.
void bottomStrip(Graphics& g, double p, int dir, bool cold, double live) {
  // At p = 0 the strip's box lies just outside the screen, starting at SR or ending at SL; at p =
  // 1 it has moved one screen width inwards.
  double x0 = dir < 0 ? SR - p * kScrW : SL + p * kScrW - kScrW;
  const double top = SB - 58;
  if (live > 0) {
    uint32_t c = cold ? kIce : kAmber;
    glow(g, x0 + kScrW / 2, SB - 30, kScrW * 0.7, 110, c, 0.45 * live);
  }
  brush(g, engine::linearGradient(0, top, 0, SB, {{0, 0x2A3140, 1}, {1, 0x151A24, 1}}));
  g.drawRoundRect(x0 + 6, top, kScrW - 12, 58, 14);
  pen(g, 3, kWhite, 0.7);
  g.drawRoundRect(x0 + 6, top, kScrW - 12, 58, 14);
  for (int i = 0; i < 7; ++i) {
    double x = x0 + 40 + i * 49;
    if (cold) {
      pen(g, 3, kIce, 0.5 + 0.5 * live);
      // A small snowflake: three strokes through one point.
      for (int k = 0; k < 3; ++k) {
        // k = 0 is the upright stroke and the others are turned by 60 and 120 degrees. Each runs
        // 11 to both sides of the centre, so three strokes make six arms.
        double a = k * M_PI / 3, c = 11 * std::cos(a), d = 11 * std::sin(a);
        g.moveTo(x - d, top + 29 - c);
        g.lineTo(x + d, top + 29 + c);
      }
    } else {
      brush(g, live > 0 ? kAmber : kWhite, live > 0 ? 0.9 : 0.35);
      g.drawCircle(x, top + 29, 6);
      // The i * 1.7 term puts neighbouring flames at different heights, between 20 and 32, so the
      // row does not look stamped.
      drawFlame(g, x, top + 2, 26 + 6 * std::sin(i * 1.7 + p * 40), 8, live);
    }
  }
}

// The key times and the ramps below are tuned to each other: the hand drags from x 168 to -90 over
// t 0.14 to 0.45, the same span in which p brings the strip in. Moving one without the other makes
// the tool slide without the hand.
void burner(Scene& s, double t) {
  std::vector<Key> keys = {{0, 270, 260, false, 0},  {0.08, 175, 150, false, 1}, {0.14, 168, 168, true, 1},
                           {0.45, -90, 168, true, 1}, {0.5, -90, 168, false, 1},  {0.6, -110, 240, false, 0}};
  Graphics& g = s.phone.screen->graphics;
  // The stages follow one another: the strip is home at 0.45, the flames come up from 0.47 to 0.6,
  // and the heat builds from 0.55 to 0.9.
  double p = smooth(ramp(t, 0.14, 0.45)), live = ramp(t, 0.47, 0.6), heat = ramp(t, 0.55, 0.9);
  drawLiquid(g, kLevel, heat > 0 ? 0xFF9A6A : kCyan, heat > 0.5 ? kCoral : kViolet, 1);
  glow(g, 0, SB - 80, 200, 160, kAmber, 0.3 * heat);
  for (int i = 0; i < 9; ++i) {
    // Each bubble makes three rises a loop, and 0.37 staggers them. The factor on t has to stay a
    // whole number, so that u is the same at t = 0 and t = 1 and no bubble jumps at the wrap.
    // Bubble 1 starts at 0.37 and at t = 0.25 stands at 0.12 of its next rise.
    double u = std::fmod(t * 3 + i * 0.37, 1.0);
    // The radius cycles through 5, 7 and 9. The opacity follows heat, so nothing bubbles before
    // the burner warms the liquid, and it fades over the last fifth of the rise.
    drawBubble(g, -150 + i * 37 + 6 * std::sin(u * 9), lerp(SB - 70, kLevel + 10, u), 5 + i % 3 * 2,
               heat * (1 - ramp(u, 0.8, 1)));
  }
  floorLumps(g, 0);
  bottomStrip(g, p, -1, false, live);
  showHand(*s.hand, s.fx->graphics, poseAt(keys, t), -70);
}

// The mirror image of burner(): the hand's x values are negated and the strip comes in from the
// left, so a change of timing in one usually belongs in the other.
void cooler(Scene& s, double t) {
  std::vector<Key> keys = {{0, -270, 260, false, 0}, {0.08, -175, 150, false, 1}, {0.14, -168, 168, true, 1},
                           {0.45, 90, 168, true, 1},   {0.5, 90, 168, false, 1},   {0.6, 110, 240, false, 0}};
  Graphics& g = s.phone.screen->graphics;
  double p = smooth(ramp(t, 0.14, 0.45)), live = ramp(t, 0.47, 0.6), cold = ramp(t, 0.55, 0.92);
  drawLiquid(g, kLevel, cold > 0.3 ? kIce : kCyan, cold > 0.6 ? 0xDDF4FF : kDeep, 1);
  // Frost creeps over the surface.
  if (cold > 0) {
    brush(g, 0xFFFFFF, 0.35 * cold);
    g.drawRect(SL, kLevel - 2, kScrW * cold, 14);
    pen(g, 2, 0xFFFFFF, 0.7 * cold);
    for (int i = 0; i < 8; ++i) {
      double x = SL + 24 + i * 44;
      // The frost sheet grows from the left edge, and a cross appears once the sheet has reached
      // its middle. x grows with i, so the first cross beyond the edge ends the loop.
      if (x > SL + kScrW * cold) break;
      g.moveTo(x - 9, kLevel + 4);
      g.lineTo(x + 9, kLevel + 16);
      g.moveTo(x + 9, kLevel + 4);
      g.lineTo(x - 9, kLevel + 16);
    }
  }
  floorLumps(g, 0);
  bottomStrip(g, p, 1, true, live);
  showHand(*s.hand, s.fx->graphics, poseAt(keys, t), 70);
}

// Shared by the lid, which gets a handle under the band, and the filter, which gets a mesh. x0 is
// the left edge of a strip one screen wide, so the caller chooses the side it slides in from.
void topBand(Graphics& g, double x0, bool mesh) {
  const double h = 58;
  brush(g, engine::linearGradient(0, ST, 0, ST + h, {{0, 0x2A3140, 1}, {1, 0x1A202B, 1}}));
  g.drawRoundRect(x0 + 4, ST + 2, kScrW - 8, h, 14);
  pen(g, 3, kWhite, 0.75);
  g.drawRoundRect(x0 + 4, ST + 2, kScrW - 8, h, 14);
  if (mesh) {
    pen(g, 2, kWhite, 0.35);
    for (int i = 1; i < 16; ++i) {
      g.moveTo(x0 + 4 + i * 23, ST + 8);
      g.lineTo(x0 + 4 + i * 23, ST + h - 4);
    }
    g.moveTo(x0 + 10, ST + h / 2 + 2);
    g.lineTo(x0 + kScrW - 10, ST + h / 2 + 2);
  } else {
    brush(g, kWhite, 0.8);
    g.drawRoundRect(x0 + kScrW / 2 - 40, ST + h + 2, 80, 14, 7);
  }
}

void lid(Scene& s, double t) {
  std::vector<Key> keys = {{0, 260, -400, false, 0}, {0.08, 178, -470, false, 1}, {0.13, 170, -468, true, 1},
                           {0.3, -60, -468, true, 1}, {0.33, -80, -470, false, 1}, {0.46, -40, -280, false, 0}};
  Graphics& g = s.phone.screen->graphics;
  double p = smooth(ramp(t, 0.13, 0.36)), on = ramp(t, 0.36, 0.4);
  drawLiquid(g, kLevel, 0x7BE0A8, 0x2F9E8F, 1);
  // Gas rises and stays under the closed lid.
  for (int i = 0; i < 10; ++i) {
    double u = ramp(t, 0.4 + i * 0.03, 0.75 + i * 0.02);
    if (u <= 0) continue;
    double x = -150 + i * 33 + 10 * std::sin(t * 20 + i);
    // Puffs start 0.03 apart, the first rising over 0.4 to 0.75 and the last over 0.67 to 0.93.
    // They stop at three heights 26 apart, which makes a layer under the lid instead of a single
    // line.
    double y = lerp(kLevel - 10, ST + 90 + (i % 3) * 26, smooth(u));
    glow(g, x, y, 30, 26, 0xBFF5D6, 0.5 * loopFade(t));
  }
  floorLumps(g, 0);
  topBand(g, SR - p * kScrW, false);
  if (on > 0) glow(g, 0, ST + 30, 220, 70, kCyan, 0.25 * on * (1 - ramp(t, 0.5, 0.7)));
  showHand(*s.hand, s.fx->graphics, poseAt(keys, t), -28);
}

void filter(Scene& s, double t) {
  std::vector<Key> keys = {{0, -260, -400, false, 0}, {0.06, -178, -470, false, 1}, {0.11, -170, -468, true, 1},
                           {0.27, 60, -468, true, 1},   {0.3, 80, -470, false, 1},   {0.4, 60, -280, false, 0}};
  double p = smooth(ramp(t, 0.11, 0.32));
  double turn = 165 * smooth(ramp(t, 0.42, 0.6));
  // The turn is set anew each frame, since the clip's painter resets the rotation to 0 before
  // calling here.
  s.phone.root->rotation = turn;
  Graphics& g = s.phone.screen->graphics;
  drawTurnedLiquid(g, turn, kLevel * (1 - 0.25 * ramp(t, 0.62, 0.92)), 0xFFD36E, 0xE0773A);
  // The lumps fall against the filter and are held there.
  double fall = smooth(ramp(t, 0.5, 0.66));
  // The lumps move towards ST, the top of the screen's own space. The phone is turning to 165
  // degrees meanwhile, so on the page this reads as a fall.
  drawLump(g, -92, lerp(312, ST + 86, fall), 40, kViolet, 8 + 40 * fall);
  drawLump(g, -18, lerp(318, ST + 80, fall), 30, 0xE8EEF5, -6);
  drawLump(g, 64, lerp(310, ST + 88, fall), 44, kCyan, 14 - 30 * fall);
  topBand(g, SL + p * kScrW - kScrW, true);
  // A trickle from the filter's edge, in page space.
  Graphics& fx = s.fx->graphics;
  // fx does not turn with the phone, so the point (0, ST - 10) of the screen is rotated by hand
  // and shifted by kPhoneY. At 165 degrees the sine is 0.26 and the cosine -0.97, which flips the
  // sign of the vertical offset and puts the screen's top edge at the other end of the phone.
  double a = turn * M_PI / 180;
  double ex = -std::sin(a) * (ST - 10), ey = kPhoneY + std::cos(a) * (ST - 10);
  for (int i = 0; i < 6; ++i) {
    // Six drops a sixth of a cycle apart, each falling 110 and fading on the way. The common
    // factor below lets them show only from 0.62 to 0.94, after the turn has ended at 0.6.
    double u = std::fmod(t * 6 + i / 6.0, 1.0);
    double on = ramp(t, 0.62, 0.66) * (1 - ramp(t, 0.9, 0.94));
    if (on <= 0) continue;
    brush(fx, 0xFFD36E, 0.85 * on * (1 - u));
    fx.drawEllipse(ex + (i % 3 - 1) * 16, ey + 20 + u * 110, 6, 9);
  }
  showHand(*s.hand, fx, poseAt(keys, t), 28);
}

void separator(Scene& s, double t) {
  std::vector<Key> keys = {{0, 60, -360, false, 0}, {0.08, 16, -480, false, 1}, {0.13, 16, -478, true, 1},
                           {0.34, 16, -300, true, 1}, {0.38, 16, -300, false, 1}, {0.5, 110, -160, false, 0}};
  Graphics& g = s.phone.screen->graphics;
  double p = smooth(ramp(t, 0.13, 0.36));
  drawLiquid(g, kLevel, 0xFF8FB8, 0x9A4BD8, 1);
  // The plate is 44 high and travels 64: it starts wholly above the screen's top edge, at ST - 60,
  // and comes to rest at ST + 4.
  const double plate = ST - 60 + p * 64;
  // Under the plate gravity turns round: the lumps rise, one after another.
  const struct {
    double x, y, s;
    uint32_t c;
    double deg;
  } lumps[] = {{-92, 312, 40, kAmber, 8}, {-18, 318, 30, kCyan, -6}, {64, 310, 44, 0xE8EEF5, 14}};
  for (int i = 0; i < 3; ++i) {
    // The lumps set off at 0.42, 0.48 and 0.54 and arrive at 0.7, 0.75 and 0.8. All of these come
    // after the plate is home at 0.36.
    double u = smooth(ramp(t, 0.42 + i * 0.06, 0.7 + i * 0.05));
    // The stop depends on the size: plate + 84, + 79 and + 86 for sizes 40, 30 and 44. The larger
    // lump therefore stops lower and still clears the plate.
    double y = lerp(lumps[i].y, plate + 64 + lumps[i].s / 2, u);
    drawLump(g, lumps[i].x, y, lumps[i].s, lumps[i].c, lumps[i].deg * (1 - u));
    // Bubbles trail a lump only while it is on its way; at rest at either end they get opacity 0.
    for (int b = 0; b < 2; ++b)
      drawBubble(g, lumps[i].x + (b ? 14 : -12), y + 34 + b * 16, 4, (u > 0 && u < 1) ? 0.8 : 0);
  }
  brush(g, engine::linearGradient(0, plate, 0, plate + 44, {{0, 0x3A4456, 1}, {1, 0x222835, 1}}));
  g.drawRoundRect(SL + 8, plate, kScrW - 16, 44, 12);
  pen(g, 3, kWhite, 0.8);
  g.drawRoundRect(SL + 8, plate, kScrW - 16, 44, 12);
  if (p >= 1) {
    pen(g, 3, kCyan, 0.6 * (1 - ramp(t, 0.75, 0.9)));
    for (int i = -1; i <= 1; ++i) {
      double x = i * 110, y = plate + 150 + 20 * std::sin(t * 30);
      g.moveTo(x, y + 30);
      g.lineTo(x, y);
      g.moveTo(x - 10, y + 10);
      g.lineTo(x, y);
      g.lineTo(x + 10, y + 10);
    }
  }
  showHand(*s.hand, s.fx->graphics, poseAt(keys, t), 0);
}

void blender(Scene& s, double t) {
  std::vector<Key> keys = {{0, 60, 236, false, 0}, {0.08, 16, 186, false, 1}, {0.13, 16, 184, true, 1},
                           {0.34, 16, 60, true, 1}, {0.38, 16, 60, false, 1}, {0.48, 60, 200, false, 0}};
  Graphics& g = s.phone.screen->graphics;
  // spin drives everything below: it comes up from 0.38 to 0.48, once the blade is in place, and
  // dies away from 0.9 to 0.97, so the loop ends as calm as it began.
  double p = smooth(ramp(t, 0.13, 0.36)), spin = ramp(t, 0.38, 0.48) * (1 - ramp(t, 0.9, 0.97));
  double phase = t * 60;
  // The surface dips into a whirl while the blade turns.
  double dip = 70 * spin;
  // The liquid is drawn here and not by drawLiquid because its surface bends. At full spin dip is
  // 70: the edges rise from 90 to 72.5 and the middle of the curve sinks to about 137. The white
  // line further down traces the same curve and has to change with it.
  brush(g, engine::linearGradient(0, kLevel, 0, SB, {{0, kCyan, 0.85}, {1, kViolet, 0.7}}));
  g.moveTo(SL - 4, kLevel - dip * 0.25);
  g.curveTo(0, kLevel + dip * 1.6, SR + 4, kLevel - dip * 0.25);
  g.lineTo(SR + 4, SB + 4);
  g.lineTo(SL - 4, SB + 4);
  g.closePath();
  pen(g, 3, kWhite, 0.55);
  g.moveTo(SL, kLevel - dip * 0.25);
  g.curveTo(0, kLevel + dip * 1.6, SR, kLevel - dip * 0.25);
  for (int i = 0; i < 4; ++i) {
    double a = phase * 0.5 * spin + i * M_PI / 2;
    double x = 120 * std::cos(a), y = 230 + 34 * std::sin(a) - 40 * spin;
    // spin blends each lump from its resting height on the floor to its orbit. With spin 0 the
    // angle is just i quarter turns, so the lumps lie still; the factor 57 roughly turns radians
    // into degrees.
    drawLump(g, x, lerp(300 + i * 4, y, spin), 26, i % 2 ? kAmber : 0xE8EEF5, a * 57 * spin);
  }
  if (spin > 0) {
    pen(g, 3, kWhite, 0.3 * spin);
    for (int k = 0; k < 3; ++k) g.drawEllipse(0, 250 - k * 40, 150 - k * 26, 22 - k * 4);
  }
  const double hub = SB + 46 - p * 92;
  // The blades seem to turn because their width swings between 20 and 140. Multiplying phase by
  // spin gives cos(0) = 1 at rest, so a still blade shows at full width.
  double w = 120 * std::fabs(std::cos(phase * spin)) + 20;
  brush(g, kWhite, 0.85);
  g.drawEllipse(-w / 2 - 6, hub - 6, w / 2 + 4, 12);
  g.drawEllipse(w / 2 + 6, hub - 6, w / 2 + 4, 12);
  pen(g, 3, kWhite, 0.9);
  g.drawCircle(0, hub - 6, 12);
  brush(g, 0x2A3140, 1);
  g.drawRoundRect(-10, hub + 6, 20, 80, 6);
  showHand(*s.hand, s.fx->graphics, poseAt(keys, t), -62);
}

void meter(Scene& s, double t) {
  std::vector<Key> keys = {{0, 270, -120, false, 0}, {0.08, 178, -150, false, 1}, {0.13, 170, -150, true, 1},
                           {0.4, 70, -150, true, 1},   {0.44, 70, -150, false, 1}, {0.56, 160, 10, false, 0}};
  Graphics& g = s.phone.screen->graphics;
  double p = smooth(ramp(t, 0.13, 0.42));
  drawLiquid(g, kLevel, kCyan, kViolet, 1);
  floorLumps(g, 0);
  const double pw = 150, x0 = SR - p * pw;
  brush(g, 0x0D121C, 0.94);
  g.drawRect(x0, ST, pw + 10, kScrH);
  pen(g, 2.5, kWhite, 0.45);
  g.moveTo(x0, ST);
  g.lineTo(x0, SB);
  // Rows come up one by one: a coloured dot, a name and a value.
  const uint32_t dots[] = {0xB8C4D6, 0xB8C4D6, kCyan, kAmber, kViolet, 0xE8EEF5};
  // Row i fades in from 0.44 + 0.04 i, taking 0.06. The sixth row is done at 0.7, just when the
  // readout begins to appear.
  for (int i = 0; i < 6; ++i) {
    double a = ramp(t, 0.44 + i * 0.04, 0.5 + i * 0.04);
    double y = ST + 60 + i * 64;
    brush(g, dots[i], 0.9 * a);
    g.drawCircle(x0 + 18, y, 6);
    brush(g, kWhite, 0.7 * a);
    // The remainders only vary the bar lengths, so the rows look like text: these come out as 50,
    // 67, 84, 61, 78 and 55.
    g.drawRoundRect(x0 + 32, y - 12, 50 + (i * 17) % 40, 9, 4);
    brush(g, kWhite, 0.45 * a);
    g.drawRoundRect(x0 + 32, y + 4, 70 - (i * 13) % 30, 8, 4);
  }
  // The readout is a text node on the stage, not part of the screen. It therefore has to be moved
  // along with the panel's edge in page space, and it needs its own loopFade because the screen's
  // alpha does not reach it.
  s.readout->x = PX(x0 + 5);
  s.readout->alpha = ramp(t, 0.7, 0.76) * loopFade(t);
  showHand(*s.hand, s.fx->graphics, poseAt(keys, t), -30);
}

void match(Scene& s, double t) {
  std::vector<Key> keys = {{0, -220, 60, false, 0},   {0.08, -120, -40, false, 1}, {0.12, -120, -40, true, 1},
                           {0.19, 60, -280, true, 1},  {0.45, 70, -290, true, 1},   {0.7, 50, -276, true, 1},
                           {0.72, 50, -276, false, 1}, {0.86, 170, -120, false, 0}};
  Graphics& g = s.phone.screen->graphics;
  // The pose is taken first because the swipe stroke and the flame both follow the hand's
  // position.
  Pose hp = poseAt(keys, t);
  double lit = ramp(t, 0.19, 0.21) * (1 - ramp(t, 0.72, 0.74));
  double warm = ramp(t, 0.3, 0.7) * (1 - ramp(t, 0.74, 0.95));
  drawLiquid(g, kLevel, warm > 0.5 ? 0xFFB27A : kCyan, kViolet, 1);
  floorLumps(g, 0);
  // The stroke of the swipe.
  double stroke = ramp(t, 0.12, 0.19) * (1 - ramp(t, 0.22, 0.3));
  if (stroke > 0) {
    pen(g, 10, kWhite, 0.18 * stroke);
    // Hand positions are in page space while g belongs to the screen, so kPhoneY is taken off
    // again, the reverse of PY. The start point repeats the hand's key at t = 0.12.
    g.moveTo(-120, -40 - kPhoneY);
    g.lineTo(lerp(-120, hp.x, 1), hp.y - kPhoneY);
  }
  Graphics& fx = s.fx->graphics;
  showHand(*s.hand, fx, hp, -18);
  double flick = std::sin(t * 90) * 4;
  // The flame comes after showHand in the same fx drawing, so it lies over whatever that puts
  // there. The hand is a separate node added after fx and stays in front of the flame.
  drawFlame(fx, hp.x + flick * 0.5, hp.y - 20, 120 + flick * 3, 30, lit);
}

// This painter never calls showHand, so the hand stays hidden as it was made; the grips on the two
// phones take its place.
void vivuro(Scene& s, double t) {
  Phone& a = s.phone;
  Phone& b = s.second;
  double tilt = 50 * smooth(ramp(t, 0.38, 0.52)) * (1 - smooth(ramp(t, 0.84, 0.96)));
  a.root->rotation = tilt;
  double pour = ramp(t, 0.5, 0.84);
  Graphics& ga = a.screen->graphics;
  // The two levels run in opposite directions on the same pour, so one phone empties as the other
  // fills: a quarter of the way through they stand at 130 and 210.
  drawTurnedLiquid(ga, tilt, lerp(kLevel, 250, pour), kCyan, kViolet);
  Graphics& gb = b.screen->graphics;
  const double levelB = lerp(250, kLevel, pour);
  drawLiquid(gb, levelB, kCyan, kViolet, 1);
  // Paired: both phones glow and the link pulses between them.
  double paired = ramp(t, 0.22, 0.3);
  Graphics& fx = s.fx->graphics;
  for (Phone* p : {&a, &b}) {
    // The outline goes into the phone's own over node, so it tilts with the phone, and the clip's
    // painter clears it each frame.
    Graphics& o = p->over->graphics;
    pen(o, 8, kCyan, 0.55 * paired);
    o.drawRoundRect(-kPhoneW / 2 - 12, -kPhoneH / 2 - 12, kPhoneW + 24, kPhoneH + 24, 64);
  }
  for (int i = 0; i < 3; ++i) {
    double u = std::fmod(t * 3 + i / 3.0, 1.0);
    double on = (1 - ramp(t, 0.34, 0.4)) * ramp(t, 0.02, 0.06);
    pen(fx, 5, kCyan, 0.8 * (1 - u) * on);
    fx.arc(0, -300, 20 + u * 70, -M_PI * 0.8, -M_PI * 0.2);
  }
  // What pours out over the turned phone's top travels the link into the other one.
  if (pour > 0 && pour < 1 && tilt > 35) {
    // Takes the point (0.4 SR, ST) on the phone's top edge to the stage by scaling, turning and
    // then shifting it. The order matters, since the shift must be neither scaled nor turned. The
    // second phone stays upright, so its end point needs only scale and shift, and it climbs with
    // levelB.
    double k = a.root->scaleX, ang = tilt * M_PI / 180;
    double cx = SR * 0.4, cy = ST;
    double sx = a.root->x + k * (cx * std::cos(ang) - cy * std::sin(ang));
    double sy = a.root->y + k * (cx * std::sin(ang) + cy * std::cos(ang));
    double ex = b.root->x - 20, ey = b.root->y + b.root->scaleX * levelB;
    for (int i = 0; i < 16; ++i) {
      double u = std::fmod(t * 6 + i / 16.0, 1.0);
      // The sine lifts the path by 110 halfway and by nothing at either end, so the stream leaves
      // and lands exactly on its two points.
      double x = lerp(sx, ex, u), y = lerp(sy, ey, u) - 110 * std::sin(u * M_PI);
      glow(fx, x, y, 16, 16, kCyan, 0.35);
      brush(fx, kCyan, 0.95);
      fx.drawCircle(x, y, 6.5 - 2 * u);
    }
  }
}

void retorva(Scene& s, double t) {
  std::vector<Key> keys = {{0, 220, 120, false, 0}, {0.1, 60, 70, false, 1}, {0.2, 10, PY(172), false, 1},
                           {0.24, 10, PY(172), true, 1}, {0.32, 10, PY(172), false, 1}, {0.46, 200, 110, false, 0}};
  Graphics& g = s.phone.screen->graphics;
  brush(g, engine::linearGradient(0, ST, 0, SB, {{0, 0x141A2A, 1}, {1, 0x07090F, 1}}));
  g.drawRect(SL, ST, kScrW, kScrH);
  // Half a sine wave swells the glyph by up to 8 percent and back, from scale 1.6 to 1.728 and
  // home again, right after the press that ends at 0.24 to 0.32.
  double bounce = std::sin(ramp(t, 0.24, 0.34) * M_PI) * 0.08;
  glow(g, 0, -110, 160, 160, kViolet, 0.35 + 0.2 * std::sin(t * 12));
  s.back->scaleX = s.back->scaleY = 1.6 * (1 + bounce);
  brush(g, kWhite, 0.75);
  g.drawRoundRect(-90, 20, 180, 16, 8);
  brush(g, kWhite, 0.4);
  g.drawRoundRect(-120, 52, 240, 10, 5);
  g.drawRoundRect(-90, 74, 180, 10, 5);
  double got = ramp(t, 0.26, 0.3);
  brush(g, engine::linearGradient(-80, 0, 80, 0, {{0, kViolet, 0.5 + 0.5 * got}, {1, kCyan, 0.5 + 0.5 * got}}));
  g.drawRoundRect(-80, 140, 160, 56, 28);
  brush(g, kWhite, 0.9);
  // The button shows a triangle until got reaches 1 at t = 0.3, then a tick. The button spans y
  // 140 to 196, and the hand's PY(172) is aimed inside it; move them together.
  if (got < 1) {
    g.moveTo(-12, 156);
    g.lineTo(16, 168);
    g.lineTo(-12, 180);
    g.closePath();
  } else {
    pen(g, 5, kWhite, 0.95);
    g.moveTo(-16, 168);
    g.lineTo(-4, 180);
    g.lineTo(18, 154);
  }
  for (int i = 0; i < 5; ++i) {
    double u = std::fmod(t * 2 + i * 0.21, 1.0);
    // The sine is 0 at both ends of u, so a spark is invisible at the moment it jumps back to its
    // start.
    double a = std::sin(u * M_PI) * ramp(t, 0.3, 0.36);
    glow(g, -130 + i * 65, -200 + 40 * std::sin(i * 2.3) - u * 40, 14, 14, kWhite, 0.6 * a);
  }
  showHand(*s.hand, s.fx->graphics, poseAt(keys, t), -20);
}

// Built once, on first use. The keys have to equal the page names given to makeHelpPage; note that
// the Condensor page is drawn by cooler().
const std::map<std::string, Paint>& painters() {
  static const std::map<std::string, Paint> m = {
      {"Burner", burner}, {"Match", match},         {"Lid", lid},       {"Vivuro", vivuro},
      {"Blender", blender}, {"Separator", separator}, {"Condensor", cooler}, {"Filter", filter},
      {"Meter", meter},   {"Retorva", retorva},
  };
  return m;
}

engine::NodePtr makeLocateButton(const std::string& page) {
  auto btn = engine::make("btnLocate");
  Graphics& g = btn->graphics;
  brush(g, engine::linearGradient(-270, 0, 270, 0, {{0, kCyan, 0.28}, {1, kViolet, 0.28}}));
  g.drawRoundRect(-270, -56, 540, 112, 56);
  pen(g, 3, kCyan, 0.85);
  g.drawRoundRect(-270, -56, 540, 112, 56);
  btn->addChild(makeLocText(locateCaption(page), 40, 500, 0, kWhite, true, false));
  // The caption takes no presses of its own, so a press on the text counts as one on the button.
  btn->mouseChildren = false;
  btn->y = kButtonY;
  return btn;
}
}  // namespace

// Builds the nodes once and then hands them to a painter that redraws them on each frame. Children
// go in from back to front: phone, readout, fx and hand inside the scaled stage, then title,
// words, button and hints on the page itself, which are not scaled.
std::shared_ptr<engine::Clip> makeHelpPage(const std::string& page) {
  auto clip = engine::make<engine::Clip>(kHelpFrames);
  clip->name = page;
  // The page itself takes no presses: a press beside its button reaches the background.
  clip->mouseEnabled = false;
  auto frame = engine::make("frame");
  frame->mouseEnabled = false;
  // Fully transparent, this rectangle gives the page a fixed 1000 x 1500 box whatever the
  // animation draws.
  brush(frame->graphics, 0x000000, 0);
  frame->graphics.drawRect(-500, -750, 1000, 1500);
  clip->addChild(frame);

  // Shared because the painter below captures it and goes on using the nodes after this function
  // has returned.
  auto scene = std::make_shared<Scene>();
  // The animation is laid out at the phone's nominal size and shown smaller, in the
  // top part of the page: the hand's whole path stays above the words.
  auto stageNode = engine::make("scene");
  stageNode->mouseEnabled = stageNode->mouseChildren = false;
  stageNode->scaleX = stageNode->scaleY = kSceneScale;
  stageNode->y = kSceneY;
  clip->addChild(stageNode);
  const bool two = page == "Vivuro";
  scene->phone = makePhone(two ? 0.66 : 1);
  scene->phone.root->y = kPhoneY;
  if (two) {
    scene->phone.root->x = -235;
    scene->phone.root->y = kPhoneY - 50;
    scene->second = makePhone(0.66);
    scene->second.root->x = 200;
    scene->second.root->y = kPhoneY + 40;
    for (Phone* p : {&scene->phone, &scene->second}) {
      // The back of the grip goes in as child 0, behind the phone, and the front as the last
      // child, so the phone sits between them. Both belong to the phone's root and therefore tilt
      // with it.
      auto back = engine::make("grip");
      drawGripBack(back->graphics);
      p->root->addChildAt(back, 0);
      auto front = engine::make("grip");
      drawGripFront(front->graphics);
      p->root->addChild(front);
      stageNode->addChild(p->root);
    }
  } else {
    stageNode->addChild(scene->phone.root);
  }
  if (page == "Retorva") {
    scene->back = engine::make("app");
    drawToolGlyph(scene->back->graphics, "Retorva");
    scene->back->y = -110;
    // As a child of the screen the glyph fades with it, yet it is not wiped when the screen's
    // graphics are cleared each frame.
    scene->phone.screen->addChild(scene->back);
  }
  if (page == "Meter") {
    scene->readout = label("25.0 °C", 26, PY(130), 140, kWhite, true);
    stageNode->addChild(scene->readout);
  }
  scene->fx = engine::make("fx");
  scene->fx->mouseEnabled = false;
  stageNode->addChild(scene->fx);
  scene->hand = makeHand();
  scene->hand->visible = false;
  stageNode->addChild(scene->hand);

  auto title = makeLocText(toolTitle(page), 60, 900, -668, kWhite, true, false);
  clip->addChild(title);
  auto words = makeLocText(helpSentences(page), 40, 840, kWordsY, kWhite, false, true);
  words->alpha = 0.85;
  clip->addChild(words);
  const bool action = page != "Match" && page != "Vivuro";
  if (action) clip->addChild(makeLocateButton(page));
  static const LocLines closeBeside = {"Tap anywhere else to close", "轻点其他地方关闭", "輕點其他地方關閉",
                                       "ほかの場所をタップして閉じる", "다른 곳을 탭하면 닫힙니다"};
  static const LocLines closeAny = {"Tap anywhere to close", "轻点任意处关闭", "輕點任意處關閉",
                                    "タップして閉じる", "탭하면 닫힙니다"};
  // Both hints on a page with a button: with the button hidden the other one shows.
  for (const LocLines* lines : {&closeBeside, &closeAny}) {
    if (!action && lines == &closeBeside) continue;
    auto hint = makeLocText(*lines, 28, 900, kHintY, kWhite, false, false);
    hint->alpha = 0.45;
    auto holder = engine::make(lines == &closeAny ? "hintAny" : "hintBeside");
    holder->mouseEnabled = false;
    holder->addChild(hint);
    // Just one hint starts out visible: the "beside" one on a page with a button, the "any" one on
    // a page without.
    holder->visible = !action || lines == &closeBeside;
    clip->addChild(holder);
  }

  // A page name with no entry gets an empty Paint, which is tested before the call; such a page
  // still shows its phone and texts, without the animation.
  Paint paint = painters().count(page) ? painters().at(page) : Paint{};
  clip->setPainter([scene, paint](engine::Clip&, int f) {
    // Frames 1 and 2 both give t = 0, frame 56 gives 0.5 and frame 110 gives exactly 1, so the
    // loop covers the whole range.
    double t = f <= 1 ? 0 : (f - 2) / double(kHelpFrames - 2);
    for (Phone* p : {&scene->phone, &scene->second}) {
      // second has no root except on the Vivuro page.
      if (!p->root) continue;
      p->screen->graphics.clear();
      p->over->graphics.clear();
      // Cleared graphics and a rotation of 0 are what the painters rely on, so this reset has to
      // come before paint. Without it, drawings would pile up from frame to frame.
      p->root->rotation = 0;
      p->screen->alpha = f <= 1 ? 1 : 0.25 + 0.75 * loopFade(t);
    }
    scene->fx->graphics.clear();
    scene->fx->alpha = f <= 1 ? 1 : loopFade(t);
    if (paint) paint(*scene, t);
    // Comes after paint because showHand works on the hand too; the idle frame must end with it
    // hidden.
    if (f <= 1) scene->hand->visible = false;
  });
  // Jumps back to 2 and not 1, so the idle picture does not flash up between rounds.
  clip->setScript(kHelpFrames, [](engine::Clip& c) { c.gotoAndPlay(2); });
  return clip;
}

}  // namespace mixora::art
