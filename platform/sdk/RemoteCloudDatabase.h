#pragma once
// The cloud database on quince-server. The game keeps one record per player ("Users" → uid); a
// write goes first to a queue on disk (owner-only files in the data folder) and its task completes
// then, so the player never waits on the network; a thread of its own sends what is queued, again
// after a growing delay while the server cannot be reached, and from the first read or save of
// the next start what an earlier run left. Each write carries as its base the record this device last sent or read (kept per player
// in the data folder), so the server adds this device's changes since then to what other devices
// wrote in between; a read gives the server's (merged) record, which the game adopts when nothing
// was saved while the read was on its way.
#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/sdk/CloudDatabase.h"
#include "platform/sdk/ServerConnection.h"

namespace sdk {

class RemoteCloudDatabase final : public CloudDatabase {
 public:
  // `queueDir`: the folder of the queued and the last synced records. Make it with std::make_shared.
  RemoteCloudDatabase(std::shared_ptr<ServerConnection> server, std::filesystem::path queueDir);
  ~RemoteCloudDatabase() override;

  engine::Task<void> SetRawJsonValueAsync(const NodePath& path, std::string json) override;
  engine::Task<DataSnapshot> GetValueAsync(const NodePath& path) override;

  // Tries to send every queued record now; true when none is left (tests).
  bool Flush();
  bool HasQueued() const;

 private:
  struct Files;
  // Sends the queued record of one player; false when it must wait (no answer, not signed in).
  bool Send(const std::string& uid);
  void SyncLoop();
  void StartSyncer();
  // The record the game now holds, with the server's version of it: the next put's base.
  void KeepBase(const std::string& uid, const engine::Json& record, const engine::Json& version);

  std::shared_ptr<ServerConnection> server_;
  std::filesystem::path dir_;
  std::mutex sendMutex_;  // one send at a time, so a version is never used twice
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  bool poke_ = false;
  std::atomic<bool> stopping_{false};
  // Saves asked for so far (on the game's thread): a read answered after a later save is not the
  // record the game holds.
  std::atomic<std::uint64_t> saves_{0};
  std::once_flag syncerStarted_;
  std::thread syncer_;  // started with the first read or save
};

}  // namespace sdk
