// Scenarios: the format's checks and a run's result.
#include <gtest/gtest.h>

#include "platform/engine/Camera.h"
#include "platform/engine/Files.h"
#include "platform/engine/Paths.h"
#include "sim/ScenarioRunner.h"
#include "support/CaseName.h"
#include "support/EngineTest.h"

namespace quince::test {
namespace {

// JSON members without the enclosing braces, so that With can add more of them. The level has 4
// columns, 3 rows, ten moves and a goal of four of color 2. The \n stand in a raw string, so it is
// the JSON parser that turns them into line breaks.
const char* kLevel = R"("levelText": "MODE 0\nSIZE 4/3\nLIMIT 0/10\nCOLOR LIMIT 5\nSTARS 100/200/300\n11 21 11 11\n11 11 00 13\n11 11 11 11\n",
  "goals": [{"type": "COLLECT", "color": 2, "targetCount": 4}])";

// Puts kLevel and `rest` into one object. `rest` is bare members with no comma in front: the comma
// is added here, and left out for an empty `rest`, where it would make the text invalid JSON.
std::string With(const std::string& rest) { return std::string("{") + kLevel + (rest.empty() ? "" : ", " + rest) + "}"; }

// The message also names the test case, through the suite's name function, and GoogleTest refuses
// two cases of one name. A new case therefore needs a message text that no other case uses.
struct BadCase {
  const char* text;
  const char* message;  // part of the error
};

class ScenarioFormatTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(ScenarioFormatTest, RefusesWithAClearMessage) {
  std::string error;
  EXPECT_FALSE(ParseScenario(GetParam().text, "s.json", error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
  // rfind with position 0 can match at the very start only, so this holds if the message begins
  // with the file name.
  EXPECT_EQ(error.rfind("s.json: ", 0), 0u) << error;
}

// The cases run from the text itself (not JSON, not an object) through unknown, missing and
// out-of-range fields to fields that don't go together, such as a level number in a menu start. A
// misspelled action key like "dragg" is reported as no action, with its index, and a key given
// twice is refused rather than one value winning.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioFormatTest,
    ::testing::Values(
        BadCase{"{\"level\": 1,", "not JSON"},
        BadCase{"[1]", "must be a JSON object"},
        BadCase{R"({"level": 1, "acions": []})", "unknown field \"acions\""},
        BadCase{R"({"seed": 1})", "give either \"level\""},
        BadCase{R"({"level": 0})", "level is 0, outside 1..999"},
        BadCase{R"({"level": "3"})", "level must be a whole number"},
        BadCase{R"({"levelText": "MODE 0"})", "\"goals\""},
        BadCase{R"({"level": 1, "seed": -4})", "seed must be"},
        BadCase{R"({"level": 1, "player": {"gem": 3}})", "unknown field \"gem\""},
        BadCase{R"({"level": 1, "player": {"boosts": {"Bombs": 1}}})", "must be a boost name"},
        BadCase{R"({"level": 1, "actions": [{"dragg": [1, 1, "left"]}]})", "actions[0]: no action"},
        BadCase{R"({"level": 1, "actions": [{"drag": [1, 1, "sideways"]}]})", "direction must be left, right, up or down"},
        BadCase{R"({"level": 1, "actions": [{"drag": [1, 1]}]})", "must be [col, row, direction]"},
        BadCase{R"({"level": 1, "actions": [{"tap": [1, 1], "wait": 2}]})", "one action per object"},
        BadCase{R"({"level": 1, "actions": [{"key": "Q"}]})", "must be one of Space, W, L, F2, F3, Escape, U"},
        BadCase{R"({"level": 1, "actions": [{"wait": -1}]})", "game seconds"},
        BadCase{R"({"level": 1, "actions": [{"wait": 1}, {"choose": ["Stripes"]}]})", "chosen before the level is played"},
        BadCase{R"({"level": 1, "actions": [{"offer": "maybe"}]})", "\"continue\", \"decline\" or \"video\""},
        BadCase{R"({"level": 1, "ads": {"fill": 2}})", "ads.fill must be a number from 0 to 1"},
        BadCase{R"({"level": 1, "ads": {"netwrk": false}})", "unknown field \"netwrk\""},
        BadCase{R"({"level": 1, "actions": [{"ad": "skip"}]})", "\"watch\" or \"close\""},
        BadCase{R"({"level": 1, "actions": [{"network": "off"}]})", "must be true or false"},
        BadCase{R"({"level": 1, "start": "lobby"})", "start must be \"popup\""},
        BadCase{R"({"level": 1, "start": "menu"})", "\"level\" belongs to a level"},
        BadCase{R"({"start": "menu", "actions": [{"drag": [1, 1, "left"]}]})", "in the menu only type, press"},
        BadCase{R"({"start": "menu", "actions": [{"type": ["password", "x"]}]})", "field must be one of loginEmail"},
        BadCase{R"({"level": 1, "actions": [{"type": ["loginEmail", "a@b.c"]}]})", "the account screen is in the menu"},
        BadCase{R"({"start": "launch", "level": 2})", "\"level\" does not fit a launch"},
        BadCase{R"({"start": "map", "clock": "noon"})", "clock must be a local date-time"},
        BadCase{R"({"start": "map", "prefs": {"UnlockLevel": 2.5}})", "prefs.UnlockLevel must be a whole number or a text"},
        BadCase{R"({"start": "map", "record": {"ULives": "3"}})", "unknown record field \"ULives\""},
        BadCase{R"({"start": "map", "record": {"ULifes": 3}})", "record: "},
        BadCase{R"({"start": "map", "actions": [{"tapNode": 0}]})", "tapNode is 0, outside 1..999"},
        BadCase{R"({"start": "map", "actions": [{"app": "sleep"}]})", "\"pause\", \"resume\" or \"quit\""},
        BadCase{R"({"start": "map", "actions": [{"restart": true}]})", "restart must be a whole number"},
        BadCase{R"({"level": 1, "actions": [{"press": 3}]})", "must be a button's object path"},
        BadCase{R"({"level": 1, "seed": 1, "player": {"gems": 3, "gems": 9}})", "\"player.gems\" is given twice"}),
    [](const ::testing::TestParamInfo<BadCase>& p) { return CaseName(p.param.message); });

class ScenarioRunTest : public EngineTest {};

// The interstitial that Play brings holds game time while the pre-play banner (real time) goes on:
// the board is fitted to the view all the same, as it is without ads.
TEST_F(ScenarioRunTest, TheBoardIsFittedAlsoWhenPlaysInterstitialHeldGameTime) {
  // Plays level 1 from the map and gives the camera's size once the board has settled. `ads` is
  // spliced in before "actions", so it has to be empty or end with a comma. The size is read in
  // the callback handed to RunScenario; it would stay 0 if that never ran.
  auto cameraSize = [](const std::string& ads) {
    std::string error;
    auto s = ParseScenario(R"({"start": "map", )" + ads + R"("actions": [{"tapNode": 1},
        {"press": "CanvasGlobal/MenuPlay/Image/Play"}, {"settle": true}]})",
                           "s.json", error);
    EXPECT_TRUE(s) << error;
    float size = 0;
    const ScenarioOutcome out = RunScenario(*s, [&] { size = engine::Camera::main()->orthographicSize; });
    EXPECT_EQ(out.status, 0) << out.error;
    return size;
  };
  const float withoutAds = cameraSize("");
  // Two runs that both missed the fit would agree with each other, so the size without ads must
  // first be shown to differ from the unfitted 7.
  EXPECT_NE(withoutAds, 7.0f) << "fitted, not the screen-shape zoom";
  EXPECT_FLOAT_EQ(cameraSize(R"("ads": {"latency": 0.2}, )"), withoutAds);
}

