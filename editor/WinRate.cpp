/*
 * Measures a level by writing it to files, spawning the bot on them and parsing the JSON it
 * prints. Measure stores the newest draft, Start turns it into a child and a pipe, Poll drains the
 * pipe, and at its end Finish reaps the child and fills the reading before Start looks for another
 * draft. child_, fd_ and waiting_ carry this state between calls, so progress depends on Poll
 * being called repeatedly.
 */
#include "editor/WinRate.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/engine/Files.h"
#include "platform/engine/Json.h"

extern char** environ;

namespace editor {

WinRate::WinRate(std::filesystem::path program, int runs, int jobs)
    : program_(std::move(program)), runs_(runs), jobs_(jobs) {
  std::string pattern = (std::filesystem::temp_directory_path() / "quince-edit-XXXXXX").string();
  // mkdtemp fills in the X's in place; on failure dir_ stays empty, and Start then returns before
  // writing anything.
  if (::mkdtemp(pattern.data())) dir_ = pattern;
}

WinRate::~WinRate() {
  if (child_ > 0) {
    // Its workers end when their pipe to it closes.
    ::kill(child_, SIGTERM);
    ::waitpid(child_, nullptr, 0);
  }
  if (fd_ >= 0) ::close(fd_);
  std::error_code ec;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

void WinRate::Measure(const std::string& levelText, const std::string& goalsJson) {
  // A newer draft replaces one still waiting: three edits during one run lead to one more
  // measurement, of the third.
  waiting_ = {levelText, goalsJson};
  if (reading_.state != WinRateReading::State::None) reading_.stale = true;
  if (child_ < 0) Start();
}

void WinRate::Start() {
  if (!waiting_ || dir_.empty()) return;
  const auto level = dir_ / "draft.txt", goals = dir_ / "draft.goals.json";
  if (!engine::WriteFileAtomic(level, waiting_->first) || !engine::WriteFileAtomic(goals, waiting_->second)) {
    reading_.state = WinRateReading::State::Failed;
    reading_.error = "cannot write the level for the bot";
    waiting_.reset();
    return;
  }
  waiting_.reset();
  int p[2];
  if (::pipe(p) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, p[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, p[0]);
  // argv holds bare pointers into these strings, so they must outlive the spawn call.
  const std::string runs = std::to_string(runs_), jobs = std::to_string(jobs_), file = level.string(),
                    exe = program_.string();
  std::vector<const char*> argv = {exe.c_str(), "bot", "--level-file", file.c_str(), "--runs", runs.c_str(),
                                   "--jobs", jobs.c_str(), "--json", nullptr};
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
  // The parent's write end is closed after the spawn as well, since read reports the end only once
  // no write end is open.
  posix_spawn_file_actions_destroy(&actions);
  ::close(p[1]);
  if (rc != 0) {
    ::close(p[0]);
    reading_.state = WinRateReading::State::Failed;
    reading_.error = "cannot start the bot";
    return;
  }
  ::fcntl(p[0], F_SETFL, ::fcntl(p[0], F_GETFL) | O_NONBLOCK);
  ::fcntl(p[0], F_SETFD, FD_CLOEXEC);
  child_ = pid;
  fd_ = p[0];
  output_.clear();
  // A finished reading stays Done during the next run, so its old rate can still be shown, marked
  // stale.
  if (reading_.state != WinRateReading::State::Done) reading_.state = WinRateReading::State::Measuring;
}

void WinRate::Poll() {
  if (fd_ < 0) {
    if (child_ < 0) Start();
    return;
  }
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) {
      output_.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    // Nothing more to read yet: output_ keeps the partial JSON and the next Poll appends to it.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    break;  // the end: the child closed its output
  }
  ::close(fd_);
  fd_ = -1;
  Finish();
  Start();
}

void WinRate::Finish() {
  int status = 0;
  // A signal can interrupt the wait, so it is retried; status is needed to tell a clean exit from
  // a failed one.
  while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
  child_ = -1;
  auto j = engine::ParseJson(output_);
  const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && j && j->contains("levels") &&
                  (*j)["levels"].is_array() && !(*j)["levels"].empty();
  if (!ok) {
    reading_.state = WinRateReading::State::Failed;
    reading_.error = "the bot could not play the level";
    reading_.stale = waiting_.has_value();
    return;
  }
  const engine::Json& level = (*j)["levels"][0];
  reading_.state = WinRateReading::State::Done;
  reading_.winRate = level.value("winRate", 0.0);
  reading_.meanMoves = level.value("meanMoves", 0.0);
  reading_.runs = level.value("runs", runs_);
  // Still stale if another draft arrived during this run.
  reading_.stale = waiting_.has_value();
  reading_.error.clear();
}

bool WinRate::WaitIdle(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (child_ > 0 || waiting_) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Poll();
  }
  return true;
}

}  // namespace editor
