/*
 * Builds a reaction from one table row and links it to its chemicals. fromRow converts the
 * columns, cutting list columns at "-", and the constructor then looks up each reactant and
 * product by name. The links are made only here, so the chemical table has to be installed first.
 */
#include "chem/Reaction.h"

#include "chem/Database.h"
#include "chem/TableReader.h"

namespace mixora {

Con::Con(const std::vector<double>& temps, const std::vector<double>& states)
    : temp1(temps.size() > 0 ? temps[0] : 0),
      temp2(temps.size() > 1 ? temps[1] : 0),
      State(states) {}

Reaction::Reaction(std::string key, double speed, const std::vector<std::string>& reactants,
                   const std::vector<std::string>& products, std::vector<double> modulus,
                   Con c, std::string effect, double rek, double effectColor)
    : Key(std::move(key)),
      Modulus(std::move(modulus)),
      con(std::move(c)),
      reactionSpeed(speed),
      Effect(std::move(effect)),
      Rek(rek),
      EffectColor(effectColor) {
  // A failed lookup still pushes its null, which keeps positions in step with the key list. An
  // empty field also leaves one null entry, as splitList returns one empty item.
  for (const std::string& k : reactants) Reactant.push_back(Database::GetChem(k));
  for (const std::string& k : products) Product.push_back(Database::GetChem(k));
}

Reaction Reaction::fromRow(const std::vector<std::string>& fields) {
  auto text = [&](int column) -> std::string {
    // The key is still in the row here, so column 1 is index 0, unlike in Chem.
    size_t i = static_cast<size_t>(column - 1);
    return i < fields.size() ? fields[i] : std::string();
  };
  Con c(TableReader::numbers(text(kWindow)), TableReader::numbers(text(kForms)));
  return Reaction(text(kKey), TableReader::number(text(kSpeed)),
                  TableReader::splitList(text(kReactants)), TableReader::splitList(text(kProducts)),
                  TableReader::numbers(text(kModulus)), std::move(c), text(kEffect),
                  TableReader::number(text(kHeat)), TableReader::number(text(kEffectColor)));
}

}  // namespace mixora
