/*
 * Keeps one process-wide registry behind static functions: each table arrives as text, is split
 * into rows by TableReader and stored under the row's first field. Reaction text that comes before
 * the chemicals is held back and installed at the end of installChemicals, after the hooks. The
 * four fact tables have no such order, and each has its own installed flag. File loads carry the
 * generation they were requested in, so a result that arrives after a reset is dropped. Lookups
 * return pointers into the registry, which stay usable until reset replaces it.
 */
#include "chem/Database.h"

#include <deque>
#include <memory>

#include "chem/TableReader.h"
#include "platform/Platform.h"

namespace mixora {

namespace {

struct Registry {
  // Records are never freed while the app runs, even when a later row replaces one,
  // so every pointer handed out stays valid.
  std::deque<Chem> chems;
  // A deque leaves existing elements in place when push_back grows it, which the pointers in
  // reactionPool rely on.
  std::deque<Reaction> reactions;
  // Holds the key of each accepted row in file order, so a repeated key appears here more than
  // once.
  std::vector<std::string> chemList;
  std::unordered_map<std::string, const Chem*> chemPool;
  // Lets a repeated key overwrite its first slot, so walk holds one entry per key.
  std::unordered_map<std::string, size_t> walkIndex;  // key -> slot in walk
  std::vector<const Chem*> walk;                     // registry order for GetChem
  std::unordered_map<std::string, const Reaction*> reactionPool;
  std::unordered_map<std::string, Thermo> thermo;
  std::unordered_map<std::string, ElementData> elements;
  std::unordered_map<std::string, IonData> ions;
  std::unordered_map<std::string, MixingData> mixing;
  bool thermoIn = false, elementsIn = false, ionsIn = false, mixingIn = false;
  bool chemicalsIn = false;
  bool reactionsIn = false;
  // Kept apart from the text, so that an empty reaction table still counts as waiting.
  bool reactionsWaiting = false;
  std::string waitingReactions;
  std::vector<std::function<void()>> hooks;
  unsigned generation = 0;
};

// The local static is built on the first call, so it is ready whatever order other static objects
// are initialised in.
Registry& reg() {
  static Registry r;
  return r;
}

// Folds only A to Z, byte by byte; bytes outside ASCII must match exactly.
bool equalsIgnoreCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A repeated key points reactionPool at the later row; the earlier Reaction stays in the deque, so
// pointers to it remain valid.
void installReactionText(const std::string& text) {
  Registry& r = reg();
  for (const std::vector<std::string>& fields : TableReader::read(text)) {
    if (fields.empty() || fields[0].empty()) continue;
    r.reactions.push_back(Reaction::fromRow(fields));
    r.reactionPool[fields[0]] = &r.reactions.back();
  }
  r.reactionsIn = true;
}

// Rows keyed by their first field; later rows win, keyless rows are skipped.
template <class T>
void installKeyed(const std::string& text, std::unordered_map<std::string, T>& into, bool& in) {
  // Checked before parsing, so a second text cannot change values behind pointers already handed
  // out.
  if (in) return;
  for (const std::vector<std::string>& fields : TableReader::read(text)) {
    if (fields.empty() || fields[0].empty()) continue;
    into.insert_or_assign(fields[0], T::fromRow(fields));
  }
  in = true;
}

template <class T>
const T* findKeyed(const std::unordered_map<std::string, T>& in, const std::string& key) {
  // The result points at the map's own value, which unordered_map does not move when it rehashes.
  auto it = in.find(key);
  return it == in.end() ? nullptr : &it->second;
}

void loadFact(platform::Files* files, unsigned gen, const char* path, void (*install)(const std::string&)) {
  files->load(path, [gen, install](bool ok, std::string text) {
    // A load requested before a reset fails the generation test. A failed load leaves the table's
    // flag false, so it can still be installed later.
    if (ok && gen == reg().generation) install(text);
  });
}

}  // namespace

void Database::init() {
  platform::Files* files = platform::current().files;
  if (!files) return;
  unsigned gen = reg().generation;
  files->load(kChemicalPath, [gen](bool ok, std::string text) {
    if (ok && gen == reg().generation) installChemicals(text);
  });
  // The two main loads may finish in either order, because installReactions holds its text until
  // the chemicals are in.
  files->load(kReactionPath, [gen](bool ok, std::string text) {
    if (ok && gen == reg().generation) installReactions(text);
  });
  loadFact(files, gen, kThermoPath, &Database::installThermo);
  loadFact(files, gen, kElementPath, &Database::installElements);
  loadFact(files, gen, kIonPath, &Database::installIons);
  loadFact(files, gen, kMixingPath, &Database::installMixing);
}

void Database::installThermo(const std::string& text) { installKeyed(text, reg().thermo, reg().thermoIn); }
void Database::installElements(const std::string& text) {
  installKeyed(text, reg().elements, reg().elementsIn);
}
void Database::installIons(const std::string& text) { installKeyed(text, reg().ions, reg().ionsIn); }
void Database::installMixing(const std::string& text) { installKeyed(text, reg().mixing, reg().mixingIn); }
bool Database::factsInstalled() {
  const Registry& r = reg();
  return r.thermoIn && r.elementsIn && r.ionsIn && r.mixingIn;
}

const Thermo* Database::GetThermo(const std::string& cname) { return findKeyed(reg().thermo, cname); }
const ElementData* Database::GetElement(const std::string& symbol) {
  return findKeyed(reg().elements, symbol);
}
const IonData* Database::GetIon(const std::string& ion) { return findKeyed(reg().ions, ion); }
const MixingData* Database::GetMixing(const std::string& cname) { return findKeyed(reg().mixing, cname); }

void Database::installChemicals(const std::string& text) {
  Registry& r = reg();
  if (r.chemicalsIn) return;
  for (const std::vector<std::string>& fields : TableReader::read(text)) {
    if (fields.empty() || fields[0].empty()) continue;
    const std::string& key = fields[0];
    // The record gets the fields from column 2 on; a row with nothing but a key passes an empty
    // vector.
    r.chems.emplace_back(std::vector<std::string>(fields.begin() + 1, fields.end()));
    const Chem* chem = &r.chems.back();
    r.chemList.push_back(key);
    r.chemPool[key] = chem;
    auto slot = r.walkIndex.find(key);
    if (slot == r.walkIndex.end()) {
      r.walkIndex.emplace(key, r.walk.size());
      r.walk.push_back(chem);
    } else {
      // A repeated key keeps its first position but shows the later record: rows A, B, A leave
      // walk as the second A, then B.
      r.walk[slot->second] = chem;
    }
  }
  // Set before the hooks run, so a hook that calls onChemicalsInstalled has its new hook run at
  // once instead of queued.
  r.chemicalsIn = true;
  // A hook may register further hooks; run the ones present now, by index.
  unsigned gen = r.generation;
  // A hook may call reset, which empties the list and raises the generation; the loop then stops.
  for (size_t i = 0; i < r.hooks.size() && gen == r.generation; ++i) {
    // Copied, because a reset inside the hook would destroy the stored function while it is
    // running.
    std::function<void()> hook = r.hooks[i];
    if (hook) hook();
  }
  if (gen == r.generation && r.reactionsWaiting) {
    r.reactionsWaiting = false;
    std::string waiting;
    // Flag and text are both taken out of the registry before parsing, so the waiting table is
    // used once.
    waiting.swap(r.waitingReactions);
    installReactionText(waiting);
  }
}

void Database::installReactions(const std::string& text) {
  Registry& r = reg();
  if (r.reactionsIn) return;
  if (!r.chemicalsIn) {
    r.reactionsWaiting = true;
    // One text is kept: a second call before the chemicals are in replaces the first.
    r.waitingReactions = text;
    return;
  }
  installReactionText(text);
}

void Database::install(const std::string& chemicalText, const std::string& reactionText) {
  installChemicals(chemicalText);
  installReactions(reactionText);
}

bool Database::chemicalsInstalled() { return reg().chemicalsIn; }
bool Database::reactionsInstalled() { return reg().reactionsIn; }

void Database::onChemicalsInstalled(std::function<void()> hook) {
  // Registered late: the table is already in, so run it now.
  if (reg().chemicalsIn) {
    if (hook) hook();
    return;
  }
  reg().hooks.push_back(std::move(hook));
}

void Database::reset() {
  Registry& r = reg();
  // The counter has to survive the wipe. A fresh Registry starts at 0, a value that pending loads
  // may have captured.
  unsigned next = r.generation + 1;
  // Destroys the records, so pointers obtained from earlier lookups must not be used after this.
  r = Registry();
  r.generation = next;
}

std::vector<const Chem*> Database::Get(const std::string& type) {
  const Registry& r = reg();
  std::vector<const Chem*> out;
  for (const std::string& key : r.chemList) {
    auto it = r.chemPool.find(key);
    if (it == r.chemPool.end()) continue;
    const Chem* c = it->second;
    if (c->Type == type && c->Avaliable != 0) out.push_back(c);
  }
  return out;
}

const Chem* Database::GetChem(const std::string& t) {
  // Nothing is named by an empty text (an empty name field must not match it).
  if (t.empty()) return nullptr;
  // Both names are tested on one pass, so an earlier record that matches by RName wins over a
  // later one that matches by CName.
  for (const Chem* c : reg().walk) {
    if (c->CName == t || equalsIgnoreCase(c->RName, t)) return c;
  }
  return nullptr;
}

// Argument order does not matter: "NaCl" with "AgNO3" gives "AgNO3_NaCl" either way round.
std::string Database::GetMassKey(const std::string& a, const std::string& b) {
  return a.compare(b) <= 0 ? a + "_" + b : b + "_" + a;
}

// A null chemical counts as an empty name, which sorts first: null with "HCl" gives "_HCl".
std::string Database::GetMassKey(const Chem* a, const Chem* b) {
  return GetMassKey(a ? a->CName : std::string(), b ? b->CName : std::string());
}

const Reaction* Database::GetMassReaction(const std::string& key) {
  const Registry& r = reg();
  auto it = r.reactionPool.find(key);
  return it == r.reactionPool.end() ? nullptr : it->second;
}

const std::vector<std::string>& Database::ChemList() { return reg().chemList; }
const std::unordered_map<std::string, const Chem*>& Database::ChemPool() {
  return reg().chemPool;
}
const std::unordered_map<std::string, const Reaction*>& Database::ReactionPool() {
  return reg().reactionPool;
}

}  // namespace mixora
