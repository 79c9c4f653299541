/*
 * Writes a Recording as lines of text and reads it back, refusing what does not fit the format.
 * serialize() puts out the header lines, one line per event and a closing "end"; parse() expects
 * them in that same order, so the two must change together. Both use the helpers for escaping and
 * the kShapes table, which decides what an event of each kind may carry. readFile() fetches the
 * bytes and checks their size, leaving the content to parse().
 */
#include "app/Recording.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace mixora {

#ifndef MIXORA_BUILD_ID
// Builds compiled without the define all share this id, so the build check in parse() cannot tell
// them apart.
#define MIXORA_BUILD_ID "dev"
#endif

const std::string& buildId() {
  static const std::string id = MIXORA_BUILD_ID;
  return id;
}

namespace {

// Texts (partner messages, stored values, loaded answers) are kept on one line.
void escapeTo(const std::string& s, std::string& o) {
  for (char c : s) {
    // The backslash itself is doubled, so a text holding a real backslash followed by n comes back
    // as those two characters, not as a line break.
    if (c == '\\') o += "\\\\";
    else if (c == '\n') o += "\\n";
    else if (c == '\r') o += "\\r";
    else o += c;
  }
}

bool unescape(std::string_view s, std::string& out) {
  out.clear();
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    // Moves on to the character after the backslash. A backslash that ends the text has none, and
    // the text is refused, as it is for an unknown escape; `out` may then be partly filled.
    if (++i >= s.size()) return false;
    if (s[i] == 'n') out += '\n';
    else if (s[i] == 'r') out += '\r';
    else if (s[i] == '\\') out += '\\';
    else return false;
  }
  return true;
}

// The shortest text that reads back as the same double: a replay must see exactly
// the numbers the live run saw.
void numTo(double v, std::string& o) {
  char b[32];
  // 17 significant digits are enough for any finite double, so the loop ends with an exact text at
  // the latest there. 0.1 already stops at 9 digits as "0.1", while 1.0/3 goes on to 16.
  for (int digits = 9; digits <= 17; ++digits) {
    std::snprintf(b, sizeof b, "%.*g", digits, v);
    if (std::strtod(b, nullptr) == v) break;
  }
  o += b;
}

bool readNum(std::string_view s, double& v) {
  if (s.empty() || s.size() > 40) return false;
  char buf[48];
  // strtod needs a terminating zero, which a string_view does not promise, hence the copy; the
  // 40-character limit leaves room for it in the buffer.
  std::memcpy(buf, s.data(), s.size());
  buf[s.size()] = 0;
  char* end = nullptr;
  v = std::strtod(buf, &end);
  // The whole word must have been used, so "1.5x" is refused, and so are "inf" and "nan", which
  // strtod would accept.
  return end == buf + s.size() && std::isfinite(v);
}

// Digits only, no sign, no more than the type holds.
template <class T>
bool readCount(std::string_view s, T& v, T max) {
  if (s.empty() || s.size() > 20) return false;
  unsigned long long n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    unsigned long long next = n * 10 + unsigned(c - '0');
    if (next < n) return false;
    n = next;
  }
  if (n > static_cast<unsigned long long>(max)) return false;
  v = static_cast<T>(n);
  return true;
}

// How many numbers each kind of event carries, and whether it has a text.
struct Shape {
  char kind;
  int least, most;
  bool text;
};
// Pointer events have an optional third number, the time, left out when it is negative. A kind
// added elsewhere needs a row here: without one serialize() still writes it, but parse() refuses
// the whole recording.
constexpr Shape kShapes[] = {
    {'D', 2, 3, false}, {'M', 2, 3, false}, {'U', 2, 3, false}, {'A', 4, 4, false},
    {'L', 2, 2, false}, {'K', 1, 1, false}, {'S', 0, 0, false}, {'R', 0, 0, true},
    {'C', 1, 1, true},  {'H', 1, 1, true},  {'G', 1, 1, true},  {'F', 2, 2, false},
    {'X', 0, 0, true},
};
const Shape* shapeOf(char kind) {
  for (const Shape& s : kShapes)
    if (s.kind == kind) return &s;
  return nullptr;
}

