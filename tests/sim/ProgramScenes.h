#pragma once
// The run's objects of the program's scenes as this test program registers them (program_scenes.cpp).
#include "app/RunObjects.h"

namespace quince::test {

quince::app::RunObjects& ProgramRun();

}  // namespace quince::test
