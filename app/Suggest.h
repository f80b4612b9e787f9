#pragma once
// "did you mean --level?": the nearest known name to a mistyped option or sub-command.
#include <optional>
#include <string>
#include <vector>

namespace quince::app {

// Edits (insert, delete, change, swap two neighbours) between two names.
int EditDistance(const std::string& a, const std::string& b);

// The candidate nearest to `typed`, when it is near enough to be what was meant (a third of its
// length in edits, at least one and at most three); nothing otherwise.
std::optional<std::string> Nearest(const std::string& typed, const std::vector<std::string>& candidates);

}  // namespace quince::app
