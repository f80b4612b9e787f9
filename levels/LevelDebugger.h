#pragma once
// Developer aid: saves the colours of the pieces on the board to one line of text and reads them
// back, to replay a board by hand. Values: a piece's colour, 0 for a cell without a piece, -1 for a
// position without a cell.
#include <filesystem>
#include <vector>

class LevelDebugger {
 public:
  // Row by row, each value followed by one blank, no line break. False (with an error in the log)
  // when items is shorter than the board or the file cannot be written.
  static bool SaveMap(const std::vector<int>& items, int maxCols, int maxRows);
  // Line k, token j → index k × maxCols + j of an array of at least 99 zeros (larger when the board
  // is). Values that do not fit, and tokens that are not numbers, are left out with an error.
  static std::vector<int> LoadMap(int maxCols, int maxRows);
  // Quince/Resources/levelstate.txt in the data folder.
  static std::filesystem::path FilePath();
};
