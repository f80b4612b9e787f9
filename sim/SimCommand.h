#pragma once
// `quince sim SCENARIO.json`: the command-line front of the scenario runner.
#include <iosfwd>
#include <string>

namespace quince::sim {

// Runs the scenario and prints the result; 0 done, 2 a scenario that is malformed or does not fit
// its level, 1 the game could not play it.
// screenshot: empty, or a PNG to write of the scene as the scenario ends.
int RunSim(const std::string& path, const std::string& screenshot, std::ostream& out, std::ostream& err);

}  // namespace quince::sim
