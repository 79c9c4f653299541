#include "ui/NameBreak.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace mixora {

namespace {

// Decodes one UTF-8 character at i; returns its code point and moves i past it.
uint32_t next(const std::string& s, size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  uint32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n;
  return c;
}

enum class Kind { Space, Latin, Kana, Katakana, Ideograph, Hangul, Other };

Kind kindOf(uint32_t c) {
  if (c == ' ' || c == '\n') return Kind::Space;
  if (c < 0x80 || (c >= 0x2070 && c <= 0x209F) || c == 0xB7 || c == 0x22C5) return Kind::Latin;
  if (c >= 0x3040 && c <= 0x309F) return Kind::Kana;
  if ((c >= 0x30A0 && c <= 0x30FF) || c == 0x30FC) return Kind::Katakana;
  if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF)) return Kind::Ideograph;
  if (c >= 0xAC00 && c <= 0xD7AF) return Kind::Hangul;
  return Kind::Other;
}

// Ideographs after which a chemical name divides naturally: the ending of a
// binary name (-化), of an acid (-酸), of a hydrate's count (-合), of -物.
bool endsMorpheme(uint32_t c) {
  return c == 0x5316 /*化*/ || c == 0x9178 /*酸*/ || c == 0x5408 /*合*/ || c == 0x7269 /*物*/;
}
// Ideographs before which it divides: solution (溶液, 水溶液).
bool startsMorpheme(uint32_t c) { return c == 0x6EB6 /*溶*/; }

std::vector<std::string> lines(const NameBreak::Pieces& p, const std::vector<size_t>& breaks) {
  std::vector<std::string> out(1);
  size_t b = 0;
  for (size_t i = 0; i < p.parts.size(); ++i) {
    out.back() += p.parts[i];
    if (b < breaks.size() && breaks[b] == i) {
      out.emplace_back();
      ++b;
    }
  }
  // A word's space does not end a line.
  for (auto& l : out)
    while (!l.empty() && l.back() == ' ') l.pop_back();
  return out;
}

size_t glyphs(const std::string& s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    next(s, i);
    ++n;
  }
  return n;
}

}  // namespace

NameBreak::Pieces NameBreak::split(const std::string& text, const std::string& language) {
  Pieces p;
  const bool korean = language == "ko";
  Kind last = Kind::Space;
  uint32_t lastChar = 0;
  bool freeBreak = false;
  for (size_t i = 0; i < text.size();) {
    size_t at = i;
    uint32_t c = next(text, i);
    Kind k = kindOf(c);
    if (k == Kind::Space) {
      // A space of the name: a free break; in Korean the words keep their space.
      if (!p.parts.empty()) {
        if (korean) p.parts.back() += ' ';
        freeBreak = true;
      }
      last = Kind::Space;
      continue;
    }
    std::string ch = text.substr(at, i - at);
    // Runs that never break: Latin (formulas, digits), katakana words, Korean words.
    bool glue = !p.parts.empty() && !freeBreak && k == last &&
                (k == Kind::Latin || k == Kind::Katakana || k == Kind::Hangul || k == Kind::Other);
    if (korean && !p.parts.empty() && !freeBreak) glue = true;
    if (glue) {
      p.parts.back() += ch;
    } else {
      if (!p.parts.empty()) {
        double cost = 1;
        if (freeBreak) cost = 0;
        else if (k != last) cost = 0.3;  // between scripts: kanji and katakana, kana and kanji
        else if (endsMorpheme(lastChar) || startsMorpheme(c)) cost = 0.4;
        p.cost.back() = cost;
      }
      p.parts.push_back(ch);
      p.cost.push_back(std::numeric_limits<double>::infinity());
    }
    freeBreak = false;
    last = k;
    lastChar = c;
  }
  return p;
}

NameBreak::Layout NameBreak::fit(const std::string& text, const std::string& language, double width,
                                 double size, const std::function<double(const std::string&, double)>& measure) {
  Pieces p = split(text, language);
  Layout best;
  if (p.parts.empty()) {
    best.size = size;
    return best;
  }
  const double steps[] = {size, size * 0.86, size * 0.74};
  // Every way of cutting into `n` lines (n <= 3), scored by its worst break and balance.
  auto tryLines = [&](int n, double s, double maxCost, Layout& out) {
    const size_t m = p.parts.size();
    if (static_cast<size_t>(n) > m) return false;
    double bestScore = std::numeric_limits<double>::infinity();
    std::vector<size_t> chosen;
    auto consider = [&](const std::vector<size_t>& br) {
      double cost = 0;
      for (size_t b : br) cost = std::max(cost, p.cost[b]);
      if (cost > maxCost) return;
      auto ls = lines(p, br);
      double widest = 0, narrowest = std::numeric_limits<double>::infinity();
      for (auto& l : ls) {
        double w = measure(l, s);
        widest = std::max(widest, w);
        narrowest = std::min(narrowest, w);
        if (glyphs(l) < 2 && ls.size() > 1) cost += 3;  // a lone character
      }
      if (widest > width) return;
      double score = cost * 10 + (widest - narrowest) / std::max(width, 1.0);
      if (score < bestScore) bestScore = score, chosen = br;
    };
    if (n == 1) consider({});
    else if (n == 2)
      for (size_t a = 0; a + 1 < m; ++a) consider({a});
    else
      for (size_t a = 0; a + 1 < m; ++a)
        for (size_t b = a + 1; b + 1 < m; ++b) consider({a, b});
    if (!std::isfinite(bestScore)) return false;
    auto ls = lines(p, chosen);
    out.text.clear();
    for (size_t i = 0; i < ls.size(); ++i) out.text += (i ? "\n" : "") + ls[i];
    out.size = s;
    out.lines = static_cast<int>(ls.size());
    return true;
  };
  // One line; two at good breaks; a step smaller; then any break; a third line last.
  struct Try { int n; int step; double maxCost; };
  const Try order[] = {{1, 0, 0}, {2, 0, 0.5}, {1, 1, 0}, {2, 1, 0.5}, {1, 2, 0}, {2, 1, 1}, {2, 2, 1},
                       {3, 1, 1}, {2, 2, 99}, {3, 2, 99}};
  for (const Try& t : order)
    if (tryLines(t.n, steps[t.step], t.maxCost, best)) return best;
  // Nothing fits: the smallest size, broken at every piece's best chance.
  best.text.clear();
  for (size_t i = 0; i < p.parts.size(); ++i) best.text += p.parts[i];
  best.size = steps[2];
  return best;
}

}  // namespace mixora
