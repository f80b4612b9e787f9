#pragma once
// Fetching the bytes at an address (http, https or file) with libcurl on a background thread of its
// own, with a size cap and a time-out. The task faults, with the reason, on an HTTP error status, a
// reply over the cap, the time-out, a refused scheme or any transfer error.
//
// Two addresses of this install are taken as well, so that a saved address does not depend on
// where the game is installed: "resource://<path>" (a file under Resources/) and "data://<path>" (a
// file in the data folder). Their paths may not climb out with "..".
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/engine/Task.h"

namespace sdk {

struct DownloadLimits {
  std::size_t maxBytes = 4u << 20;  // pictures are far smaller
  std::chrono::milliseconds timeout{10000};
};

engine::Task<std::string> DownloadAsync(std::string url, DownloadLimits limits = {});

// "data://a/b.png" → "file:///…/<data folder>/a/b.png"; other addresses as they are; "" for one
// that climbs out of the folder (with ".." or a path from "/").
std::string ResolveLocalAddress(const std::string& url);
// The shipped name of a "resource://" address (read from the game's data, never fetched): nullopt
// for other addresses, "" for one that climbs out.
std::optional<std::string> ShippedName(const std::string& url);

// An address a player's picture may come from: the network, or the game's own picture folders
// ("resource://Sprites/…", "data://social/…"); not the rest of the machine ("file://",
// "data://install.secret").
bool IsPictureAddress(const std::string& url);

// Waits until the downloads asked for so far have finished (tests).
void WaitForDownloads();
// Runs `job` on the download worker, in order with the downloads asked for before and after it.
void RunWithDownloads(std::function<void()> job);

}  // namespace sdk
