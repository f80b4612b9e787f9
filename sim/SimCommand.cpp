/*
 * Plays one scenario file from the command line and turns each way it can fail into a message on
 * `err` and an exit status. The steps run in order: read, parse, prepare the picture, play, check
 * the picture, print, compare. The picture is drawn from a callback inside RunScenario, and
 * whether it was saved is looked at after the run. The result is printed before the comparison, so
 * a replay that ends with status 3 still gives its full JSON.
 */
#include "sim/SimCommand.h"

#include <memory>
#include <ostream>

#include "platform/engine/Engine.h"
#include "platform/engine/Excerpt.h"
#include "platform/engine/Files.h"
#include "platform/sdl/Offscreen.h"
#include "sim/ScenarioRunner.h"
#include "sim/SessionState.h"
#include "ui/TutorialManager.h"

namespace quince::sim {

int RunSim(const std::string& path, const std::string& screenshot, std::ostream& out, std::ostream& err,
           bool tutorial, const std::string& dataDir) {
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
  // Made before the run, so that a renderer that cannot start is reported without playing the
  // scenario first. The callback below fills in the other two.
  std::unique_ptr<sdl::OffscreenRenderer> shot;
  std::string shotError;
  bool shotWritten = false;
  if (!screenshot.empty()) {
    shot = std::make_unique<sdl::OffscreenRenderer>(540, 960);
    if (!shot->ok()) {
      err << "quince sim: cannot make an off-screen picture: " << shot->error() << "\n";
      return 1;
    }
  }
  const ScenarioOutcome outcome = RunScenario(*scenario, [&] {
    if (!shot) return;
    if (!tutorial)
      if (auto* lesson = engine::FindObjectOfType<TutorialManager>()) lesson->DisableTutorial();
    shot->Render();
    shotWritten = shot->SavePng(screenshot, shotError);
  }, dataDir);
  if (outcome.status != 0) {
    err << "quince sim: " << outcome.error << "\n";
    return outcome.status;
  }
  // The flag also stays false if the callback did not run, so a missing picture cannot pass as
  // success.
  if (shot && !shotWritten) {
    err << "quince sim: " << screenshot << " was not written: " << shotError << "\n";
    return 1;
  }
  out << outcome.result.dump(2) << "\n";
  // A recording says how its window session ended: a replay that ends elsewhere is a finding.
  if (const auto differ = Differences(scenario->expect, outcome.result); !differ.empty()) {
    err << "quince sim: " << path << ": the replay did not end as the recording did:";
    for (const std::string& field : differ)
      err << "\n  " << field << ": " << engine::Excerpt((outcome.result.contains(field) ? outcome.result[field] : engine::Json()).dump(), 300)
          << " (recorded " << engine::Excerpt(scenario->expect[field].dump(), 300) << ")";
    err << "\n";
    return 3;
  }
  return 0;
}

}  // namespace quince::sim
