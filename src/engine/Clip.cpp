/*
 * Steps a node through its numbered frames. Every jump or step ends in show(), which wakes the
 * node, clamps the frame, repaints if the frame changed and then runs that frame's script.
 * enterFrame() advances a playing clip and lets a stopped one rest.
 */
#include "engine/Clip.h"

#include <algorithm>

namespace mixora::engine {

Clip::Clip(int totalFrames, Painter painter) : total_(std::max(1, totalFrames)), painter_(std::move(painter)) {
  if (painter_) painter_(*this, clipFrame_);
}

const std::string& Clip::currentLabel() const {
  static const std::string none;
  const std::string* best = &none;
  int bestFrame = 0;
  // The label nearest at or before the current frame wins: with labels on 1 and 10, frame 7 gives
  // the one on 1. Frames below 1 never match.
  for (auto& [l, f] : labels_)
    if (f <= clipFrame_ && f > bestFrame) best = &l, bestFrame = f;
  return *best;
}

void Clip::addLabel(const std::string& label, int frame) { labels_[label] = frame; }

int Clip::frameOf(const std::string& label) const {
  auto it = labels_.find(label);
  return it == labels_.end() ? 0 : it->second;
}

void Clip::setScript(int frame, Script s) { scripts_[frame] = std::move(s); }

void Clip::setPainter(Painter p) {
  painter_ = std::move(p);
  if (painter_) painter_(*this, clipFrame_);
}

void Clip::show(int frame) {
  wake();
  frame = std::clamp(frame, 1, total_);
  bool changed = frame != clipFrame_;
  clipFrame_ = frame;
  if (changed && painter_) painter_(*this, clipFrame_);
  auto it = scripts_.find(clipFrame_);
  if (it != scripts_.end()) {
    // Runs even when the frame did not change.
    Script s = it->second;  // the script may replace itself
    s(*this);
  }
}

void Clip::gotoAndPlay(int frame) {
  // Set before show(), so a stop() in the frame's script has the last word.
  playing_ = true;
  wake();
  show(frame);
}

void Clip::gotoAndPlay(const std::string& label) {
  if (int f = frameOf(label)) gotoAndPlay(f);
}

void Clip::gotoAndStop(int frame) {
  playing_ = false;
  show(frame);
}

void Clip::gotoAndStop(const std::string& label) {
  if (int f = frameOf(label)) gotoAndStop(f);
}

void Clip::nextFrame() { show(clipFrame_ >= total_ ? 1 : clipFrame_ + 1); }

void Clip::enterFrame() {
  if (playing_) nextFrame();
  else rest();
}

}  // namespace mixora::engine
