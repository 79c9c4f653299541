// The driver's commands that act on the lab itself (pour, lump, gas, open, help,
// locate, receive). Every backend runs them the same way, so a recording that holds
// them plays back in the headless driver, on the desktop and in the browser alike.
#pragma once
#include <sstream>
#include <string>

namespace mixora {

// True for a line whose command is one of them.
bool isLabCommand(const std::string& line);
// Runs one on the running lab; a bad line throws std::runtime_error with a clear message.
void runLabCommand(const std::string& line);

// The driver's line reading, shared by every command: the next word as a finite number,
// and nothing left after the last argument (each throws naming the line).
double commandNumber(std::istringstream& in, const std::string& line);
void commandEnds(std::istringstream& in, const std::string& line);

}  // namespace mixora
