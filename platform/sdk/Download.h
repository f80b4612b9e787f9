#pragma once
// Fetching the bytes at an address (http, https or file) with libcurl on a background thread of its
// own, with a size cap and a time-out. The task faults, with the reason, on an HTTP error status, a
// reply over the cap, the time-out, a refused scheme or any transfer error.
#include <chrono>
#include <cstddef>
#include <string>

#include "platform/engine/Task.h"

namespace sdk {

struct DownloadLimits {
  std::size_t maxBytes = 4u << 20;  // pictures are far smaller
  std::chrono::milliseconds timeout{10000};
};

engine::Task<std::string> DownloadAsync(std::string url, DownloadLimits limits = {});

// Waits until the downloads asked for so far have finished (tests).
void WaitForDownloads();

}  // namespace sdk