TEST_F(ScenarioRunTest, LaysTheBoardAndReportsSessionBoardAndPlayer) {
  std::string error;
  // "board" lays the pieces, one string for each row, with tokens parted by spaces. The dot in the
  // second row falls on the cell written 00 in kLevel, which holds no piece.
  auto s = ParseScenario(With(R"("seed": 3, "player": {"lives": 3, "gems": 40, "boosts": {"Bomb": 2}},
                                  "board": ["0 1h 2v 3p", "B I1 . 4", "2 2 0 2"],
                                  "actions": [{"boost": "ExtraMoves"}, {"wait": 1.5}])"),
                         "s.json", error);
  ASSERT_TRUE(s) << error;
  const ScenarioOutcome out = RunScenario(*s);
  ASSERT_EQ(out.status, 0) << out.error;
  const engine::Json& r = out.result;
  EXPECT_EQ(r["state"], "Playing");
  EXPECT_EQ(r["limitKind"], "MOVES");
  EXPECT_EQ(r["limit"], 10) << "no ExtraMoves stock: the shop opens instead";
  EXPECT_EQ(r["moves"], 0);
  EXPECT_EQ(r["jellyLeft"], 1);
  EXPECT_EQ(r["goals"][0], (engine::Json{{"type", "COLLECT"}, {"color", 2}, {"target", 4}, {"collected", 0}, {"done", false}}));
  // Cells come from the level text, pieces from "board". Each pair of digits returns as two
  // numbers: 11 as 1/0, 21 as 2/1, 13 as 3/1 and 00 as 0/0.
  EXPECT_EQ(r["board"]["cells"][0], "1/0 2/1 1/0 1/0");
  EXPECT_EQ(r["board"]["cells"][1], "1/0 1/0 0/0 3/1");
  EXPECT_EQ(r["board"]["pieces"][0], "0 1h 2v 3p");
  const std::string row1 = r["board"]["pieces"][1];
  EXPECT_EQ(row1.substr(0, 7), "B I1 . ");
  EXPECT_EQ(r["board"]["pieces"][2], "2 2 0 2");
  EXPECT_EQ(r["player"]["lives"], 2) << "starting the level spent one";
  EXPECT_EQ(r["player"]["gems"], 40);
  EXPECT_EQ(r["player"]["boosts"]["Bomb"], 2);
  EXPECT_TRUE(r["log"].is_array());
}

