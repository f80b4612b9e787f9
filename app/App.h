#pragma once
// Runs the game with the given options; returns the process exit status.
#include "app/Options.h"

namespace quince::app {

int Run(const AppOptions& options);

}  // namespace quince::app