// The text split at single spaces, at most `max` words (false when there are more).
bool words(std::string_view s, std::string_view* out, size_t max, size_t& n) {
  // An empty text gives true with no words, so callers check `n` themselves.
  n = 0;
  size_t i = 0;
  while (i < s.size()) {
    size_t j = s.find(' ', i);
    if (j == std::string_view::npos) j = s.size();
    if (j == i) return false;  // two spaces, or one at either end
    if (n == max) return false;
    out[n++] = s.substr(i, j - i);
    i = j + 1;
    // A last word without a space after it leaves `i` one past the size, so landing exactly on the
    // size means a trailing space: "3 " ends with i = 2 and is refused, "3 M" with i = 4 and
    // passes.
    if (i == s.size()) return false;
  }
  return true;
}

}  // namespace

std::string Recording::serialize() const {
  std::string o;
  o.reserve(128 + events.size() * 20);
  o += "mixora-recording " + std::to_string(kFormat) + "\n";
  o += "build ";
  escapeTo(build, o);
  o += "\nseed " + std::to_string(seed) + "\n";
  o += "size " + std::to_string(width) + " " + std::to_string(height) + "\n";
  o += "lang ";
  escapeTo(lang, o);
  o += "\nticks " + std::to_string(startTick) + " " + std::to_string(endTick) + "\n";
  long last = 0;
  for (const Event& e : events) {
    // Ticks as steps from the previous event keep the numbers short.
    o += std::to_string(e.tick - last);
    o += ' ';
    o += e.kind;
    // Events must be in tick order, since parse() takes no minus sign in a step. Ticks 100 and 103
    // are written as 100 and 3.
    last = e.tick;
    for (double v : e.nums) {
      o += ' ';
      numTo(v, o);
    }
    const Shape* s = shapeOf(e.kind);
    // Kinds that carry a text get the bar even when it is empty; a text on any other kind is
    // written too, but parse() will refuse it.
    if (!e.text.empty() || (s && s->text)) {
      o += " |";
      escapeTo(e.text, o);
    }
    o += '\n';
  }
  o += "end\n";
  return o;
}

