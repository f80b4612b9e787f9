#include "platform/sdk/RemoteCloudDatabase.h"

#include <chrono>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/sdk/Secrets.h"

namespace sdk {
namespace fs = std::filesystem;
using engine::Json;

namespace {

std::optional<std::string> PlayerOf(const NodePath& path) {
  if (path.size() == 2 && path[0] == "Users" && !path[1].empty()) return path[1];
  return std::nullopt;
}

// A uid comes from the server; as a file name it is hex all the same.
std::string Hex(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}
std::string Unhex(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) out += static_cast<char>(std::stoi(s.substr(i, 2), nullptr, 16));
  return out;
}

// The path segments a uid may use on the server (URL-safe base64).
bool SafeUid(const std::string& uid) {
  if (uid.size() > 64) return false;
  for (char c : uid)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
  return true;
}

}  // namespace

struct RemoteCloudDatabase::Files {
  fs::path queued, synced;
  Files(const fs::path& dir, const std::string& uid)
      : queued(dir / (Hex(uid) + ".queued")), synced(dir / (Hex(uid) + ".synced")) {}
};

RemoteCloudDatabase::RemoteCloudDatabase(std::shared_ptr<ServerConnection> server, fs::path queueDir)
    : server_(std::move(server)), dir_(std::move(queueDir)) {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  fs::permissions(dir_, fs::perms::owner_all, ec);
}

void RemoteCloudDatabase::StartSyncer() {
  // On the background worker: a thread's stack is mapped when it starts, and that can wait on
  // another thread's large allocation (a password hash) for longer than a frame.
  std::call_once(syncerStarted_, [this] { syncer_ = std::thread([this] { SyncLoop(); }); });
}

RemoteCloudDatabase::~RemoteCloudDatabase() {
  {
    std::lock_guard lock(wakeMutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (syncer_.joinable()) syncer_.join();
}

bool RemoteCloudDatabase::HasQueued() const {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir_, ec))
    if (e.path().extension() == ".queued") return true;
  return false;
}

bool RemoteCloudDatabase::Send(const std::string& uid) {
  std::lock_guard lock(sendMutex_);
  const Files f(dir_, uid);
  const auto queued = ReadPrivateFile(f.queued);
  if (!queued) return true;
  auto record = engine::ParseJson(*queued);
  // The record this device sent or read last: what it changed since then is what the server adds.
  Json body{{"record", nullptr}, {"base", nullptr}, {"baseVersion", 0}};
  if (auto synced = ReadPrivateFile(f.synced))
    if (auto s = engine::ParseJson(*synced); s && s->is_object() && s->contains("sent")) {
      body["base"] = (*s)["sent"];
      body["baseVersion"] = s->value("version", std::int64_t{0});
    }
  std::error_code ec;
  if (!record || !SafeUid(uid)) {
    engine::Debug::LogError("A queued cloud record could not be read; it is dropped.");
    fs::remove(f.queued, ec);
    return true;
  }
  body["record"] = *record;
  ServerReply r = server_->Call("PUT", "/v1/records/" + uid, body, true);
  if (!r.reached || r.status == 401 || r.status == 429 || r.status >= 500) return false;
  if (r.ok()) {
    // The game goes on from what it sent, not from the merged answer.
    KeepBase(uid, *record, r.body["version"]);
  } else {
    engine::Debug::LogError("The game server refused a cloud record (" + r.ErrorMessage() + "); it is dropped.");
  }
  // A save queued while this one was on its way stays for the next send.
  if (ReadPrivateFile(f.queued) == queued) fs::remove(f.queued, ec);
  return true;
}

void RemoteCloudDatabase::KeepBase(const std::string& uid, const Json& record, const Json& version) {
  std::string why;
  if (!WritePrivateFile(Files(dir_, uid).synced, engine::DumpCompact(Json{{"version", version}, {"sent", record}}), &why))
    engine::Debug::LogError("The base of the next cloud save could not be kept (" + why +
                            "); the server then keeps the higher of each count.");
}

