// Golden replays: every scenario in docs/scenarios/ runs and gives, field by field, the result
// stored beside it in <name>.expected.json. After a deliberate change of behaviour, rewrite them
// with QUINCE_UPDATE_GOLDEN=1 and read the diff before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/engine/Files.h"
#include "platform/engine/Paths.h"
#include "sim/ScenarioRunner.h"
#include "support/CaseName.h"
#include "support/EngineTest.h"

namespace quince::test {
namespace {

namespace fs = std::filesystem;
using engine::Json;

constexpr std::string_view kExpected = ".expected.json";

fs::path ScenarioDir() { return fs::path(QUINCE_SOURCE_DIR) / "docs" / "scenarios"; }

// The extension of "swap.expected.json" is also ".json", so the whole suffix has to be compared.
// The size is tested first because the subtraction would wrap around for a shorter name.
bool IsExpectedFile(const std::string& name) {
  return name.size() > kExpected.size() && name.compare(name.size() - kExpected.size(), kExpected.size(), kExpected) == 0;
}

std::vector<std::string> ScenarioFiles() {
  std::vector<std::string> files;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception. That matters because this runs while the tests are being registered, outside any
  // test that could report it.
  for (const auto& e : fs::directory_iterator(ScenarioDir(), ec)) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() == ".json" && !IsExpectedFile(name)) files.push_back(name);
  }
  // The order of a directory listing is unspecified; sorting keeps the order of the tests the same
  // on every machine.
  std::sort(files.begin(), files.end());
  return files;
}

// One line per field that differs: "board.pieces[2]: expected "0 1", got "0 2"".
void Diff(const Json& expected, const Json& actual, const std::string& at, std::vector<std::string>& out) {
  if (expected.is_object() && actual.is_object()) {
    // The first pass walks the expected keys and reports missing or differing ones; the second
    // looks only for keys that are new in the actual result. A shared key is thus compared once
    // and never reported twice.
    for (const auto& [key, value] : expected.items()) {
      const std::string here = at.empty() ? key : at + "." + key;
      if (!actual.contains(key))
        out.push_back(here + ": expected " + value.dump() + ", missing");
      else
        Diff(value, actual[key], here, out);
    }
    for (const auto& [key, value] : actual.items())
      if (!expected.contains(key)) out.push_back((at.empty() ? key : at + "." + key) + ": not expected, got " + value.dump());
    return;
  }
  if (expected.is_array() && actual.is_array()) {
    // Running to the longer length covers both directions: with one goal expected and two given,
    // index 0 is compared and index 1 is reported as not expected.
    const std::size_t n = std::max(expected.size(), actual.size());
    for (std::size_t i = 0; i < n; ++i) {
      const std::string here = at + "[" + std::to_string(i) + "]";
      if (i >= actual.size())
        out.push_back(here + ": expected " + expected[i].dump() + ", missing");
      else if (i >= expected.size())
        out.push_back(here + ": not expected, got " + actual[i].dump());
      else
        Diff(expected[i], actual[i], here, out);
    }
    return;
  }
  // Reached for plain values and for two values of different kinds, such as a list against an
  // object, which are printed whole. An empty path means the top level itself differs, hence the
  // word "result".
  if (expected != actual) out.push_back((at.empty() ? "result" : at) + ": expected " + expected.dump() + ", got " + actual.dump());
}

class GoldenReplay : public EngineTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(GoldenReplay, GivesTheStoredResult) {
  const fs::path scenarioPath = ScenarioDir() / GetParam();
  // stem() drops only the last extension, so "swap.json" becomes "swap" and then
  // "swap.expected.json".
  const fs::path expectedPath = ScenarioDir() / (scenarioPath.stem().string() + std::string(kExpected));
  const auto text = engine::ReadFile(scenarioPath);
  ASSERT_TRUE(text) << scenarioPath;
  std::string error;
  const auto scenario = ParseScenario(*text, GetParam(), error);
  ASSERT_TRUE(scenario) << error;
  const ScenarioOutcome out = RunScenario(*scenario);
  ASSERT_EQ(out.status, 0) << out.error;

  // Any value starting with 1 turns rewriting on; unset, empty or "0" compares as usual. The
  // scenario has already run with status 0 by now, so a failed run cannot overwrite a stored
  // result. The skip ends the test here, so a rewrite does not show up as a passed comparison.
  if (const char* update = std::getenv("QUINCE_UPDATE_GOLDEN"); update && *update == '1') {
    std::ofstream(expectedPath) << out.result.dump(2) << "\n";
    GTEST_SKIP() << "wrote " << expectedPath;
  }
  const auto stored = engine::ReadFile(expectedPath);
  ASSERT_TRUE(stored) << expectedPath << " is missing; write it with QUINCE_UPDATE_GOLDEN=1";
  const auto expected = engine::ParseJson(*stored, &error);
  ASSERT_TRUE(expected) << expectedPath << ": " << error;
  std::vector<std::string> differences;
  Diff(*expected, out.result, "", differences);
  std::string report;
  // All differences go into one message, so a single run shows the full extent of a change.
  for (const auto& d : differences) report += "  " + d + "\n";
  EXPECT_TRUE(differences.empty()) << GetParam() << " gives a different result:\n" << report;
}

// Each scenario file becomes its own test, named after the file. A new scenario is picked up
// without touching this code, but it fails until its expected result is stored.
INSTANTIATE_TEST_SUITE_P(Docs, GoldenReplay, ::testing::ValuesIn(ScenarioFiles()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           return CaseName(fs::path(p.param).stem().string());
                         });

// The comparison itself: a changed field, a missing one and a longer list are each named.
TEST(GoldenDiff, NamesEveryDifferingField) {
  const Json expected = Json::parse(R"({"state": "Playing", "goals": [{"done": false}], "board": {"pieces": ["0 1"]}})");
  const Json actual = Json::parse(R"({"state": "Win", "goals": [{"done": false}, {}], "board": {}, "extra": 1})");
  std::vector<std::string> d;
  Diff(expected, actual, "", d);
  // The order is part of the check: differences follow the keys as written in the expected text,
  // state, goals, board, and unexpected keys come last. A Json type that sorted its keys would put
  // board first. goals[0] is equal on both sides and adds no line.
  EXPECT_EQ(d, (std::vector<std::string>{"state: expected \"Playing\", got \"Win\"", "goals[1]: not expected, got {}",
                                         "board.pieces: expected [\"0 1\"], missing", "extra: not expected, got 1"}));
}

}  // namespace
}  // namespace quince::test
