#pragma once
// The difficulty the levels are tuned to: the greedy bot's win rate each level should have.
// Within every ten levels the rate falls, the tenth is a hard one and the next is easy again;
// over the 99 levels the whole curve slowly sinks.
namespace bot {

// Target win rate of level n (1 .. 99), 0 .. 1.
double TargetWinRate(int level);

// A level the bot wins less often than this counts as hard; two hard levels never follow each other.
inline constexpr double kHardWinRate = 0.40;
// How far a measured level may stray from the curve, and the lowest rate any level may have.
inline constexpr double kCurveTolerance = 0.15;
inline constexpr double kLowestWinRate = 0.10;

}  // namespace bot