// These scenarios are valid in form and pass the parser. They fail in the run, where there is a
// level to compare them with, and a failure of that kind gives status 2.
TEST_F(ScenarioRunTest, AScenarioThatDoesNotFitItsLevelNamesTheAction) {
  std::string error;
  // Positions are column first: [2, 1] is the 00 cell of the second row, where no piece lies. The
  // wait in front moves the tap to index 1, so the message must name the right action and not just
  // the first.
  auto s = ParseScenario(With(R"("actions": [{"wait": 0.1}, {"tap": [2, 1]}])"), "s.json", error);
  ASSERT_TRUE(s) << error;
  ScenarioOutcome out = RunScenario(*s);
  EXPECT_EQ(out.status, 2);
  EXPECT_NE(out.error.find("actions[1]: no piece at column 2, row 1"), std::string::npos) << out.error;

  s = ParseScenario(With(R"("board": ["0 1 2 3", "0 1 . 3"])"), "s.json", error);
  out = RunScenario(*s);
  EXPECT_EQ(out.status, 2);
  EXPECT_NE(out.error.find("board has 2 rows, the level 3"), std::string::npos) << out.error;

  // Three rows of four tokens fit the level's size, so the 9 is the only thing wrong here.
  s = ParseScenario(With(R"("board": ["0 1 2 3", "0 1 . 9", "0 0 0 0"])"), "s.json", error);
  out = RunScenario(*s);
  EXPECT_EQ(out.status, 2);
  EXPECT_NE(out.error.find("unknown token \"9\""), std::string::npos) << out.error;

  s = ParseScenario(With(R"("actions": [{"ad": "watch"}])"), "s.json", error);
  out = RunScenario(*s);
  EXPECT_EQ(out.status, 2);
  EXPECT_NE(out.error.find("actions[0]: the scenario has no \"ads\""), std::string::npos) << out.error;

  // 998 lies inside the 1..999 that the parser allows, so the refusal has to come from the run,
  // and it must name the number.
  s = ParseScenario(R"({"level": 998})", "s.json", error);
  out = RunScenario(*s);
  EXPECT_EQ(out.status, 2);
  EXPECT_NE(out.error.find("998"), std::string::npos) << out.error;
}

