#pragma once
// Sounds of the match engine, asked of the session's sound bank by clip name. Every request is
// noted, bank or not, so that tests can see it was made.
#include <string>
#include <string_view>
#include <vector>

class MatchRules;

namespace match_sound {

// Notes the request and has the session play that clip (a random one of a list clip); nothing
// plays without a session.
void Play(MatchRules* rules, std::string_view name);

// The names requested so far (the most recent few thousand), oldest first.
const std::vector<std::string>& Requests();
int RequestCount(std::string_view name);
void ClearRequests();

}  // namespace match_sound
