// A text field: runs through the platform's text measure and is drawn by the canvas.
#pragma once
#include <string>

#include "engine/Node.h"

namespace mixora::engine {

class Text : public Node {
 public:
  enum class AutoSize { None, Left, Center, Right };

  Text() { isText_ = true; }

  void setText(const std::string& t);
  const std::string& text() const { return block_.text; }
  void setSize(double s) { block_.size = s; changed(); }
  void setColor(uint32_t c) { block_.color = c; changed(); }
  void setBold(bool b) { block_.bold = b; changed(); }
  void setAlign(platform::TextBlock::Align a) { block_.align = a; changed(); }
  void setLeading(double l) { block_.leading = l; changed(); }
  void setLetterSpacing(double s) { block_.letterSpacing = s; changed(); }
  void setMultiline(bool m) { block_.multiline = m; changed(); }
  void setWordWrap(bool w) { block_.wrap = w; changed(); }
  void setAutoSize(AutoSize a) { autoSize_ = a; changed(); }
  // The field's box; with an auto-size the box follows the text and keeps the chosen edge.
  void setFieldSize(double w, double h);
  const platform::TextBlock& block() const { return block_; }

  double textWidth() const;
  double textHeight() const;
  Rect contentBounds() const override;
  bool hitSelf(double lx, double ly) const override;
  uint64_t contentVersion() const override { return Node::contentVersion() * 31 + version_; }
  Rect box() const;

 private:
  void changed();
  void measure() const;
  platform::TextBlock block_;
  AutoSize autoSize_ = AutoSize::None;
  double fieldW_ = 0, fieldH_ = 0;
  uint64_t version_ = 1;
  mutable bool measured_ = false;
  mutable platform::TextSize size_;
};

}  // namespace mixora::engine