// Only the parsed actions are looked at; the scenario is not run. An explicit false has to arrive
// on both kinds of move, and "settle" as the only key has to become an action.
TEST_F(ScenarioRunTest, DragAndTapTakeASettleOptionAndSettleIsAnActionOfItsOwn) {
  std::string error;
  auto s = ParseScenario(R"({"level": 1, "actions": [{"drag": [2, 0, "right"], "settle": false}, {"settle": true},
                                                      {"tap": [0, 0], "settle": false}]})",
                         "s.json", error);
  ASSERT_TRUE(s) << error;
  ASSERT_EQ(s->actions.size(), 3u);
  EXPECT_FALSE(s->actions[0].settle);
  EXPECT_EQ(s->actions[1].kind, ScenarioAction::Kind::Settle);
  EXPECT_FALSE(s->actions[2].settle);
  // Beside a wait, "settle" is neither an option nor a second action, so the parser refuses the
  // pair.
  EXPECT_FALSE(ParseScenario(R"({"level": 1, "actions": [{"wait": 1, "settle": true}]})", "s.json", error));
}

// A scenario on the map: the player's starting data, a restart that keeps the saved progress, and
// the result's record, preferences, map and refill label.
TEST_F(ScenarioRunTest, StartsOnTheMapFromGivenDataAndRestartsOnTheSameFolder) {
  std::string error;
  // UnlockLevel is given as a number, while the record's values are texts even where they hold
  // numbers. "restart" takes the seconds spent away, so the values checked below are those found
  // after coming back.
  auto s = ParseScenario(R"({"start": "map", "saving": true, "clock": "2026-03-02 08:00:00",
                             "prefs": {"UnlockLevel": 4}, "record": {"ULauched": "1", "ULifes": "2", "UGems": "7"},
                             "actions": [{"dragMap": 400}, {"restart": 1000}, {"wait": 1}]})",
                         "s.json", error);
  ASSERT_TRUE(s) << error;
  const auto out = RunScenario(*s);
  ASSERT_EQ(out.status, 0) << out.error;
  const engine::Json& r = out.result;
  EXPECT_EQ(r["state"], "Map");
  EXPECT_EQ(r["player"]["gems"], 7);
  EXPECT_EQ(r["player"]["lives"], 3) << "1000 s away bring one life";
  EXPECT_EQ(r["record"]["ULifes"], "3");
  // This is the clock the scenario began with, so the exit was dated before the 1000 seconds were
  // added.
  EXPECT_EQ(r["record"]["UDateOfExit"], "2026-03-02 08:00:00");
  EXPECT_EQ(r["prefs"]["UnlockLevel"], 4);
  EXPECT_EQ(r["map"]["open"], engine::Json::array({1, 2, 3, 4}));
  EXPECT_EQ(r["map"]["avatar"], 4);
  EXPECT_EQ(r["map"]["stars"].get<std::string>().substr(0, 8), "0 0 0 0 ") << "opened, but no stars earned";
  EXPECT_EQ(r["refillLabel"].get<std::string>().substr(0, 3), "15:");
  // Moves of the clock that each are in range but together pass the dates the clock holds stop the
  // scenario with that reason, and restart does the same.
  for (const char* verb : {"clock", "restart"}) {
    std::string actions;
    // One step is 315360000 s, or 3650 days, and passes the parser. Seventeen of them come to
    // about 170 years and eighteen to about 180, so from the start date used when no "clock" is
    // given it is the eighteenth, index 17, that crosses the end of 2200. The run stops there,
    // with six steps left over.
    for (int i = 0; i < 24; ++i) actions += std::string(i ? ", " : "") + "{\"" + verb + "\": 315360000}";
    s = ParseScenario(R"({"start": "map", "actions": [)" + actions + "]}", "s.json", error);
    ASSERT_TRUE(s) << error;
    const auto far = RunScenario(*s);
    EXPECT_EQ(far.status, 2) << verb;
    EXPECT_NE(far.error.find("actions[17]: the wall clock would be moved past the end of 2200"), std::string::npos)
        << far.error;
  }
  // Tapping a node that is not there, or playing before any popup is open, is refused.
  s = ParseScenario(R"({"start": "map", "actions": [{"tapNode": 500}]})", "s.json", error);
  EXPECT_NE(RunScenario(*s).error.find("actions[0]: the map has no level 500"), std::string::npos);
  s = ParseScenario(R"({"start": "map", "actions": [{"drag": [0, 0, "left"]}]})", "s.json", error);
  EXPECT_NE(RunScenario(*s).error.find("no level popup is open"), std::string::npos);
}

