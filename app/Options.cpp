/*
 * Turns the command line into AppOptions with CLI11 and answers help, version and mistakes itself.
 * ParseOptions declares the options, whose validators run inside app.parse, and afterwards copies
 * over the values that were held in locals. A result of -1 means go on; 0 (help or version shown)
 * and 2 (bad command line) are exit statuses. Unexpected words go through DidYouMean, which
 * compares them with the names KnownNames collects.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "app/Suggest.h"

#include "platform/sdk/GameServer.h"

namespace quince::app {

// Splits at the first x of either case: in "540x960" it is at index 3, so the width is read from
// indexes 0 to 2 and the height from index 4 on. The outputs are written only on success, so a
// caller's defaults survive a bad text.
bool ParseSize(const std::string& text, int& width, int& height) {
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  int w = 0, h = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  auto r1 = std::from_chars(b, b + x, w);
  auto r2 = std::from_chars(b + x + 1, e, h);
  // Each number must fill its whole side: "x960", "540x", "540x960px" and "1x2x3" all fail here.
  if (r1.ec != std::errc() || r1.ptr != b + x || r2.ec != std::errc() || r2.ptr != e) return false;
  // Both limits are accepted themselves. Negative numbers parse as integers and are refused by
  // this line.
  if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
  width = w, height = h;
  return true;
}

namespace {

// Names a mistyped word could have meant: the options of the command it was typed after (or of
// the program), and the sub-commands when none was given.
std::vector<std::string> KnownNames(const CLI::App& app, bool options) {
  std::vector<std::string> names;
  const CLI::App* in = &app;
  // An empty filter makes CLI11 list the declared sub-commands whether typed or not; parsed() then
  // finds the one in use.
  for (const CLI::App* sub : app.get_subcommands({}))
    if (sub->parsed()) in = sub;
  if (!options) {
    if (in == &app)
      for (const CLI::App* sub : app.get_subcommands({})) names.push_back(sub->get_name());
    return names;
  }
  for (const CLI::App* a : {in, &app}) {
    // CLI11 gives long names without their dashes, which are put back to match the word as typed.
    // Short names are not offered.
    for (const CLI::Option* opt : a->get_options())
      for (const std::string& n : opt->get_lnames()) names.push_back("--" + n);
    // Without a sub-command both entries of the list are the program itself; stopping here keeps
    // its options from being added twice.
    if (a == &app) break;
  }
  return names;
}

// "did you mean --level?" for the first word CLI11 did not expect that is near a known name.
std::string DidYouMean(const CLI::App& app, const std::string& message) {
  // The unexpected words follow the first ": " of CLI11's message. A message without it gives no
  // hint.
  const auto colon = message.find(": ");
  if (colon == std::string::npos) return {};
  std::istringstream words(message.substr(colon + 2));
  for (std::string word; words >> word;) {
    const bool option = word.starts_with("-");
    // Only the name is compared: "--levle=5" is cut to "--levle", which would otherwise be too far
    // from "--level".
    if (option) word = word.substr(0, word.find('='));
    // A word equal to a known name is passed over, as suggesting the same word would not help; the
    // search goes on with the next one.
    if (auto near = Nearest(word, KnownNames(app, option)); near && *near != word)
      return "did you mean " + *near + "?";
  }
  return {};
}

// A number from `lo` to `hi`: "nan", "inf" and 1e308 are refused by name, not waved through (a NaN
// passes every comparison) or echoed back as hundreds of digits.
CLI::Validator FiniteRange(double lo, double hi) {
  // %g keeps six significant digits: 86400 is shown in full, but a bound such as 1234567 would
  // appear as 1.23457e+06.
  auto shown = [](double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return std::string(b);
  };
  const std::string range = "a number from " + shown(lo) + " to " + shown(hi);
  return CLI::Validator(
      [lo, hi, range](std::string& text) {
        double v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole text must be a number, so "5s" is refused, and both bounds are allowed.
        // from_chars reads "nan" and "inf" without error, hence the separate finite test. An empty
        // string returned below means the value is accepted.
        if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < lo || v > hi)
          return "expected " + range + ", found \"" + text.substr(0, 24) + (text.size() > 24 ? "…" : "") + "\"";
        return std::string();
      },
      "");  // the help names each range in words
}
}  // namespace

// Options bound straight to a field of o leave its default alone when absent. Those read into
// locals need a step after the parse, to tell "not given" from a real value or to convert text.
int ParseOptions(int argc, char** argv, AppOptions& o, std::ostream& out, std::ostream& err) {
  CLI::App app{"Quince, a match-3 puzzle game.", "quince"};
  app.set_version_flag("--version", std::string("quince ") + QUINCE_VERSION, "Print the version and exit");
  app.add_flag("--headless", o.headless, "Run without a window (fixed 1/60 s frames)");
  // Stands for "not given": the range check admits nothing below 0, so a negative value after the
  // parse can only be this one.
  double seconds = -1;
  app.add_option("--seconds", seconds, "Stop after S game seconds (headless default: 10)")
      ->check(FiniteRange(0, 86400))
      ->type_name("S");
  app.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame to FILE")->type_name("FILE");
  std::uint32_t seed = 0;
  // The option's handle is kept because the value cannot tell a typed "--seed 0" from no seed at
  // all.
  auto* seedOpt = app.add_option("--seed", seed, "Seed of the game's random numbers")->type_name("N");
  app.add_option("--data-dir", o.dataDir, "Folder for the player's data (default: the per-user folder)")
      ->type_name("DIR");
  std::string size;
  app.add_option("--size", size, "Screen size in pixels (default 540x960)")
      ->type_name("WxH")
      ->check([](const std::string& s) {
        // These two are thrown away: the check only judges the text, and the conversion into o
        // comes after the parse.
        int w, h;
        return ParseSize(s, w, h) ? std::string() : std::string("expected WIDTHxHEIGHT, each 16 to 8192");
      });
  app.add_option("--font", o.font, "TrueType font for labels")->type_name("FILE");
  int level = 0;
  auto* levelOpt = app.add_option("--level", level, "Start straight into level N")->check(CLI::Range(1, 999))->type_name("N");
  app.add_flag("--verbose", o.verbose, "Print every log line (by default only errors)");
  app.add_flag("--demo", o.demo, "Open the drawing, text, button and sound check scene instead of the game");
  app.add_flag("--splash", o.splash, "Start on the splash screen instead of the loading bar");
  app.add_flag("--map", o.map, "Start on the level map (no start screen or menu)");
  app.add_option("--server", o.server,
                 "A quince-server for the accounts and the cloud record (default: the local services in the data folder)")
      ->type_name("URL")
      ->check([](const std::string& s) {
        return sdk::GameServer::IsValidUrl(s) ? std::string() : std::string("expected an http:// or https:// address");
      });
  app.add_flag("--offline", o.offline, "Start with the network unreachable: no ad loads");
  app.add_option("--ad-latency", o.adLatency, "Seconds from an ad request to its answer (default 0.5)")
      ->check(FiniteRange(0, 60))
      ->type_name("S");
  app.add_option("--ad-fill", o.adFill, "Chance that an ad request is filled, 0 to 1 (default 1)")
      ->check(FiniteRange(0, 1))
      ->type_name("F");
  app.add_option("--record", o.record, "Write the window session (from --level N, --map or the start screen) to FILE as a scenario `quince sim FILE` replays (docs/sim.md)")
      ->type_name("FILE.json");
  auto* sim = app.add_subcommand("sim", "Run a scenario headless and print the result as JSON (docs/sim.md)");
  sim->add_option("scenario", o.simScenario, "The scenario file")->required()->type_name("SCENARIO.json");
  sim->add_option("--screenshot", o.simScreenshot, "Write a PNG of the board as the scenario ends")->type_name("FILE");
  sim->add_flag("--tutorial", o.simTutorial, "Keep level 1's lesson overlay in the --screenshot picture");
  auto* edit = app.add_subcommand("edit", "Edit level N (saved into Resources/) or FILE.txt (goals in FILE.goals.json) in the window (docs/editor.md)");
  edit->fallthrough();  // `quince edit 5 --data-dir d`: the program's options after the level too
  edit->add_option("level", o.editTarget, "The level's number or its level text")->required()->type_name("N|FILE.txt");
  auto* gallery = app.add_subcommand("gallery", "Write a PNG of every screen into DIR, listed in DIR/index.md (the screens, and adding one: docs/gallery.md)");
  gallery->add_option("dir", o.galleryDir, "The folder for the pictures")->required()->type_name("DIR");
  // The comma splits one argument into several names, so "a,b" asks for two screens.
  gallery->add_option("--only", o.galleryOnly, "Only these screens (names as in the index)")
      ->delimiter(',')
      ->type_name("NAME,...");
  // Shares its text with the program's own --size, so a size given after "gallery" reaches o.width
  // and o.height by the same step below.
  gallery->add_option("--size", size, "Picture size in pixels (default 540x960)")
      ->type_name("WxH")
      ->check([](const std::string& s) {
        int w, h;
        return ParseSize(s, w, h) ? std::string() : std::string("expected WIDTHxHEIGHT, each 16 to 8192");
      });
  std::string botLevels;
  // The levels stay raw text during the parse; FinishBotOptions reads them afterwards.
  CLI::App* botCommand = bot::AddBotCommand(app, o.botOptions, botLevels);
  try {
    // The outcomes arrive as exceptions, and the other three types derive from ParseError. Its
    // handler must stay last, or help and version would be reported as errors.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << "\n";
    return 0;
  } catch (const CLI::ExtrasError& e) {
    const std::string hint = DidYouMean(app, e.what());
    err << "quince: " << e.what() << (hint.empty() ? "" : "; " + hint) << "\n\n" << app.help();
    return 2;
  } catch (const CLI::ParseError& e) {
    err << "quince: " << e.what() << "\n\n" << app.help();
    return 2;
  }
  if (seconds >= 0) o.seconds = seconds;
  if (*seedOpt) o.seed = seed;
  if (*levelOpt) o.level = level;
  o.sim = sim->parsed();
  o.gallery = gallery->parsed();
  o.edit = edit->parsed();
  o.bot = botCommand->parsed();
  // Only a parsed bot command is finished here. A failure prints the reason with that command's
  // own help, not the program's.
  if (std::string why; o.bot && !bot::FinishBotOptions(*botCommand, botLevels, o.botOptions, why)) {
    err << "quince bot: " << why << "\n\n" << botCommand->help();
    return 2;
  }
  // The result needs no test, since the option's check has already accepted this text. With no
  // size given, the width and height in o stay as they were.
  if (!size.empty()) ParseSize(size, o.width, o.height);
  return -1;
}

}  // namespace quince::app
