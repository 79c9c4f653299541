// Line breaks for names in Chinese, Japanese and Korean, which the tiles' narrow cells
// must hold: break between words and morphemes (never inside a katakana or Latin run,
// never leaving one character alone), and shrink the type a step before a third line.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace mixora {

namespace NameBreak {

struct Layout {
  std::string text;  // with '\n' where the lines break
  double size = 0;
  int lines = 1;
};

// The pieces that stay together, in order, and the cost of breaking after each one
// (the last cost is unused). A '\n' in the text (a space of the name) is a free break.
struct Pieces {
  std::vector<std::string> parts;
  std::vector<double> cost;
};
Pieces split(const std::string& text, const std::string& language);

// Fits the name into `width` at `size` (or a step or two smaller); measure gives the
// width of one line at a size.
Layout fit(const std::string& text, const std::string& language, double width, double size,
           const std::function<double(const std::string&, double)>& measure);

}  // namespace NameBreak

}  // namespace mixora
