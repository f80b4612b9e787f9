/*
 * Plays levels in forked worker processes and turns what comes back into a table or JSON, a chart
 * and a README table. RunBot checks the options, then PlayAll lists the playthroughs, forks the
 * workers and reads their pipes until they close. The workers draw task numbers from a counter in
 * shared memory and send each result as a line of text, which the parent decodes, counts and
 * sorts. FinishBotOptions has to run after the command line is parsed and before RunBot, since it
 * settles the level range and reads a level file.
 */
#include "bot/Runner.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <sstream>
#include <thread>

#include "bot/Chart.h"
#include "bot/LevelTable.h"
#include "bot/Policy.h"
#include "bot/Progress.h"
#include "bot/Report.h"
#include "levels/LevelFile.h"
#include "levels/TargetObject.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace bot {
namespace {

struct Task {
  int level, run;
};

// Levels 3 to 4 with 2 runs give (3,0), (3,1), (4,0), (4,1). Workers know a task only by its index
// here, so the list must be complete before the fork and stay unchanged after it.
std::vector<Task> Tasks(const BotOptions& o) {
  std::vector<Task> tasks;
  for (int level = o.firstLevel; level <= o.lastLevel; ++level)
    for (int run = 0; run < o.runs; ++run) tasks.push_back({level, run});
  return tasks;
}

// The goal count comes before the goals, four numbers each, so that Decode knows how many to read.
// Decode expects exactly this order: a field added here must be added there too. The newline ends
// the record for the parent.
std::string Encode(const RunResult& r) {
  std::ostringstream s;
  s << r.level << ' ' << r.run << ' ' << r.seed << ' ' << r.won << ' ' << r.stuck << ' ' << r.stars << ' ' << r.moves
    << ' ' << r.score << ' ' << r.seconds << ' ' << r.goals.size();
  for (const GoalReached& g : r.goals)
    s << ' ' << static_cast<int>(g.type) << ' ' << g.color << ' ' << g.targetCount << ' ' << g.countCollected;
  s << '\n';
  return s.str();
}

// False when a field is missing or unreadable, and r may then be half filled. PlayAll drops such a
// line, and the gap shows in its final count.
bool Decode(const std::string& line, RunResult& r) {
  std::istringstream s(line);
  std::size_t goals = 0;
  if (!(s >> r.level >> r.run >> r.seed >> r.won >> r.stuck >> r.stars >> r.moves >> r.score >> r.seconds >> goals))
    return false;
  r.goals.resize(goals);
  for (GoalReached& g : r.goals) {
    int type = 0;
    if (!(s >> type >> g.color >> g.targetCount >> g.countCollected)) return false;
    g.type = static_cast<Target>(type);
  }
  return true;
}

// A single write may take only part of the text, so the loop goes on from where the last one
// stopped and retries after a signal.
bool WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// The next task to hand out, shared by the workers (memory mapped before they fork): each takes
// the next one when it is free, so a worker given long playthroughs does not hold up the end.
class TaskCounter {
 public:
  // A shared mapping stays common to parent and children across fork. Ordinary memory would be
  // copied, and each worker would count from zero and play every task. If the mapping fails next_
  // stays null, so ok() must be checked before Take().
  TaskCounter() {
    void* p = ::mmap(nullptr, sizeof(std::atomic<std::size_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p != MAP_FAILED) next_ = new (p) std::atomic<std::size_t>(0);
  }
  ~TaskCounter() {
    if (next_) ::munmap(next_, sizeof *next_);
  }
  TaskCounter(const TaskCounter&) = delete;
  TaskCounter& operator=(const TaskCounter&) = delete;
  bool ok() const { return next_ != nullptr; }
  // Returns the value before the increment, so no two workers get the same index. Relaxed order is
  // enough because the counter guards no other data. It runs on past the end of the list, which is
  // how Work learns that nothing is left.
  std::size_t Take() { return next_->fetch_add(1, std::memory_order_relaxed); }

 private:
  std::atomic<std::size_t>* next_ = nullptr;
};
static_assert(std::atomic<std::size_t>::is_always_lock_free, "the counter is shared between processes");

// A worker: a fresh data folder of its own, the next free task until none is left, one line per result.
[[noreturn]] void Work(const BotOptions& o, const std::vector<Task>& tasks, TaskCounter& counter, int fd) {
  engine::Debug::SetEcho(false);
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path() / "quince-bot-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::fprintf(stderr, "quince bot: no temporary folder for a worker (%s)\n", std::strerror(errno));
    ::_exit(1);
  }
  // mkdtemp has replaced the X's in pattern with the name it chose, so the path is right only from
  // here on.
  const std::filesystem::path dir = pattern;
  engine::Paths::SetDataDir(dir);
  engine::SetEveryWriteRebuildable(true);  // the folder goes with the worker
  std::unique_ptr<Policy> policy = MakePolicy(o.policy);
  int status = policy ? 0 : 1;
  // Without a policy the body never runs, and status 1 tells the parent that this worker failed.
  for (std::size_t i = counter.Take(); policy && i < tasks.size(); i = counter.Take()) {
    const Task& t = tasks[i];
    const LevelSource* source = o.levelFile.empty() ? nullptr : &o.source;
    if (!WriteAll(fd, Encode(PlayOnce(t.level, t.run, RunSeed(o.seed, t.level, t.run), *policy, source)))) {
      status = 1;
      break;
    }
  }
  ::close(fd);
  std::filesystem::remove_all(dir, ec);
  // _exit skips destructors and exit handlers, so the child does not tear down its copies of the
  // parent's objects. It does not flush stdio either, hence the flush by hand.
  std::fflush(nullptr);
  ::_exit(status);
}

// Padded so a shorter line covers the end of the one before.
void ProgressBar(std::ostream& err, int done, int total, double seconds) {
  std::string line = ProgressLine(done, total, seconds);
  if (line.size() < 100) line.resize(100, ' ');
  err << "\r" << line << std::flush;
}

}  // namespace

