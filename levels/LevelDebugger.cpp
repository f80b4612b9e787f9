/*
 * Keeps a board as plain numbers in a text file in the data folder, row after row. SaveMap writes
 * and LoadMap reads the same path, and both need the same column count for the positions to agree.
 * Failures are logged; the caller gets false from the one and zeros in the places not read from
 * the other.
 */
#include "levels/LevelDebugger.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

std::filesystem::path LevelDebugger::FilePath() {
  return engine::Paths::DataDir() / "Quince" / "Resources" / "levelstate.txt";
}

bool LevelDebugger::SaveMap(const std::vector<int>& items, int maxCols, int maxRows) {
  // Negative sizes count as 0. Surplus items are accepted and left out of the file.
  const auto n = static_cast<std::size_t>(std::max(0, maxCols) * std::max(0, maxRows));
  if (items.size() < n) {
    engine::Debug::LogError("Board snapshot: " + std::to_string(items.size()) + " values for a board of " +
                            std::to_string(n) + " positions; nothing saved.");
    return false;
  }
  std::string text;
  // All rows go on one line: with 9 columns, row 1, column 2 is the value at position 11.
  for (int row = 0; row < maxRows; ++row)
    for (int col = 0; col < maxCols; ++col) text += std::to_string(items[static_cast<std::size_t>(row * maxCols + col)]) + " ";
  std::string error;
  if (!engine::WriteFileAtomic(FilePath(), text, &error)) {
    engine::Debug::LogError("Board snapshot not saved: " + error);
    return false;
  }
  return true;
}

std::vector<int> LevelDebugger::LoadMap(int maxCols, int maxRows) {
  // At least 99 values come back, zero where nothing was read: a 9 by 9 board, 81 positions, still
  // gets 99.
  std::vector<int> values(std::max<std::size_t>(99, static_cast<std::size_t>(std::max(0, maxCols) * std::max(0, maxRows))), 0);
  auto text = engine::ReadFile(FilePath());
  if (!text) {
    engine::Debug::LogError("Board snapshot " + FilePath().string() + " not found.");
    return values;
  }
  std::size_t k = 0;
  std::string_view rest = *text;
  while (!rest.empty()) {
    std::size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
    if (line.empty()) continue;
    std::size_t j = 0;
    while (!line.empty()) {
      std::size_t end = line.find(' ');
      std::string_view token = line.substr(0, end);
      line = end == std::string_view::npos ? std::string_view{} : line.substr(end + 1);
      while (!token.empty() && (token.back() == '\r' || token.back() == '\t')) token.remove_suffix(1);
      if (token.empty()) continue;
      int v = 0;
      auto [p, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
      const std::size_t index = k * static_cast<std::size_t>(std::max(0, maxCols)) + j++;
      if (ec != std::errc() || p != token.data() + token.size()) {
        engine::Debug::LogError("Board snapshot: \"" + std::string(token) + "\" is not a number.");
        continue;
      }
      if (index >= values.size()) {
        engine::Debug::LogError("Board snapshot: more values than the board holds; the rest is left out.");
        return values;
      }
      values[index] = v;
    }
    ++k;
  }
  return values;
}