TEST_F(ScenarioRunTest, PressGoesThroughThePointerAndTheResultListsPopupsAndLabels) {
  std::string error;
  // In a level: the pause button opens the pause popup.
  auto s = ParseScenario(With(R"("actions": [{"wait": 0.1}, {"press": "Level/Canvas/Pause"}])"), "s.json", error);
  ASSERT_TRUE(s) << error;
  ScenarioOutcome out = RunScenario(*s);
  ASSERT_EQ(out.status, 0) << out.error;
  EXPECT_EQ(out.result["state"], "Pause");
  EXPECT_EQ(out.result["popups"], (engine::Json{"MenuPause"}));
  EXPECT_EQ(out.result["labels"]["CanvasGlobal/MenuPause/Image/Title/Text"], "Paused");
  EXPECT_EQ(out.result["labels"]["Level/Canvas/Panel/LimitBox/Limit"], "10");

  // On the level popup: a boost without stock opens the boost shop over it, which then covers Play.
  s = ParseScenario(With(R"("actions": [{"press": "CanvasGlobal/MenuPlay/Image/Boost1"}, {"wait": 1}])"), "s.json", error);
  out = RunScenario(*s);
  EXPECT_EQ(out.status, 2);
  // The scenario has no press of Play; the runner makes that one itself to get into the level. The
  // expected text stops after BoostShop with no closing quote, so whichever object inside the shop
  // lies over Play will match.
  EXPECT_NE(out.error.find("cannot press Play: \"CanvasGlobal/MenuPlay/Image/Play\" is covered by \"CanvasGlobal/BoostShop"),
            std::string::npos)
      << out.error;
  // The result is filled in after a failed run too. The extra parentheses keep the comma inside
  // the braces from splitting the macro's arguments.
  EXPECT_EQ(out.result["popups"], (engine::Json{"MenuPlay", "BoostShop"}));

  // Three reasons to refuse a path: the button sits in a shop that is closed, the object is
  // missing, or it is there but takes no press. The path goes into the scenario and into the
  // expected message alike, so the error has to repeat it unchanged.
  for (const auto& [path, message] : std::vector<std::pair<std::string, std::string>>{
           {"CanvasGlobal/GemsShop/Image/Pack1/Buy", "is hidden"},
           {"CanvasGlobal/MenuPlay/Image/Nothing", "does not exist"},
           {"CanvasGlobal/MenuPlay/Image/BoostsCaption", "is not a button"}}) {
    s = ParseScenario(With(R"("actions": [{"press": ")" + path + R"("}])"), "s.json", error);
    out = RunScenario(*s);
    EXPECT_EQ(out.status, 2) << path;
    EXPECT_NE(out.error.find("actions[0]: cannot press \"" + path + "\" " + message), std::string::npos) << out.error;
  }
}

// Both runs use the one parsed scenario in one process, so this also fails if the first run leaves
// anything behind that changes the second board.
TEST_F(ScenarioRunTest, SameSeedSameResult) {
  std::string error;
  auto s = ParseScenario(R"({"level": 2, "seed": 11, "actions": [{"wait": 1}]})", "s.json", error);
  ASSERT_TRUE(s) << error;
  const auto a = RunScenario(*s), b = RunScenario(*s);
  ASSERT_EQ(a.status, 0) << a.error;
  EXPECT_EQ(a.result["board"], b.result["board"]);
}

}  // namespace
}  // namespace quince::test

