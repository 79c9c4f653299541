#include "app/LabCommands.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

#include "app/main.h"
#include "chem/Database.h"
#include "link/WSocket.h"
#include "liquid/Liquid.h"
#include "matter/Gas.h"
#include "matter/LumpRegistry.h"
#include "chem/Chem.h"
#include "chem/Ledger.h"
#include "matter/Mass.h"
#include "ui/Setting.h"
#include "ui/VideoShow.h"

namespace mixora {

namespace {

const char* const kLabCommands[] = {"pour", "lump", "gas", "open", "help", "locate", "receive"};

std::string commandOf(const std::string& line) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  return cmd;
}

const Chem& chemical(std::istringstream& in, const std::string& line) {
  std::string name;
  if (!(in >> name)) throw std::runtime_error("missing chemical in: " + line);
  const Chem* c = Database::GetChem(name);
  if (!c) throw std::runtime_error("unknown chemical '" + name + "' in: " + line);
  return *c;
}

// A figure as a message shows it: four significant digits.
std::string shortNumber(double v) {
  std::ostringstream o;
  o.precision(4);
  o << v;
  return o.str();
}

// An optional last number (a temperature).
double optional(std::istringstream& in, const std::string& line, double fallback) {
  std::string rest;
  if (!(in >> rest)) return fallback;
  std::istringstream t(rest);
  return commandNumber(t, line);
}

}  // namespace

double commandNumber(std::istringstream& in, const std::string& line) {
  std::string tok;
  if (!(in >> tok)) throw std::runtime_error("missing number in: " + line);
  char* end = nullptr;
  double v = std::strtod(tok.c_str(), &end);
  if (end == tok.c_str() || end != tok.c_str() + tok.size() || !std::isfinite(v))
    throw std::runtime_error("not a number '" + tok + "' in: " + line);
  return v;
}

void commandEnds(std::istringstream& in, const std::string& line) {
  std::string extra;
  if (in >> extra) throw std::runtime_error("unexpected '" + extra + "' in: " + line);
}

bool isLabCommand(const std::string& line) {
  std::string cmd = commandOf(line);
  for (const char* c : kLabCommands)
    if (cmd == c) return true;
  return false;
}

void runLabCommand(const std::string& raw) {
  std::string line = raw;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  main* root = main::instance;
  if (!root) throw std::runtime_error("no lab in: " + line);
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  if (cmd == "pour") {
    const Chem& c = chemical(in, line);
    double ml = commandNumber(in, line);
    double temp = optional(in, line, 25);
    commandEnds(in, line);
    if (!root->lab.MainLiquid) throw std::runtime_error("no liquid in: " + line);
    // A solid poured would become a liquid of it: solids come as lumps. The shelf's
    // solutions (liquids of the table) pour with their water whatever their solute.
    if (c.Type == "Solid" || (c.Type != "Liquid" && c.getState(temp) == 1))
      throw std::runtime_error("'" + c.CName + "' is solid at " + shortNumber(temp) + " °C; use lump for it in: " + line);
    root->lab.MainLiquid->addArriving(ml, &c, temp);
  } else if (cmd == "lump") {
    const Chem& c = chemical(in, line);
    double grams = commandNumber(in, line), x = commandNumber(in, line), y = commandNumber(in, line);
    double temp = optional(in, line, 0);  // 0: room temperature
    commandEnds(in, line);
    if (!(grams > 0)) throw std::runtime_error("a lump needs a positive amount in: " + line);
    // The registry's amount gives a body weighing kBodyShare of it; a lump at or below
    // the least a lump may weigh would vanish at its first step.
    const double least = LumpRegistry::leastLump();
    if (!(grams > least))
      throw std::runtime_error("a lump weighs more than " + shortNumber(least) + " g here in: " + line);
    auto& lab = root->lab;
    if (auto lump = lab.lumps->produceMass(&c, x, y, grams / LumpRegistry::kBodyShare, temp); lump && lab.ledger)
      lab.ledger->arrive(&c, lump->getMass());
  } else if (cmd == "gas") {
    const Chem& c = chemical(in, line);
    commandEnds(in, line);
    if (!root->lab.MainGas) throw std::runtime_error("no gas layer in: " + line);
    root->lab.MainGas->addArriving(&c, 10);
  } else if (cmd == "open") {
    std::string tool;
    if (!(in >> tool)) throw std::runtime_error("missing tool in: " + line);
    commandEnds(in, line);
    // The settings page's button of that tool, as a press on it would.
    static const std::map<std::string, std::string> buttons = {
        {"burner", "btnBurner"}, {"cooler", "btnCondensor"}, {"lid", "btnLid"},
        {"filter", "btnFilter"}, {"separator", "btnSeparator"}, {"blender", "btnBlender"}};
    auto it = buttons.find(tool);
    if (it == buttons.end()) throw std::runtime_error("unknown tool '" + tool + "' in: " + line);
    if (!root->MainSetting) throw std::runtime_error("no settings page in: " + line);
    root->MainSetting->press(it->second);
  } else if (cmd == "help") {
    std::string page;
    if (!(in >> page)) throw std::runtime_error("missing page in: " + line);
    commandEnds(in, line);
    if (!root->MainSetting || !root->MainVideo) throw std::runtime_error("no help pages in: " + line);
    if (!root->MainVideo->pages.count(page))
      throw std::runtime_error("unknown help page '" + page + "' in: " + line);
    // As the user would: open the settings page, then press the page's button (for
    // a tool that a press brings out, its help mark).
    if (!root->MainSetting->isOpen) root->MainSetting->Open(true);
    root->MainSetting->press("help" + page);
  } else if (cmd == "locate") {
    commandEnds(in, line);
    if (!root->MainVideo || !root->MainVideo->isOpen) throw std::runtime_error("no help page shown in: " + line);
    if (!root->MainVideo->locate()) throw std::runtime_error("the page shown has no action button in: " + line);
  } else if (cmd == "receive") {
    // The rest of the line after one space, as the relay would deliver it.
    const size_t at = line.find(cmd) + cmd.size();
    if (at >= line.size()) throw std::runtime_error("missing text in: " + line);
    WSocket::received(line.substr(at + 1));
  } else {
    throw std::runtime_error("not a lab command: " + line);
  }
}

}  // namespace mixora
