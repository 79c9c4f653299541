#include "chem/TableGate.h"

#include "chem/Chem.h"
#include "chem/Database.h"
#include "chem/Reaction.h"
#include "chem/TableReader.h"

namespace mixora {

namespace {

// What the lab looks up at start: the water it pours and the air above the liquid.
const char* const kNeeded[] = {"H2O", "O2", "N2"};

}  // namespace

bool TableGate::kindOf(const std::string& path, Kind& kind) {
  if (path == Database::kChemicalPath) kind = Kind::Chemicals;
  else if (path == Database::kReactionPath) kind = Kind::Reactions;
  else return false;
  return true;
}

std::string TableGate::refusal(Kind kind, const std::string& text) {
  if (text.size() > kMaxBytes) return "it is larger than 2 MB";
  std::vector<std::vector<std::string>> rows = TableReader::read(text);
  if (rows.empty()) return "it holds no rows";
  const std::size_t columns = kind == Kind::Chemicals ? static_cast<std::size_t>(Chem::kColumns)
                                                      : static_cast<std::size_t>(Reaction::kColumns);
  std::size_t whole = 0;
  for (auto& r : rows)
    if (r.size() >= columns && !r[0].empty()) ++whole;
  // A few damaged rows are the user's to mend; a file of them is not a table.
  if (whole == 0 || whole * 2 < rows.size())
    return "it is not a table of " + std::to_string(columns) + " comma-separated columns";
  if (kind == Kind::Reactions) return "";
  for (const char* need : kNeeded) {
    bool found = false;
    for (auto& r : rows)
      if (r.size() >= columns && r[Chem::kCName - 1] == need) found = true;
    if (!found) return std::string("it has no ") + need + " (the lab needs water, and oxygen and nitrogen for its air)";
  }
  return "";
}

}  // namespace mixora
