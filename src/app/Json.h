// A small JSON writer for the state the headless driver and the browser hook print.
#pragma once
#include <cmath>
#include <cstdio>
#include <string>

namespace mixora {

// Appends JSON text to one string through chained calls; callers pair each begin with its end and
// give each key one value. The flag first_ places the commas: true after an opening bracket or a
// key, false once an element is written or closed.
class Json {
 public:
  Json& beginObject() { sep(); out_ += '{'; first_ = true; return *this; }
  Json& endObject() { out_ += '}'; first_ = false; return *this; }
  Json& beginArray() { sep(); out_ += '['; first_ = true; return *this; }
  Json& endArray() { out_ += ']'; first_ = false; return *this; }
  Json& key(const std::string& k) {
    sep();
    str(k);
    out_ += ':';
    first_ = true;  // the value follows without a comma
    return *this;
  }
  Json& value(double v) {
    sep();
    if (!std::isfinite(v)) {
      out_ += "null";
    } else if (v == std::floor(v) && std::fabs(v) < 1e15) {
      // Whole numbers print without point or exponent: 3.0 gives 3, while 0.1234567 takes the
      // other branch and gives 0.123457.
      out_ += std::to_string(static_cast<long long>(v));
    } else {
      char b[32];
      std::snprintf(b, sizeof b, "%.6g", v);
      out_ += b;
    }
    return *this;
  }
  Json& value(int v) { return value(static_cast<double>(v)); }
  Json& value(bool v) { sep(); out_ += v ? "true" : "false"; return *this; }
  Json& value(const std::string& s) { sep(); str(s); return *this; }
  // Without this overload a string literal would convert to bool and print true.
  Json& value(const char* s) { return value(std::string(s)); }
  template <class T>
  Json& field(const std::string& k, const T& v) { return key(k).value(v); }
  const std::string& str() const { return out_; }

 private:
  void sep() {
    if (!first_) out_ += ',';
    first_ = false;
  }
  void str(const std::string& s) {
    out_ += '"';
    // Unsigned, so UTF-8 bytes from 0x80 up do not count as below 0x20 and pass through unchanged.
    for (unsigned char c : s) {
      if (c == '"' || c == '\\') out_ += '\\', out_ += static_cast<char>(c);
      else if (c == '\n') out_ += "\\n";
      else if (c < 0x20) {
        char b[8];
        std::snprintf(b, sizeof b, "\\u%04x", c);
        out_ += b;
      } else out_ += static_cast<char>(c);
    }
    out_ += '"';
  }
  std::string out_;
  bool first_ = true;
};

}  // namespace mixora
