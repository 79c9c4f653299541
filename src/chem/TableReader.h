// Reader for the comma-separated tables shipped with the app (chemicals and reactions).
#pragma once
#include <string>
#include <vector>

namespace mixora {

struct TableRow {
  int line = 0;                     // 1-based line of the file where the row starts
  std::vector<std::string> fields;  // trimmed; quotes kept
};

class TableReader {
 public:
  // Every data row with its line number; the header is dropped.
  static std::vector<TableRow> readRows(const std::string& text);
  // The same, fields only.
  static std::vector<std::vector<std::string>> read(const std::string& text);

  // Rows end in CR. A file that holds no CR at all is split at LF instead, so a table
  // saved with LF line ends still reads.
  static std::vector<std::string> splitLines(const std::string& text);
  // Commas separate fields except inside double quotes; the quotes stay in the field.
  static std::vector<std::string> splitFields(const std::string& row);
  // Strips space, tab, CR and LF from both ends.
  static std::string trim(const std::string& s);

  // A plain number ([sign] digits [. fraction] [exponent]), or "0x" and six hex digits.
  // Empty reads 0; anything else NaN.
  static double number(const std::string& field);
  // Numbers of a list column split at every "-" (an empty item reads 0).
  static std::vector<double> numbers(const std::string& field);
  // Splits at every "-"; an empty text gives one empty item.
  static std::vector<std::string> splitList(const std::string& field);
  // True for "0x" followed by exactly six hexadecimal digits.
  static bool isColour(const std::string& field);
};

}  // namespace mixora
