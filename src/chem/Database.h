// The registry of chemicals and reactions, filled once from the two shipped tables.
#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "chem/Chem.h"
#include "chem/ElementData.h"
#include "chem/IonData.h"
#include "chem/MixingData.h"
#include "chem/Reaction.h"
#include "chem/Thermo.h"

namespace mixora {

class Database {
 public:
  static constexpr const char* kChemicalPath = "../../CSV/cdb.csv";
  static constexpr const char* kReactionPath = "../../CSV/rdb.csv";
  // The physical facts beside them, each keyed by one kind of name.
  static constexpr const char* kThermoPath = "../../CSV/thermo.csv";      // by CName
  static constexpr const char* kElementPath = "../../CSV/elements.csv";   // by element symbol
  static constexpr const char* kIonPath = "../../CSV/ions.csv";           // by ion
  static constexpr const char* kMixingPath = "../../CSV/mixing.csv";      // by CName

  // Requests every table at once from the platform's files (the two main tables first);
  // without files nothing installs.
  static void init();

  // Installs the chemical table from its text (once; later calls are ignored), then runs
  // the installed hooks and any reaction table that was waiting.
  static void installChemicals(const std::string& text);
  // Installs the reaction table, or keeps it until the chemical table is in.
  static void installReactions(const std::string& text);
  static void install(const std::string& chemicalText, const std::string& reactionText);
  static bool chemicalsInstalled();
  static bool reactionsInstalled();

  // The fact tables install on their own, once each (later calls are ignored); a row
  // without a key is skipped, a later row replaces an earlier one with the same key.
  static void installThermo(const std::string& text);
  static void installElements(const std::string& text);
  static void installIons(const std::string& text);
  static void installMixing(const std::string& text);
  // All four fact tables are in.
  static bool factsInstalled();

  // Called once the chemical table is installed (the library, the gas layer's air);
  // a hook registered after that runs at once.
  static void onChemicalsInstalled(std::function<void()> hook);

  // Empties every registry, drops waiting tables and hooks, and orphans pending loads.
  static void reset();

  // Chemicals of one library section ("Liquid", "Solid", "Gas") that are offered, in file order.
  static std::vector<const Chem*> Get(const std::string& type);
  // First chemical whose RName matches t ignoring case, or whose CName is exactly t.
  static const Chem* GetChem(const std::string& t);
  // The two keys joined by "_", the smaller character codes first.
  static std::string GetMassKey(const std::string& a, const std::string& b);
  static std::string GetMassKey(const Chem* a, const Chem* b);
  static const Reaction* GetMassReaction(const std::string& key);

  // Facts by exact key, or none (not installed, or the table has no such row).
  static const Thermo* GetThermo(const std::string& cname);
  static const ElementData* GetElement(const std::string& symbol);
  static const IonData* GetIon(const std::string& ion);
  static const MixingData* GetMixing(const std::string& cname);

  static const std::vector<std::string>& ChemList();
  static const std::unordered_map<std::string, const Chem*>& ChemPool();
  static const std::unordered_map<std::string, const Reaction*>& ReactionPool();
};

}  // namespace mixora
