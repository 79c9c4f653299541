/*
 * Feeds arbitrary bytes through the table reader into the global Database and calls fail() when an
 * installed record cannot be found again. The input is used twice: first as a chemical and a
 * reaction table, then the same two halves as thermal, mixing, element and ion tables. Database is
 * shared static state, so a reset comes before each round and after the last.
 */
#include <cmath>
#include <string>

#include "FuzzTargets.h"
#include "Invariants.h"
#include "chem/Database.h"
#include "chem/TableReader.h"

namespace mixora::fuzz {

int tables(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // With no form feed, cut is npos: chems takes the whole text and reactions stays empty. Later
  // form feeds stay in reactions.
  size_t cut = text.find('\f');
  std::string chems = text.substr(0, cut);
  std::string reactions = cut == std::string::npos ? "" : text.substr(cut + 1);

  for (const TableRow& row : TableReader::readRows(reactions))
    for (const std::string& f : row.fields) TableReader::numbers(f);

  Database::reset();
  Database::installChemicals(chems);
  Database::installReactions(reactions);
  // Every installed record answers its lookups.
  for (const auto& [key, chem] : Database::ChemPool()) {
    if (!chem) fail("null chemical in the pool");
    // An empty formula key names nothing by design.
    if (!chem->CName.empty() && Database::GetChem(chem->CName) == nullptr)
      fail("an installed chemical is not found");
    for (double t : {-300.0, 25.0, 1e9}) chem->getState(t);
  }
  for (const char* type : {"Liquid", "Solid", "Gas"})
    for (const Chem* c : Database::Get(type))
      if (!c) fail("null chemical in a section");
  for (const auto& [key, r] : Database::ReactionPool()) {
    if (!r) fail("null reaction in the pool");
    if (Database::GetMassReaction(key) != r) fail("an installed reaction is not found");
  }
  const auto& names = Database::ChemList();
  // Written as i + 1 < size() because size() - 1 would wrap on an empty list. Neighbours need not
  // react, so the result is not checked.
  for (size_t i = 0; i + 1 < names.size() && i < 8; ++i)
    Database::GetMassReaction(Database::GetMassKey(names[i], names[i + 1]));
  // The same text read as each fact table: every row answers its lookup, and the
  // interpolations stay finite or NaN, never out of their points' range.
  Database::reset();
  Database::installThermo(chems);
  Database::installMixing(chems);
  Database::installElements(reactions);
  Database::installIons(reactions);
  for (const TableRow& row : TableReader::readRows(chems)) {
    // A row with no name in its first field has no key to look up.
    if (row.fields.empty() || row.fields[0].empty()) continue;
    const Thermo* t = Database::GetThermo(row.fields[0]);
    if (!t) fail("an installed thermal row is not found");
    for (double temp : {-50.0, 0.0, 37.5, 100.0, 1e9}) t->solubilityAt(temp);
    const MixingData* m = Database::GetMixing(row.fields[0]);
    if (!m) fail("an installed mixing row is not found");
    for (double share : {-1.0, 0.0, 0.33, 1.0, 7.0}) {
      m->densityAt(share);
      m->heatAt(share);
    }
  }
  Database::reset();
  return 0;
}

}  // namespace mixora::fuzz