CLI::App* AddBotCommand(CLI::App& app, BotOptions& o, std::string& levels) {
  CLI::App* cmd = app.add_subcommand("bot", "Play levels headless many times and report the win rates (docs/bot.md)");
  auto* level = cmd->add_option("--level", o.firstLevel, "The level to play")->check(CLI::Range(1, 999))->type_name("N");
  auto* range = cmd->add_option("--levels", levels, "A range of levels; also writes the chart")->type_name("A-B")->excludes(level);
  cmd->add_option("--level-file", o.levelFile, "Play this level text instead (its goals in NAME.goals.json beside it)")
      ->type_name("FILE.txt")
      ->excludes(range);
  cmd->add_option("--runs", o.runs, "Playthroughs per level (default 1000)")->check(CLI::Range(1, 1000000))->type_name("R");
  cmd->add_option("--jobs", o.jobs, "Worker processes (default: one per core)")->check(CLI::Range(1, 256))->type_name("J");
  cmd->add_option("--seed", o.seed, "Base seed of the playthroughs (default 1)")->type_name("S");
  cmd->add_option("--policy", o.policy, "How the bot moves: greedy (default) or hint")
      ->check(CLI::IsMember(PolicyNames()))
      ->type_name("NAME");
  cmd->add_flag("--json", o.json, "Print the results as JSON instead of a table");
  cmd->add_option("--chart", o.chart, "Where --levels writes the chart (default bot-curve.png)")->type_name("FILE");
  cmd->add_option("--readme", o.readme, "With --levels: rewrite the level table of this README")->type_name("FILE");
  return cmd;
}

// "12" gives 12 to 12 and "5-9" gives 5 to 9. "5-" fails on its empty second half, and "1-2-3"
// because "2-3" is not a number to its end. The options are changed only once everything has
// passed.
bool ParseLevelRange(const std::string& text, BotOptions& o, std::string& why) {
  const auto dash = text.find('-');
  const std::string a = text.substr(0, dash), b = dash == std::string::npos ? a : text.substr(dash + 1);
  auto number = [](const std::string& s, int& v) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
  };
  int first = 0, last = 0;
  if (!number(a, first) || !number(b, last) || first < 1 || last > 999 || first > last) {
    why = "--levels: \"" + text + "\" is not a range A-B of levels with 1 <= A <= B <= 999";
    return false;
  }
  o.firstLevel = first;
  o.lastLevel = last;
  o.range = true;
  return true;
}