bool RemoteCloudDatabase::Flush() {
  bool all = true;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir_, ec)) {
    if (e.path().extension() != ".queued") continue;
    if (!Send(Unhex(e.path().stem().string()))) all = false;
  }
  return all && !HasQueued();
}

void RemoteCloudDatabase::SyncLoop() {
  auto delay = std::chrono::milliseconds(1000);
  for (;;) {
    {
      std::unique_lock lock(wakeMutex_);
      wake_.wait_for(lock, delay, [this] { return poke_ || stopping_.load(); });
      if (stopping_) return;
      poke_ = false;
    }
    if (!HasQueued()) {
      delay = std::chrono::milliseconds(1000);
      continue;
    }
    // While the server cannot be reached, a little longer each time, up to half a minute.
    delay = Flush() ? std::chrono::milliseconds(1000) : std::min(delay * 2, std::chrono::milliseconds(30000));
  }
}

engine::Task<void> RemoteCloudDatabase::SetRawJsonValueAsync(const NodePath& path, std::string json) {
  const auto uid = PlayerOf(path);
  if (!uid) return engine::Task<void>::FromError("The game server keeps only the players' records (Users/<uid>).");
  auto value = engine::ParseJson(json);
  if (!value || !value->is_object()) return engine::Task<void>::FromError("The record is not a JSON object.");
  // The queued work holds the database, so that it may go at any time.
  auto self = std::static_pointer_cast<RemoteCloudDatabase>(shared_from_this());
  ++saves_;
  return engine::RunInBackground<void>([self, uid = *uid, json = std::move(json)] {
    self->StartSyncer();
    std::string why;
    if (!WritePrivateFile(Files(self->dir_, uid).queued, json, &why))
      throw std::runtime_error("the record could not be queued for the game server: " + why);
    {
      std::lock_guard lock(self->wakeMutex_);
      self->poke_ = true;
    }
    self->wake_.notify_all();
  });
}

engine::Task<DataSnapshot> RemoteCloudDatabase::GetValueAsync(const NodePath& path) {
  const auto uid = PlayerOf(path);
  if (!uid) return engine::Task<DataSnapshot>::FromError("The game server keeps only the players' records (Users/<uid>).");
  auto self = std::static_pointer_cast<RemoteCloudDatabase>(shared_from_this());
  engine::TaskCompletionSource<DataSnapshot> answer;
  const std::uint64_t asked = saves_;
  engine::RunInBackground<void>([self, uid = *uid, answer, asked] {
    self->StartSyncer();  // what an earlier run left in the queue goes too
    try {
      if (!SafeUid(uid)) {
        answer.SetResult(DataSnapshot(uid, std::nullopt));
        return;
      }
      self->Send(uid);  // what this device saved goes first, so the answer holds it
      ServerReply r = self->server_->Call("GET", "/v1/records/" + uid, nullptr, true);
      if (r.reached && r.status == 404) {
        answer.SetResult(DataSnapshot(uid, std::nullopt));
        return;
      }
      if (!r.ok()) throw std::runtime_error(r.ErrorMessage());
      Json record = r.body["record"], version = r.body["version"];
      answer.SetResult(DataSnapshot(uid, engine::DumpCompact(record)));
      // Posted after the answer's own continuations: the game adopts the record there unless it
      // saved meanwhile, and only then is the record the base of the next put.
      engine::MainThread::Post([self, uid, asked, record = std::move(record), version = std::move(version)] {
        if (self->saves_ != asked) return;
        // On the worker, which also queues the saves: the next one is queued after it.
        engine::RunInBackground<void>([self, uid, record, version] {
          std::lock_guard lock(self->sendMutex_);
          self->KeepBase(uid, record, version);
        });
      });
    } catch (const std::exception& e) {
      answer.SetError(e.what());
    }
  });
  return answer.task();
}

}  // namespace sdk
