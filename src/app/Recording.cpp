/*
 * Turns a recording into lines of text and back: a format line, the headers build, seed, size,
 * lang and ticks in that fixed order, one line per event, then "end". serialize and parse must
 * change together, since parse expects the layout serialize writes, and a new layout needs a new
 * kFormat. Free text goes through escape so that it cannot break the lines.
 */
#include "app/Recording.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace mixora {

#ifndef MIXORA_BUILD_ID
#define MIXORA_BUILD_ID "dev"
#endif

const std::string& buildId() {
  static const std::string id = MIXORA_BUILD_ID;
  return id;
}

namespace {

// Texts (partner messages, stored values, loaded answers) are kept on one line.
std::string escape(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '\\') o += "\\\\";
    else if (c == '\n') o += "\\n";
    else if (c == '\r') o += "\\r";
    else o += c;
  }
  return o;
}

// Undoes escape. A lone backslash at the end, or one before any character other than n, r or
// another backslash, is refused.
bool unescape(const std::string& s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i >= s.size()) return false;
    if (s[i] == 'n') out += '\n';
    else if (s[i] == 'r') out += '\r';
    else if (s[i] == '\\') out += '\\';
    else return false;
  }
  return true;
}

std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", v);
  return b;
}

bool readNum(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  // The whole string must be used up, so "12x" fails, and so do inf and nan.
  return end && *end == 0 && std::isfinite(v);
}

// Each kind that Session notes must be listed here, or parse refuses a recording that holds it.
const std::string kEventKinds = "DMUALSRCHGFKX";

}  // namespace

std::string Recording::serialize() const {
  std::ostringstream o;
  o << "mixora-recording " << kFormat << "\n";
  o << "build " << escape(build) << "\n";
  o << "seed " << seed << "\n";
  o << "size " << width << " " << height << "\n";
  o << "lang " << escape(lang) << "\n";
  o << "ticks " << startTick << " " << endTick << "\n";
  long last = 0;
  for (const Event& e : events) {
    // Ticks as steps from the previous event keep the numbers short.
    o << (e.tick - last) << " " << e.kind;
    last = e.tick;
    for (double v : e.nums) o << " " << num(v);
    if (!e.text.empty() || e.kind == 'R' || e.kind == 'H' || e.kind == 'G' || e.kind == 'X')
      o << " |" << escape(e.text);
    o << "\n";
  }
  o << "end\n";
  return o.str();
}

bool Recording::parse(const std::string& text, const std::string& expectBuild, Recording& out,
                      std::string& why) {
  // Cleared first, then filled as lines are read, so after a failure it can hold part of a
  // recording.
  out = Recording();
  std::istringstream in(text);
  std::string line;
  auto fail = [&](const std::string& w) {
    why = w;
    return false;
  };
  if (!std::getline(in, line) || line.rfind("mixora-recording ", 0) != 0) return fail("not a recording");
  if (line != "mixora-recording " + std::to_string(kFormat)) return fail("recorded in another format");
  std::string key;
  auto header = [&](const char* name, std::string& rest) {
    if (!std::getline(in, line)) return false;
    std::string k = name;
    if (line.rfind(k + " ", 0) != 0) return false;
    rest = line.substr(k.size() + 1);
    return true;
  };
  std::string v;
  if (!header("build", v) || !unescape(v, out.build)) return fail("damaged");
  if (out.build != expectBuild) return fail("recorded with another version of the lab");
  if (!header("seed", v)) return fail("damaged");
  char* end = nullptr;
  out.seed = std::strtoull(v.c_str(), &end, 10);
  if (!end || *end) return fail("damaged");
  if (!header("size", v) || std::sscanf(v.c_str(), "%d %d", &out.width, &out.height) != 2 ||
      out.width < 100 || out.height < 100 || out.width > 8000 || out.height > 8000)
    return fail("damaged");
  if (!header("lang", v) || !unescape(v, out.lang)) return fail("damaged");
  // The end may be at most 648,000 ticks, four hours at 45 a second.
  if (!header("ticks", v) || std::sscanf(v.c_str(), "%ld %ld", &out.startTick, &out.endTick) != 2 ||
      out.startTick < 0 || out.endTick < out.startTick || out.endTick > 45L * 3600 * 4)
    return fail("damaged");
  long tick = 0;
  bool ended = false;
  while (std::getline(in, line)) {
    if (line == "end") {
      ended = true;
      break;
    }
    Event e;
    std::string body = line, txt;
    // The first bar after a space ends the numbers; later ones belong to the text.
    size_t bar = line.find(" |");
    bool hasText = bar != std::string::npos;
    if (hasText) {
      body = line.substr(0, bar);
      if (!unescape(line.substr(bar + 2), txt)) return fail("damaged");
    }
    std::istringstream f(body);
    long step = -1;
    std::string kind;
    // Negative steps are refused, which keeps the ticks in the rising order Session::beforeTick
    // relies on.
    if (!(f >> step) || step < 0 || !(f >> kind) || kind.size() != 1 ||
        kEventKinds.find(kind[0]) == std::string::npos)
      return fail("damaged");
    tick += step;
    if (tick > out.endTick) return fail("damaged");
    e.tick = tick;
    e.kind = kind[0];
    e.text = txt;
    std::string n;
    while (f >> n) {
      double d;
      if (!readNum(n, d)) return fail("damaged");
      e.nums.push_back(d);
    }
    out.events.push_back(std::move(e));
  }
  // A text that stops before its "end" line is refused, even if every line so far could be read.
  if (!ended) return fail("damaged (cut short)");
  return true;
}

}  // namespace mixora