std::string GoalsFileFor(const std::string& levelFile) {
  std::filesystem::path p(levelFile);
  return (p.parent_path() / (p.stem().string() + ".goals.json")).string();
}

namespace {

// Both texts are parsed here so that a mistake is reported before any worker starts. The parsed
// fields are then dropped: o.source carries the raw texts.
bool ReadLevelFile(BotOptions& o, std::string& why) {
  const std::string goals = GoalsFileFor(o.levelFile);
  auto text = engine::ReadFile(o.levelFile);
  auto goalsJson = engine::ReadFile(goals);
  if (!text) return why = "--level-file: cannot read " + o.levelFile, false;
  if (!goalsJson) return why = "--level-file: cannot read its goal list " + goals, false;
  LevelFields fields;
  if (auto parsed = ParseLevelText(*text, fields, o.levelFile); parsed.error) return why = parsed.error->Message(), false;
  LevelError error;
  if (!Quince::Scripts::Targets::TargetLevel::FromJson(*goalsJson, goals, error)) return why = error.Message(), false;
  o.source = {*text, *goalsJson, o.levelFile, goals};
  return true;
}

}  // namespace

// Three ways to name the level, tried in turn: a range, a level file, a single number. The last
// two set lastLevel to firstLevel, so Tasks sees a range of one.
bool FinishBotOptions(const CLI::App& command, const std::string& levels, BotOptions& o, std::string& why) {
  if (!o.readme.empty() && levels.empty()) {
    why = "--readme needs --levels";
    return false;
  }
  if (!levels.empty()) return ParseLevelRange(levels, o, why);
  if (!o.levelFile.empty()) {
    // The level's number only seeds its runs (and names it in the table).
    if (command.count("--level") == 0) o.firstLevel = 1;
    o.lastLevel = o.firstLevel;
    return ReadLevelFile(o, why);
  }
  if (command.count("--level") == 0) {
    why = "give the level to play, --level N or --levels A-B";
    return false;
  }
  o.lastLevel = o.firstLevel;
  return true;
}

