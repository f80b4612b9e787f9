#pragma once
// The bot's win rate of the level being edited, measured in the background: `quince bot
// --level-file` runs as a child process (its playthroughs on worker processes of its own), and
// the frame loop only looks at its pipe, never waits on it. One measurement at a time: a change
// made while one runs is measured as soon as it ends.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace editor {

struct WinRateReading {
  enum class State { None, Measuring, Done, Failed };
  State state = State::None;
  double winRate = 0;    // 0 .. 1, of the last measurement done
  double meanMoves = 0;
  int runs = 0;
  bool stale = false;    // the level changed since (a new measurement is waiting or running)
  std::string error;
};

class WinRate {
 public:
  // program: the quince executable; runs: playthroughs per measurement.
  WinRate(std::filesystem::path program, int runs, int jobs);
  ~WinRate();
  WinRate(const WinRate&) = delete;
  WinRate& operator=(const WinRate&) = delete;

  // The level as it stands now (its text and goal list); measured when no measurement runs.
  void Measure(const std::string& levelText, const std::string& goalsJson);
  // Called every frame: reads what the child wrote, without blocking; starts the waiting level.
  void Poll();
  const WinRateReading& reading() const { return reading_; }
  // Waits (tests, the gallery) until nothing runs or waits, at most `seconds`.
  bool WaitIdle(double seconds);

 private:
  void Start();
  void Finish();

  std::filesystem::path program_, dir_;
  int runs_, jobs_;
  std::optional<std::pair<std::string, std::string>> waiting_;
  pid_t child_ = -1;
  int fd_ = -1;
  std::string output_;
  WinRateReading reading_;
};

}  // namespace editor
