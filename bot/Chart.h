#pragma once
// The bot's chart: the measured win rate of each level as a bar, the target curve as a line of
// dots with its tolerance band, the hard line, drawn by the game's own renderer into a PNG.
#include <string>
#include <vector>

#include "bot/Report.h"

namespace bot {

bool WriteChart(const std::vector<LevelStats>& levels, const std::string& file, std::string& error);

}  // namespace bot