bool PlayAll(const BotOptions& o, std::vector<RunResult>& results, std::string& why,
             const std::function<void(int, int)>& progress) {
  const std::vector<Task> tasks = Tasks(o);
  // No more workers than tasks, but at least one: 3 playthroughs with 8 jobs start 3 workers.
  const int jobs = std::clamp(o.jobs, 1, std::max(1, static_cast<int>(tasks.size())));
  // Text still buffered at the fork would be copied into the children and could be printed again
  // when they flush.
  std::fflush(nullptr);
  std::cout.flush();
  std::cerr.flush();
  struct Worker {
    pid_t pid;
    int fd;
    std::string pending;
  };
  std::vector<Worker> workers;
  TaskCounter counter;
  if (!counter.ok()) {
    why = "cannot share the task counter with the workers";
    return false;
  }
  for (int w = 0; w < jobs; ++w) {
    int p[2];
    if (::pipe(p) != 0) {
      why = "cannot make a pipe for a worker";
      break;
    }
    // After each fork the parent closes its write end. A pipe reports its end only when no writer
    // is left, so an open copy here, or one inherited by the next child, would keep the read loop
    // waiting.
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(p[0]);
      // The read ends of earlier workers are inherited too. Left open, they would keep those pipes
      // writable even after the parent had gone.
      for (const Worker& other : workers) ::close(other.fd);
      Work(o, tasks, counter, p[1]);
    }
    ::close(p[1]);
    if (pid < 0) {
      ::close(p[0]);
      why = "cannot start a worker process";
      break;
    }
    workers.push_back({pid, p[0], {}});
  }
  results.clear();
  results.reserve(tasks.size());
  const int total = static_cast<int>(tasks.size());
  if (progress) progress(0, total);
  std::vector<pollfd> fds;
  for (const Worker& w : workers) fds.push_back({w.fd, POLLIN, 0});
  std::size_t open = fds.size();
  char buf[4096];
  while (open) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // A hang-up also leads to a read, since data may remain in the pipe after its writer has
      // exited; a read of 0 marks the real end.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ::close(fds[i].fd);
        // poll ignores negative descriptors, so the entry can stay in place and fds[i] keeps
        // matching workers[i].
        fds[i].fd = -1;
        --open;
        continue;
      }
      std::string& pending = workers[i].pending;
      pending.append(buf, static_cast<std::size_t>(n));
      // One read may hold several lines or stop in the middle of one. Whole lines are decoded, and
      // the rest waits in pending for the next read.
      for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
        RunResult r;
        if (Decode(pending.substr(0, eol), r)) results.push_back(std::move(r));
        pending.erase(0, eol + 1);
      }
      if (progress) progress(static_cast<int>(results.size()), total);
    }
  }
  // why is already set when a pipe or fork failed. The workers started before that are still read
  // to the end and waited for, but the call returns false.
  bool ok = why.empty();
  for (const Worker& w : workers) {
    int status = 0;
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      if (why.empty()) why = "a worker process failed";
      ok = false;
    }
  }
  // Catches results that were lost although every worker exited with 0, such as a line Decode
  // refused.
  if (ok && static_cast<int>(results.size()) != total) {
    why = "only " + std::to_string(results.size()) + " of " + std::to_string(total) + " playthroughs came back";
    ok = false;
  }
  // Results arrive in whatever order the workers finish, so without the sort the order would
  // change from one call to the next.
  std::sort(results.begin(), results.end(),
            [](const RunResult& a, const RunResult& b) { return a.level != b.level ? a.level < b.level : a.run < b.run; });
  return ok;
}

int RunBot(const BotOptions& given, const LevelCheck& check, std::ostream& out, std::ostream& err) {
  BotOptions o = given;
  if (!o.range) o.lastLevel = o.firstLevel;
  // hardware_concurrency may return 0 when the number of cores is unknown, so at least one job is
  // asked for.
  if (o.jobs <= 0) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (!MakePolicy(o.policy)) {
    err << "quince bot: --policy: unknown policy \"" << o.policy << "\"\n";
    return 2;
  }
  // Checked before any fork, so a bad level gives one message and code 2 instead of failing inside
  // the workers. A level file skips this, as FinishBotOptions has parsed it.
  for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
    std::string why;
    if (check && o.levelFile.empty() && !check(level, why)) {
      err << "quince bot: level " << level << " cannot be played: " << why << "\n";
      return 2;
    }
  }
  const bool terminal = ::isatty(STDERR_FILENO);
  std::vector<RunResult> results;
  std::string why;
  const auto started = std::chrono::steady_clock::now();
  const bool ok = PlayAll(o, results, why, [&](int done, int total) {
    if (terminal)
      ProgressBar(err, done, total, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  });
  if (terminal) err << "\n";
  if (!ok) {
    err << "quince bot: " << why << "\n";
    return 1;
  }
  const std::vector<LevelStats> levels = Summarise(results);
  if (o.json)
    out << ToJson(levels, o.policy, o.seed, o.runs).dump(2) << "\n";
  else
    PrintTable(out, levels, o.policy);
  if (o.range) {
    std::string chartError;
    if (!WriteChart(levels, o.chart, chartError)) {
      err << "quince bot: the chart " << o.chart << " was not written: " << chartError << "\n";
      return 1;
    }
    // With --json this line is left out, so that out holds nothing but the JSON.
    if (!o.json) out << "Wrote " << o.chart << "\n";
  }
  if (!o.readme.empty()) {
    std::string readmeError;
    if (!UpdateReadme(o.readme, levels, o.runs, o.chart, readmeError)) {
      err << "quince bot: the level table was not written: " << readmeError << "\n";
      return 1;
    }
    if (!o.json) out << "Wrote the level table of " << o.readme << "\n";
  }
  return 0;
}

}  // namespace bot
