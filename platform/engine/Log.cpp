/*
 * Collects log lines from any thread in one bounded in-memory queue, after echoing them and
 * handing them to the log file. Both public log calls end in Write, which holds the mutex
 * throughout, so echo, file and queue get the lines in the same order. LogFile takes its own mutex
 * inside this one, so its code must not call back into Debug.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <deque>

#include "platform/engine/LogFile.h"

namespace engine {
namespace {
std::mutex g_mutex;
std::deque<LogLine> g_lines;
bool g_echo = false;
bool g_echoErrorsOnly = false;
std::size_t g_capacity = 10000;
std::function<void(bool, const std::string&)> g_sink;

void Write(bool error, std::string text) {
  std::lock_guard lock(g_mutex);
  if (g_echo && (error || !g_echoErrorsOnly)) {
    // The mutex is not recursive, so a sink must not log through Debug itself.
    if (g_sink) g_sink(error, text);
    else std::fprintf(stderr, "%s%s\n", error ? "error: " : "", text.c_str());
  }
  LogFile::Write(error, text);
  // The text is moved only here, once echo and file have used it.
  g_lines.push_back({error, std::move(text)});
  while (g_lines.size() > g_capacity) g_lines.pop_front();
}
}  // namespace

void Debug::Log(std::string text) { Write(false, std::move(text)); }
void Debug::LogError(std::string text) { Write(true, std::move(text)); }

std::vector<LogLine> Debug::Lines() {
  std::lock_guard lock(g_mutex);
  return {g_lines.begin(), g_lines.end()};
}

bool Debug::Contains(const std::string& text) {
  std::lock_guard lock(g_mutex);
  for (const auto& l : g_lines)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

void Debug::Clear() {
  std::lock_guard lock(g_mutex);
  g_lines.clear();
}

void Debug::SetEcho(bool echo, bool errorsOnly) {
  std::lock_guard lock(g_mutex);
  g_echo = echo;
  g_echoErrorsOnly = errorsOnly;
}

void Debug::SetEchoSink(std::function<void(bool error, const std::string& text)> sink) {
  std::lock_guard lock(g_mutex);
  g_sink = std::move(sink);
}

void Debug::SetCapacity(std::size_t maxLines) {
  std::lock_guard lock(g_mutex);
  // Trimming waits for the next Write.
  g_capacity = maxLines;
}

}  // namespace engine
