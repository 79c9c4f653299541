// Inputs the lab must survive, one entry point each; the libFuzzer mains and the replay
// test call the same functions. A violated invariant aborts with a message.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace mixora::fuzz {

// A chemical table and a reaction table (split at the first form feed), read and
// installed, then looked up.
int tables(const uint8_t* data, size_t size);
// Messages from a partner (up to 8, one a line) handed to the link of a running lab, with a few
// frames after each.
int partner(const uint8_t* data, size_t size);
// Driver command lines (a few, one a line) against a running lab.
int driver(const uint8_t* data, size_t size);
// A recording (whatever build it names), parsed, then played into a running lab.
int replay(const uint8_t* data, size_t size);
// Whether the replay target plays this input rather than refusing it (and why not).
bool replayable(const uint8_t* data, size_t size, std::string& why);

// Drops the running labs the last two targets keep between inputs.
void shutdown();

}  // namespace mixora::fuzz
