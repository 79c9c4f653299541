// Whether a chemical or reaction table given by the user can stand in for a shipped one:
// the lab starts from what it reads, so a table that would leave it without water or air,
// or that is not a table at all, is refused with a reason the user can act on.
#pragma once
#include <cstddef>
#include <string>

namespace mixora {

class TableGate {
 public:
  // Larger tables are refused unread: reading one takes longer than anyone waits.
  static constexpr std::size_t kMaxBytes = 2 * 1024 * 1024;
  enum class Kind { Chemicals, Reactions };

  // The table's kind from its path relative to the content folder, or false for any
  // other file.
  static bool kindOf(const std::string& path, Kind& kind);
  // Why this text cannot be used as that table, or "" when it can.
  static std::string refusal(Kind kind, const std::string& text);
};

}  // namespace mixora
