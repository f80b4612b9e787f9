/*
 * Keeps a bounded queue of log lines under one mutex, so one thread may write while another reads.
 * Both log calls go through Write, which echoes the line and then stores it.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <deque>

namespace engine {
namespace {
std::mutex g_mutex;
std::deque<LogLine> g_lines;
bool g_echo = false;
bool g_echoErrorsOnly = false;
std::size_t g_capacity = 10000;

void Write(bool error, std::string text) {
  std::lock_guard lock(g_mutex);
  // Echo comes before the push because the push moves the text away.
  if (g_echo && (error || !g_echoErrorsOnly)) std::fprintf(stderr, "%s%s\n", error ? "error: " : "", text.c_str());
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

// A lower limit takes effect at the next write, which drops the oldest lines; 0 keeps none.
void Debug::SetCapacity(std::size_t maxLines) {
  std::lock_guard lock(g_mutex);
  g_capacity = maxLines;
}

}  // namespace engine
