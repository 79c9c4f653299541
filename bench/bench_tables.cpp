// Installing the two shipped tables: parse and build every record.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "chem/Database.h"
#include "chem/TableReader.h"

namespace {

// Times three stages over the same two CSV texts: parsing alone, a full reset and install, and
// single reaction lookups on an installed database. The texts are loaded from disk once and
// shared, so file reading stays outside the timed loops. The database is global state, so the
// benchmarks that install into it reset it before and after.
struct ShippedTables {
  std::string cdb, rdb;
  bool ok = false;
  ShippedTables() {
    // If the first read fails, && skips the second and rdb stays empty.
    ok = read(std::string(MIXORA_SOURCE_DIR) + "/CSV/cdb.csv", cdb) &&
         read(std::string(MIXORA_SOURCE_DIR) + "/CSV/rdb.csv", rdb);
  }
  static bool read(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
  }
};

const ShippedTables& tables() {
  // Built on the first call, then reused by later benchmarks.
  static ShippedTables t;
  return t;
}

void BM_ReadTables(benchmark::State& state) {
  const ShippedTables& t = tables();
  if (!t.ok) {
    state.SkipWithError("CSV/cdb.csv or CSV/rdb.csv missing");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(mixora::TableReader::read(t.cdb));
    benchmark::DoNotOptimize(mixora::TableReader::read(t.rdb));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(t.cdb.size() + t.rdb.size()));
}
BENCHMARK(BM_ReadTables);

void BM_InstallTables(benchmark::State& state) {
  const ShippedTables& t = tables();
  if (!t.ok) {
    state.SkipWithError("CSV/cdb.csv or CSV/rdb.csv missing");
    return;
  }
  for (auto _ : state) {
    // Inside the timed loop, so the result includes clearing the previous iteration's records.
    mixora::Database::reset();
    mixora::Database::install(t.cdb, t.rdb);
    benchmark::DoNotOptimize(mixora::Database::ReactionPool().size());
  }
  mixora::Database::reset();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(t.cdb.size() + t.rdb.size()));
}
BENCHMARK(BM_InstallTables);

// The engine's per-frame lookup, for scale next to installation.
void BM_GetMassReaction(benchmark::State& state) {
  const ShippedTables& t = tables();
  if (!t.ok) {
    state.SkipWithError("CSV/cdb.csv or CSV/rdb.csv missing");
    return;
  }
  mixora::Database::reset();
  mixora::Database::install(t.cdb, t.rdb);
  std::vector<std::string> keys;
  for (const auto& kv : mixora::Database::ReactionPool()) keys.push_back(kv.first);
  // Adds a lookup for an extra key and keeps the list non-empty, so the modulo below never divides
  // by zero.
  keys.push_back("Nothing_Here");
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(mixora::Database::GetMassReaction(keys[i]));
    // Cycles through the keys: with 3 keys, i runs 0, 1, 2, 0.
    i = (i + 1) % keys.size();
  }
  mixora::Database::reset();
}
BENCHMARK(BM_GetMassReaction);

}  // namespace
