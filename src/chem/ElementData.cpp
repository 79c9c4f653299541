/*
 * Builds an element record from one table row, reading columns by 1-based number and a missing
 * column as empty text.
 */
#include "chem/ElementData.h"

#include <cstdint>

#include "chem/TableReader.h"
#include "chem/Thermo.h"

namespace mixora {

ElementData ElementData::fromRow(const std::vector<std::string>& fields) {
  auto text = [&](int column) -> std::string {
    size_t i = static_cast<size_t>(column - 1);
    return i < fields.size() ? fields[i] : std::string();
  };
  ElementData e;
  e.Symbol = text(kSymbol);
  const std::string colour = text(kFlameColor);
  // Text that is not a colour leaves the flag false and FlameColor at 0.
  if (TableReader::isColour(colour)) {
    e.hasFlameColor = true;
    e.FlameColor = static_cast<uint32_t>(TableReader::number(colour));
  }
  e.FlameLine = optionalNumber(text(kFlameLine));
  return e;
}

}  // namespace mixora
