/*
 * Keeps requested clip names in one function-local list, written before the session is asked to
 * play, so a null session still leaves a record.
 */
#include "match/MatchSound.h"

#include <algorithm>

#include "match/MatchRules.h"

namespace match_sound {
namespace {
constexpr std::size_t kKeep = 4096;

std::vector<std::string>& log() {
  static std::vector<std::string> requests;
  return requests;
}

void Note(std::string_view name) {
  auto& l = log();
  // At 4096 names the oldest 2048 go, so this call leaves 2049.
  if (l.size() >= kKeep) l.erase(l.begin(), l.begin() + static_cast<long>(kKeep / 2));
  l.emplace_back(name);
}
}  // namespace

void Play(MatchRules* rules, std::string_view name) {
  Note(name);
  if (rules) rules->PlaySound(name);
}

const std::vector<std::string>& Requests() { return log(); }

int RequestCount(std::string_view name) {
  return static_cast<int>(std::count(log().begin(), log().end(), name));
}

void ClearRequests() { log().clear(); }

}  // namespace match_sound