bool Recording::parse(std::string_view text, const std::string& expectBuild, Recording& out,
                      std::string& why) {
  out = Recording();
  long lineNo = 0;
  size_t at = 0;
  auto next = [&](std::string_view& line) {
    if (at >= text.size()) return false;
    size_t nl = text.find('\n', at);
    if (nl == std::string_view::npos) nl = text.size();
    line = text.substr(at, nl - at);
    at = nl + 1;
    ++lineNo;
    return true;
  };
  auto fail = [&](const std::string& w) {
    why = w;
    // Clears what was filled so far, so a refused recording never leaves a half-read one in `out`.
    out = Recording();
    return false;
  };
  auto damaged = [&](const char* what) {
    return fail("damaged: line " + std::to_string(lineNo) + " " + what);
  };
  if (text.size() > kMaxBytes) return fail("larger than 32 MB, more than any recording holds");
  std::string_view line;
  if (!next(line) || line.rfind("mixora-recording ", 0) != 0) return fail("not a recording");
  if (line != "mixora-recording " + std::to_string(kFormat)) return fail("recorded in another format");
  auto header = [&](const char* name, std::string_view& rest) {
    if (!next(line)) return false;
    std::string_view k = name;
    if (line.size() < k.size() + 1 || line.substr(0, k.size()) != k || line[k.size()] != ' ') return false;
    rest = line.substr(k.size() + 1);
    return true;
  };
  std::string_view v, w[2];
  size_t n = 0;
  if (!header("build", v) || !unescape(v, out.build)) return damaged("(the build) is not one");
  // Checked before the remaining lines, so a recording from another build gets this reason rather
  // than a complaint about its contents.
  if (out.build != expectBuild) return fail("recorded with another version of the lab");
  if (!header("seed", v) || !readCount(v, out.seed, UINT64_MAX)) return damaged("(the seed) is not one");
  if (!header("size", v) || !words(v, w, 2, n) || n != 2 || !readCount(w[0], out.width, 8000) ||
      !readCount(w[1], out.height, 8000) || out.width < 100 || out.height < 100)
    return damaged("(the size) is not one from 100 to 8000 pixels a side");
  if (!header("lang", v) || !unescape(v, out.lang)) return damaged("(the language) is not one");
  if (!header("ticks", v) || !words(v, w, 2, n) || n != 2 || !readCount(w[0], out.startTick, 45L * 3600 * 4) ||
      !readCount(w[1], out.endTick, 45L * 3600 * 4) || out.endTick < out.startTick)
    return damaged("(the ticks) are not a start and an end within four hours");
  // One event a line: reserved at once, so a long recording is not copied as it grows.
  size_t lines = 0;
  // The count includes the "end" line, and the cap below keeps a text full of bare line breaks
  // from reserving more than kMaxEvents.
  for (size_t i = at; i < text.size(); ++i) lines += text[i] == '\n';
  out.events.reserve(std::min(lines, kMaxEvents));
  long tick = 0;
  bool ended = false;
  std::string_view f[2 + Nums::kMax + 1];
  while (next(line)) {
    if (line == "end") {
      ended = true;
      break;
    }
    if (out.events.size() >= kMaxEvents) return damaged("is one event more than a recording holds");
    Event e;
    std::string_view body = line;
    // Only the tick step, kind and numbers come before the bar, so the first " |" is the separator
    // and any later one belongs to the text: "5 R |a |b" carries "a |b".
    size_t bar = line.find(" |");
    if (bar != std::string_view::npos) {
      body = line.substr(0, bar);
      if (!unescape(line.substr(bar + 2), e.text)) return damaged("has a broken text");
    }
    long step = 0;
    if (!words(body, f, std::size(f), n) || n < 2 || !readCount(f[0], step, 45L * 3600 * 4) ||
        f[1].size() != 1)
      return damaged("is not an event");
    const Shape* s = shapeOf(f[1][0]);
    if (!s) return damaged("is an event of an unknown kind");
    // `f` has room for one word more than the longest event, so a fifth number is reported here
    // instead of as "not an event".
    if (int(n) - 2 < s->least || int(n) - 2 > s->most) return damaged("has too few or too many numbers");
    if (bar != std::string_view::npos && !s->text) return damaged("has a text where none belongs");
    tick += step;
    // Checked after each step, which keeps the sum small enough for the int32_t tick.
    if (tick > out.endTick) return damaged("comes after the recording's end");
    e.tick = static_cast<int32_t>(tick);
    e.kind = s->kind;
    for (size_t i = 2; i < n; ++i) {
      double d;
      if (!readNum(f[i], d)) return damaged("has a number that is not one");
      // Cannot overflow Nums: no row of kShapes allows more than its four numbers.
      e.nums.push_back(d);
    }
    out.events.push_back(std::move(e));
  }
  // The "end" line is what shows that the text is complete; without it, a recording cut exactly
  // between two events would look whole.
  if (!ended) return fail("damaged: cut short after line " + std::to_string(lineNo));
  return true;
}

bool Recording::readFile(const std::string& path, std::string& text, std::string& why) {
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  if (!f) {
    why = "cannot be read";
    return false;
  }
  // The file was opened at its end, so the position is its size, known before any memory is set
  // aside for it.
  std::streamoff size = f.tellg();
  if (size < 0) {
    why = "cannot be read";
    return false;
  }
  if (static_cast<unsigned long long>(size) > kMaxBytes) {
    why = "larger than 32 MB, more than any recording holds";
    return false;
  }
  text.assign(static_cast<size_t>(size), '\0');
  f.seekg(0);
  // An empty file skips the read and succeeds with an empty text, which parse() then turns down as
  // not a recording.
  if (size && !f.read(text.data(), size)) {
    why = "cannot be read";
    return false;
  }
  return true;
}

}  // namespace mixora
