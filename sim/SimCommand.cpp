/*
 * Turns a scenario file into JSON on out, passing through parse, run and print in turn. Each
 * failure on the way writes one message to err and returns before anything reaches out. The
 * runner's own nonzero status is returned unchanged.
 */
#include "sim/SimCommand.h"

#include <memory>
#include <ostream>

#include "platform/engine/Files.h"
#include "platform/sdl/Offscreen.h"
#include "sim/ScenarioRunner.h"

namespace quince::sim {

int RunSim(const std::string& path, const std::string& screenshot, std::ostream& out, std::ostream& err) {
  const auto text = engine::ReadFile(path);
  if (!text) {
    err << "quince sim: cannot read " << path << "\n";
    return 2;
  }
  std::string error;
  const auto scenario = ParseScenario(*text, path, error);
  if (!scenario) {
    err << "quince sim: " << error << "\n";
    return 2;
  }
  std::unique_ptr<sdl::OffscreenRenderer> shot;
  std::string shotError;
  bool shotWritten = false;
  // Made before the run, so a picture that cannot be drawn ends the command before any play.
  if (!screenshot.empty()) {
    shot = std::make_unique<sdl::OffscreenRenderer>(540, 960);
    if (!shot->ok()) {
      err << "quince sim: cannot make an off-screen picture: " << shot->error() << "\n";
      return 1;
    }
  }
  const ScenarioOutcome outcome = RunScenario(*scenario, [&] {
    if (!shot) return;
    shot->Render();
    shotWritten = shot->SavePng(screenshot, shotError);
  });
  if (outcome.status != 0) {
    err << "quince sim: " << outcome.error << "\n";
    return outcome.status;
  }
  // Checked after the outcome, so a failed run reports its own error.
  if (shot && !shotWritten) {
    err << "quince sim: " << screenshot << " was not written: " << shotError << "\n";
    return 1;
  }
  out << outcome.result.dump(2) << "\n";
  return 0;
}

}  // namespace quince::sim
