/*
 * Parses comma-separated text into rows of trimmed fields, and fields into numbers or lists.
 * readRows cuts the text into lines, rejoins those broken inside quotes, skips blank ones, drops
 * the first remaining row as the header and splits the others at commas. number checks the form of
 * a field itself before converting, because strtod alone would also take "inf" or stop quietly at
 * trailing text.
 */
#include "chem/TableReader.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace mixora {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int quoteCount(const std::string& s) {
  int n = 0;
  for (char c : s) n += c == '"';
  return n;
}

// [sign] digits [. digits] [e|E [sign] digits]; at least one mantissa digit.
bool isPlainNumber(const std::string& s) {
  size_t i = 0, n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && isDigit(s[i])) ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && isDigit(s[i])) ++i, ++digits;
  }
  // ".5" and "5." pass, while a lone "." or sign fails here.
  if (digits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp = 0;
    while (i < n && isDigit(s[i])) ++i, ++exp;
    if (exp == 0) return false;
  }
  // Anything left over, such as the unit in "25C", makes the field no number.
  return i == n;
}

}  // namespace

std::string TableReader::trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::vector<std::string> TableReader::splitLines(const std::string& text) {
  // In a file with CR LF line ends, each LF stays at the start of the next line, where trimming
  // the first field removes it.
  const char sep = text.find('\r') != std::string::npos ? '\r' : '\n';
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find(sep, start);
    if (end == std::string::npos) {
      // Text that ends in a separator gives a last empty line here, which readRows skips as blank.
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> TableReader::splitFields(const std::string& row) {
  std::vector<std::string> fields;
  std::string cur;
  bool quoted = false;
  for (char c : row) {
    // A doubled quote flips the state twice and so leaves it unchanged.
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      fields.push_back(trim(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  fields.push_back(trim(cur));
  return fields;
}

std::vector<TableRow> TableReader::readRows(const std::string& text) {
  std::vector<std::string> lines = splitLines(text);
  std::vector<TableRow> rows;
  bool header = true;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Taken before any lines are joined, so it names the line where the row starts.
    int line = static_cast<int>(i) + 1;
    std::string row = lines[i];
    // An open quote carries the row on into the next line; the break itself is dropped.
    int quotes = quoteCount(row);
    // An odd count means a quote is still open. The lines x,"a and b",y hold one quote each and
    // join to x,"ab",y with two, which ends the loop; a quote that is not closed runs on to the
    // last line.
    while (quotes % 2 == 1 && i + 1 < lines.size()) {
      ++i;
      row += lines[i];
      quotes += quoteCount(lines[i]);
    }
    // Tested before the header check, so blank lines at the top are not mistaken for the header.
    if (trim(row).empty()) continue;
    if (header) {
      header = false;
      continue;
    }
    rows.push_back(TableRow{line, splitFields(row)});
  }
  return rows;
}

std::vector<std::vector<std::string>> TableReader::read(const std::string& text) {
  std::vector<std::vector<std::string>> out;
  for (TableRow& r : readRows(text)) out.push_back(std::move(r.fields));
  return out;
}

bool TableReader::isColour(const std::string& field) {
  if (field.size() != 8 || field[0] != '0' || field[1] != 'x') return false;
  for (size_t i = 2; i < 8; ++i)
    if (!isHex(field[i])) return false;
  return true;
}

double TableReader::number(const std::string& field) {
  if (field.empty()) return 0;
  // Tested first because the "x" would fail as a plain number; "0xFF8000" gives 16744448.
  if (isColour(field)) return static_cast<double>(std::strtoul(field.c_str() + 2, nullptr, 16));
  if (!isPlainNumber(field)) return std::numeric_limits<double>::quiet_NaN();
  return std::strtod(field.c_str(), nullptr);
}

std::vector<std::string> TableReader::splitList(const std::string& field) {
  std::vector<std::string> items;
  size_t start = 0;
  while (true) {
    size_t end = field.find('-', start);
    if (end == std::string::npos) {
      items.push_back(trim(field.substr(start)));
      break;
    }
    items.push_back(trim(field.substr(start, end - start)));
    start = end + 1;
  }
  return items;
}

// The "-" is purely a separator here, so a list cannot hold negative values: "20-100" gives 20 and
// 100, while "-5-10" gives 0, 5 and 10.
std::vector<double> TableReader::numbers(const std::string& field) {
  std::vector<double> out;
  for (const std::string& item : splitList(field)) out.push_back(number(item));
  return out;
}

}  // namespace mixora
