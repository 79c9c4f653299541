// Checks of the fact tables beside the two main ones: row lengths, keys (a chemical of the
// chemical table, an element, an ion of the ion table), numbers and colours.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "tablecheck/TableCheck.h"

namespace mixora::tablecheck {

// `chemicals` are the CNames of the chemical table.
void checkFacts(const Options& options, const std::set<std::string>& chemicals,
                std::vector<Problem>& out);

}  // namespace mixora::tablecheck
