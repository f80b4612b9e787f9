#pragma once
// `quince sim SCENARIO.json`: the command-line front of the scenario runner.
#include <iosfwd>
#include <string>

namespace quince::sim {

// Runs the scenario and prints the result; 0 done, 2 a scenario that is malformed or does not fit
// its level, 1 the game could not play it, 3 a recording whose replay ended elsewhere than its
// `expect` says (the fields that differ on `err`).
// screenshot: empty, or a PNG to write of the scene as the scenario ends; level 1's lesson overlay
// is left out of it unless `tutorial` (a preview shows the level, not the lesson).
// dataDir: empty (a folder of the run's own, removed afterwards), or the folder to play on and keep.
int RunSim(const std::string& path, const std::string& screenshot, std::ostream& out, std::ostream& err,
           bool tutorial = false, const std::string& dataDir = {});

}  // namespace quince::sim
