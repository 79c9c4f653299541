// A node with numbered frames (from 1), labels and frame scripts. Its picture is
// drawn by a painter for the frame it stands on.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/Node.h"

namespace mixora::engine {

class Clip : public Node {
 public:
  using Painter = std::function<void(Clip&, int frame)>;
  using Script = std::function<void(Clip&)>;

  explicit Clip(int totalFrames = 1, Painter painter = {});

  int currentFrame() const { return clipFrame_; }
  int totalFrames() const { return total_; }
  bool isPlaying() const { return playing_; }
  const std::string& currentLabel() const;

  void addLabel(const std::string& label, int frame);
  int frameOf(const std::string& label) const;  // 0 when unknown
  void setScript(int frame, Script s);
  void setPainter(Painter p);

  void play() {
    playing_ = true;
    wake();
  }
  void stop() { playing_ = false; }
  void gotoAndPlay(int frame);
  void gotoAndPlay(const std::string& label);
  void gotoAndStop(int frame);
  void gotoAndStop(const std::string& label);
  void nextFrame();

  void enterFrame() override;
  uint64_t contentVersion() const override {
    return Node::contentVersion() * 131 + static_cast<uint64_t>(clipFrame_);
  }
  uint64_t pictureKey() const override { return static_cast<uint64_t>(clipFrame_); }

 private:
  void show(int frame);
  int total_;
  bool playing_ = false;
  Painter painter_;
  std::map<std::string, int> labels_;
  std::map<int, Script> scripts_;
};

}  // namespace mixora::engine
