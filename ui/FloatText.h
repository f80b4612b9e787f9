#pragma once
// A float as a short decimal text ("1", "0.5"), the way log lines print volumes.
#include <cstdio>
#include <string>

inline std::string FloatText(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
  return buffer;
}