namespace quince::test {
namespace {

struct Example {
  const char* file;
  const char* state;
};

// EngineTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second testing::Test base.
class DocumentedScenarioTest : public EngineTest, public ::testing::WithParamInterface<Example> {};

// The examples in docs/sim.md run and end where the documentation says.
TEST_P(DocumentedScenarioTest, RunsAsDocumented) {
  const auto path = std::filesystem::path(QUINCE_SOURCE_DIR) / "docs" / "scenarios" / GetParam().file;
  const auto text = engine::ReadFile(path);
  ASSERT_TRUE(text) << path;
  std::string error;
  auto s = ParseScenario(*text, GetParam().file, error);
  ASSERT_TRUE(s) << error;
  const ScenarioOutcome out = RunScenario(*s);
  ASSERT_EQ(out.status, 0) << out.error;
  EXPECT_EQ(out.result["state"], GetParam().state);
}

// "Win" and "GameOver" are proper ends as well: the run still has to return status 0, and the
// state tells how the level went.
INSTANTIATE_TEST_SUITE_P(Docs, DocumentedScenarioTest,
                         ::testing::Values(Example{"first-move.json", "Playing"}, Example{"jelly.json", "Win"},
                                           Example{"bomb-boost.json", "Playing"},
                                           Example{"before-level-boosts.json", "Playing"},
                                           Example{"out-of-moves.json", "GameOver"},
                                           Example{"quick-win.json", "Win"},
                                           Example{"lives-refill.json", "Map"},
                                           Example{"map-to-level.json", "Playing"}),
                         [](const ::testing::TestParamInfo<Example>& p) {
                           // The extension goes first, so first-move.json is passed on as
                           // first-move. GoogleTest allows only letters, digits and underscores in
                           // these names, which is why the rest goes through CaseName.
                           const std::string_view file = p.param.file;
                           return CaseName(file.substr(0, file.rfind('.')));
                         });

}  // namespace
}  // namespace quince::test

namespace quince::test {
namespace {

// All three cases are valid in form; whether the object, the field or the chooser is on screen
// shows only when the action runs.
TEST_F(ScenarioRunTest, AMenuScenarioNamesTheActionThatDoesNotFitTheScreen) {
  struct Case {
    const char* actions;
    const char* message;
  } cases[] = {
      {R"([{"press": "Canvas/Buttons/Nowhere"}])", "actions[0]: cannot press \"Canvas/Buttons/Nowhere\" does not exist"},
      {R"([{"type": ["signupEmail", "a@b.co"]}])", "actions[0]: the field signupEmail is not on screen"},
      {R"([{"chooser": "1001"}])", "actions[0]: no sign-in chooser is open"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto s = ParseScenario(std::string(R"({"start": "menu", "actions": )") + c.actions + "}", "m.json", error);
    ASSERT_TRUE(s) << error;
    const ScenarioOutcome out = RunScenario(*s);
    EXPECT_EQ(out.status, 2) << c.actions;
    EXPECT_NE(out.error.find(c.message), std::string::npos) << out.error;
    EXPECT_EQ(out.result["account"]["signedIn"], false);
  }
}

}  // namespace
}  // namespace quince::test

namespace quince::test {
namespace {

// In a launch an action waits for its screen, then says what is missing.
TEST_F(ScenarioRunTest, ALaunchActionBeforeTheMapNamesWhatIsMissing) {
  // A launch goes from the start scene to the menu by itself, but the map comes only after Play.
  // So the tap and the press get as far as the menu before they fail, while the drag is refused
  // with the start scene still up.
  struct Case {
    const char* actions;
    const char* message;
    const char* scene;  // where the run stopped
  } cases[] = {
      {R"([{"tapNode": 1}])", "actions[0]: the map is not shown", "menu"},
      {R"([{"drag": [1, 1, "left"]}])", "the map is not open yet", "start"},
      {R"([{"press": "Canvas/PlayHolder/Nowhere"}])", "\"Canvas/PlayHolder/Nowhere\" does not exist", "menu"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto s = ParseScenario(std::string(R"({"start": "launch", "actions": )") + c.actions + "}", "l.json", error);
    ASSERT_TRUE(s) << error;
    const ScenarioOutcome out = RunScenario(*s);
    EXPECT_EQ(out.status, 2) << c.actions;
    EXPECT_NE(out.error.find(c.message), std::string::npos) << out.error;
    // The scene tells a failure in the menu from one that came earlier, which the message alone
    // would not show.
    EXPECT_EQ(out.result["scene"], c.scene) << c.actions;
  }
}

}  // namespace
}  // namespace quince::test
