// Pictures laid out on one sheet in rows, each scaled to a common width and
// captioned beneath, written as a PNG.
#pragma once
#include <string>
#include <vector>

namespace mixora::gallery {

struct Picture {
  std::string file;     // a PNG
  std::string caption;  // one line under it
};

// `columns` pictures a row, each `width` pixels wide; a title heads the sheet.
bool writeSheet(const std::string& file, const std::string& title, const std::vector<Picture>& pictures,
                int columns, int width);

}  // namespace mixora::gallery
