// Linked into every benchmark program: whatever a benchmark writes without naming a folder (saves,
// preferences, the picture cache) goes to a fresh folder of its own, not to the shared default in
// the temporary folder, where two benchmarks at once, or a cache left by the last run, would meet.
#include "bench/FreshFolder.h"
#include "platform/engine/Paths.h"

namespace {

struct FreshDataDir {
  bench::FreshFolder folder{"quince-bench-data"};
  FreshDataDir() { engine::Paths::SetDataDir(folder.path()); }
} fresh;

}  // namespace
