// A fixed picture that uses every canvas operation the renderer has: gradients
// under a matrix, focal radial fills, strokes, even-odd rings, screen blend, tints,
// masks (also with opacity and blend), nested layers, cached images drawn scaled
// and turned, and text. The web canvas and the Cairo canvas both draw it, and the
// browser tests compare the two pictures.
#pragma once
#include <memory>

#include "engine/Graphics.h"
#include "engine/Node.h"
#include "engine/Text.h"

namespace mixora::check {

using engine::Node;
using engine::NodePtr;
using platform::GradientStop;

inline NodePtr node(Node& parent, double x, double y) {
  auto n = std::make_shared<Node>();
  n->x = x, n->y = y;
  parent.addChild(n);
  return n;
}

inline void buildScene(Node& root, int W, int H) {
  auto bg = node(root, 0, 0);
  bg->graphics.beginGradientFill(engine::linearGradient(0, 0, 0, H, {{0, 0x101830, 1}, {1, 0x000000, 1}}));
  bg->graphics.drawRect(0, 0, W, H);
  bg->graphics.endFill();

  // Linear gradient under a turned and stretched matrix, alphas varying.
  auto lin = node(root, 40, 40);
  platform::Fill f = engine::linearGradient(-60, 0, 60, 0, {{0, 0xff3366, 1}, {0.5, 0x33ccff, 0.4}, {1, 0xffee55, 0.9}});
  f.matrix = platform::Matrix::translate(150, 90) * platform::Matrix::rotateDeg(30) * platform::Matrix::scale(1.5, 1);
  lin->graphics.beginGradientFill(f);
  lin->graphics.drawRoundRect(0, 0, 300, 180, 30);
  lin->graphics.endFill();

  // Upright gradients of several stops (the browser fills these band by band): down
  // a column with an uneven and a nearly hard stop, and right to left across a bar.
  auto col = node(root, 318, 700);
  col->graphics.beginGradientFill(engine::linearGradient(
      0, 20, 0, 260, {{0, 0xffcc33, 1}, {0.3, 0xff3366, 0.7}, {0.62, 0x3366ff, 0.9}, {0.64, 0x33ffcc, 0.5}, {1, 0x113355, 1}}));
  col->graphics.drawRoundRect(0, 0, 110, 280, 24);
  col->graphics.endFill();
  auto bar = node(root, 40, 442);
  bar->graphics.beginGradientFill(engine::linearGradient(
      660, 0, 40, 0, {{0, 0xffffff, 0.9}, {0.45, 0x66ccff, 0.35}, {1, 0xff8844, 0.8}}));
  bar->graphics.drawRect(0, 0, 670, 20);
  bar->graphics.endFill();

  // Radial gradient with its focal point off centre.
  auto rad = node(root, 520, 130);
  platform::Fill rf = engine::radialGradient(0, 0, 110, {{0, 0xffffff, 1}, {0.4, 0x66ffcc, 0.8}, {1, 0x0044aa, 0}});
  rf.x1 = -40, rf.y1 = -35;
  rad->graphics.beginGradientFill(rf);
  rad->graphics.drawCircle(0, 0, 110);
  rad->graphics.endFill();

  // Strokes: a quadratic and a cubic curve, a translucent ellipse.
  auto st = node(root, 40, 300);
  st->graphics.lineStyle(10, 0xffffff, 0.85);
  st->graphics.moveTo(0, 80);
  st->graphics.curveTo(150, -60, 300, 80);
  st->graphics.noLine();
  auto st2 = node(root, 380, 300);
  st2->graphics.lineStyle(18, 0xff8800, 0.7);
  st2->graphics.moveTo(0, 20);
  st2->graphics.cubicTo(100, 140, 200, -60, 320, 60);
  st2->graphics.noLine();
  st2->graphics.lineStyle(4, 0x88ccff, 0.6);
  st2->graphics.drawEllipse(160, 90, 150, 40);

  // Even-odd ring.
  auto ring = node(root, 140, 560);
  ring->graphics.beginFill(0x55ff88, 0.9);
  ring->graphics.drawCircle(0, 0, 90);
  ring->graphics.drawCircle(0, 0, 50);
  ring->graphics.endFill();

  // Screen blend of a translucent sheen over a coloured body.
  auto body = node(root, 280, 470);
  body->graphics.beginFill(0x2255cc, 1);
  body->graphics.drawRect(0, 0, 200, 180);
  body->graphics.endFill();
  auto sheen = node(root, 380, 560);
  sheen->blend = platform::Blend::Screen;
  sheen->alpha = 0.8;
  sheen->graphics.beginFill(0xffcc66, 0.7);
  sheen->graphics.drawEllipse(0, 0, 140, 60);
  sheen->graphics.endFill();

  // Tint towards orange over a picture of white and green.
  auto tinted = node(root, 600, 560);
  tinted->tint = {0xff8800, 0.6};
  tinted->graphics.beginFill(0xffffff, 1);
  tinted->graphics.drawCircle(0, 0, 70);
  tinted->graphics.endFill();
  tinted->graphics.beginFill(0x00aa44, 0.8);
  tinted->graphics.drawRect(-30, -30, 60, 60);
  tinted->graphics.endFill();

  // A gradient body masked by a circle; a second one with opacity and screen blend,
  // holding a tinted child (a layer inside a layer).
  for (int i = 0; i < 2; ++i) {
    auto holder = node(root, 0, 0);
    auto maskNode = node(root, 180 + i * 380, 840);
    maskNode->visible = false;
    maskNode->graphics.beginFill(0xffffff, 1);
    maskNode->graphics.drawCircle(0, 0, 120);
    maskNode->graphics.endFill();
    auto masked = node(*holder, 60 + i * 380, 720);
    masked->mask = maskNode;
    masked->graphics.beginGradientFill(
        engine::linearGradient(0, 0, 240, 240, {{0, 0xff0066, 1}, {1, 0x00ddff, 1}}));
    masked->graphics.drawRect(0, 0, 240, 240);
    masked->graphics.endFill();
    if (i == 1) {
      masked->alpha = 0.6;
      masked->blend = platform::Blend::Screen;
      auto child = node(*masked, 120, 120);
      child->tint = {0x00ff00, 0.5};
      child->graphics.beginFill(0xffffff, 1);
      child->graphics.drawRect(-50, -50, 100, 100);
      child->graphics.endFill();
    }
  }

  // Cached soft sprites drawn scaled, turned and faded.
  for (int i = 0; i < 4; ++i) {
    auto puff = node(root, 110 + i * 170, 1080);
    puff->cacheAsImage = true;
    puff->scaleX = puff->scaleY = 0.8 + 0.35 * i;
    puff->rotation = 20.0 * i;
    puff->alpha = 1.0 - 0.15 * i;
    puff->graphics.beginGradientFill(
        engine::radialGradient(0, 0, 60, {{0, 0xffffff, 0.9}, {0.6, 0xaaccff, 0.5}, {1, 0x88aaff, 0}}));
    puff->graphics.drawCircle(0, 0, 60);
    puff->graphics.endFill();
    puff->graphics.beginFill(0xff4444, 0.8);
    puff->graphics.drawRect(-8, -40, 16, 30);
    puff->graphics.endFill();
  }

  // Text, centred in its box.
  auto t = std::make_shared<engine::Text>();
  t->x = 0, t->y = 1220;
  t->setSize(44);
  t->setColor(0xffffff);
  t->setAlign(platform::TextBlock::Center);
  t->setFieldSize(W, 60);
  t->setText("Mixora 2H\xE2\x82\x82O \xE6\xB0\xB4");
  root.addChild(t);
}

}  // namespace mixora::check
