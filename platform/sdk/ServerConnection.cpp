/*
 * Sends JSON requests to the game server over libcurl and keeps the session that authorises them.
 * Call wraps Once, a single transfer, with retries and at most one token renewal through Renew.
 * The access token lives only in memory, while the refresh token and the profile live in the
 * session file, so the first authorised call after a start with a kept sign-in has to renew.
 * mutex_ guards the changes to this state; renewing_ admits one renewal at a time and is taken
 * before mutex_.
 */
#include "platform/sdk/ServerConnection.h"

#include <system_error>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/sdk/Auth.h"
#include "platform/sdk/Curl.h"
#include "platform/sdk/Network.h"
#include "platform/sdk/Secrets.h"

namespace sdk {
namespace {

constexpr std::size_t kMaxReply = 2 << 20;

// libcurl calls this for each piece of the reply, and a return value below the size it passed
// aborts the transfer. A reply above 2 MiB (2 << 20 = 2,097,152 bytes) therefore comes back from
// Once as not reached.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* out = static_cast<std::string*>(user);
  if (out->size() + size * count > kMaxReply) return 0;
  out->append(data, size * count);
  return size * count;
}

}  // namespace

int ServerReply::ErrorCode() const {
  if (!reached) return static_cast<int>(AuthError::Failure);
  if (body.is_object() && body.contains("error") && body["error"].is_object())
    return body["error"].value("code", static_cast<int>(AuthError::Failure));
  return static_cast<int>(AuthError::Failure);
}

std::string ServerReply::ErrorMessage() const {
  if (!reached) return "The game server cannot be reached (" + error + "); nothing was changed.";
  if (body.is_object() && body.contains("error") && body["error"].is_object())
    return body["error"].value("message", "The game server refused it.");
  return "The game server answered HTTP " + std::to_string(status) + ".";
}

ServerConnection::ServerConnection(Settings settings) : settings_(std::move(settings)) {
  while (!settings_.url.empty() && settings_.url.back() == '/') settings_.url.pop_back();
  if (const engine::Json kept = KeptProfile(); kept.is_object()) uid_ = kept["uid"].get<std::string>();
}

// Makes one transfer on a fresh handle, without retry or renewal. reached is set for an HTTP
// answer of any status, so a 500 or a body that is not JSON still counts as reached.
ServerReply ServerConnection::Once(const std::string& method, const std::string& path, const std::string& body,
                                   const std::string& access) {
  ServerReply out;
  if (!settings_.onDevice && !Network::Reachable()) {
    out.error = "the device is offline";
    return out;
  }
  std::string why;
  const Curl* lib = LoadCurl(why);
  if (!lib) {
    out.error = why;
    return out;
  }
  CURL* curl = lib->easy_init();
  if (!curl) {
    out.error = "libcurl could not start";
    return out;
  }
  const std::string url = settings_.url + path;
  std::string reply;
  curl_slist* headers = nullptr;
  headers = lib->slist_append(headers, "Content-Type: application/json");
  headers = lib->slist_append(headers, "Accept: application/json");
  const std::string bearer = "Authorization: Bearer " + access;
  if (!access.empty()) headers = lib->slist_append(headers, bearer.c_str());
  lib->easy_setopt(curl, CURLOPT_URL, url.c_str());
  lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  if (method != "GET") {
    // libcurl keeps only the pointer to this body, so the string has to live until easy_perform
    // returns.
    lib->easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    lib->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  }
  lib->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  lib->easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(settings_.timeout.count()));
  lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.timeout.count()));
  lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  lib->easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
  lib->easy_setopt(curl, CURLOPT_USERAGENT, "Quince");
  char message[CURL_ERROR_SIZE] = {};
  lib->easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
  const CURLcode rc = lib->easy_perform(curl);
  long status = 0;
  lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  lib->easy_cleanup(curl);
  lib->slist_free_all(headers);
  if (rc != CURLE_OK) {
    out.error = *message ? message : lib->easy_strerror(rc);
    return out;
  }
  out.reached = true;
  out.status = static_cast<int>(status);
  if (auto j = engine::ParseJson(reply)) out.body = std::move(*j);
  return out;
}

// Blocks the calling thread through its tries and sleeps, so it belongs on a worker. With 3
// attempts and a first delay of 500 ms, it sleeps 500 ms, then 1000 ms, and returns the third
// reply whatever it is.
ServerReply ServerConnection::Call(const std::string& method, const std::string& path, const engine::Json& body,
                                   bool authed) {
  const std::string text = body.is_null() ? std::string() : engine::DumpCompact(body);
  auto delay = settings_.firstDelay;
  ServerReply reply;
  bool renewed = false;
  for (int attempt = 0; attempt < settings_.attempts; ++attempt) {
    std::string access;
    if (authed) {
      std::lock_guard lock(mutex_);
      access = access_;
    }
    if (authed && access.empty() && !renewed) {
      renewed = true;
      if (Renew(access)) {
        // Cancels the loop's increment, so that a renewal costs no attempt; renewed allows it once
        // per call, which keeps this from looping forever.
        --attempt;
        continue;
      }
    }
    reply = Once(method, path, text, access);
    if (reply.reached && reply.status == 401 && authed && !renewed) {
      renewed = true;
      if (Renew(access)) {
        --attempt;
        continue;
      }
    }
    // Worth another try: no answer (a network that comes back) or a server fault.
    const bool retry = (!reply.reached && Network::Reachable()) || (reply.reached && reply.status >= 500);
    // Answers below 500, such as 404, are final. With the network switched off a failure is
    // returned at once, and the last attempt is not followed by a sleep.
    if (!retry || attempt + 1 == settings_.attempts) break;
    std::this_thread::sleep_for(delay);
    delay *= 2;
  }
  return reply;
}

// Two threads refused with token A may both come here: the first swaps it for B, and the second,
// once renewing_ lets it in, sees that B differs from its stale A and returns true without using
// the refresh token again.
bool ServerConnection::Renew(const std::string& stale) {
  bool ended = false;
  {
    std::lock_guard one(renewing_);
    {
      std::lock_guard lock(mutex_);
      if (!access_.empty() && access_ != stale) return true;
    }
    const auto refresh = RefreshToken();
    if (!refresh) return false;
    // mutex_ is not held here: the request can last as long as the timeout, and Adopt and Forget
    // lock it themselves.
    ServerReply r = Once("POST", "/v1/sessions/refresh", engine::DumpCompact(engine::Json{{"refresh", *refresh}}), "");
    if (r.ok()) {
      Adopt(r.body);
      return true;
    }
    // Refused (not merely unreachable): the sign-in has ended.
    ended = r.reached && r.status == 401;
    if (ended) Forget();
  }
  std::function<void()> tell;
  {
    // The handler is copied out and called with both locks free, since it may call back into this
    // connection.
    std::lock_guard lock(mutex_);
    tell = ended_;
  }
  if (ended && tell) tell();
  return false;
}

namespace {
const char* const kProfileFields[] = {"uid", "email", "displayName", "photoUrl", "provider"};

// The session file: {"refresh", "profile"}; an older build kept the refresh token alone.
engine::Json ReadSession(const std::filesystem::path& file) {
  auto text = ReadPrivateFile(file);
  if (!text || text->empty()) return nullptr;
  // Such a session has no profile, so KeptProfile gives null and no user is shown until the server
  // answers; the next Adopt or KeepProfile rewrites the file as an object.
  if (text->front() != '{') return engine::Json{{"refresh", *text}};
  auto j = engine::ParseJson(*text);
  if (!j || !j->is_object() || !j->contains("refresh") || !(*j)["refresh"].is_string()) return nullptr;
  return std::move(*j);
}
}  // namespace

// Both callers hold mutex_. Adopt passes the whole session reply as the profile, so the field list
// also keeps the access token out of the file.
void ServerConnection::WriteSession(const std::string& refresh, const engine::Json& profile) {
  engine::Json kept = engine::Json::object();
  for (const char* f : kProfileFields)
    if (profile.is_object() && profile.contains(f) && profile[f].is_string()) kept[f] = profile[f];
  std::string why;
  if (!WritePrivateFile(settings_.sessionFile, engine::DumpCompact(engine::Json{{"refresh", refresh}, {"profile", kept}}),
                        &why))
    engine::Debug::LogError("The sign-in will not be kept for the next start: " + why);
}

void ServerConnection::Adopt(const engine::Json& session) {
  std::lock_guard lock(mutex_);
  access_ = session.value("access", "");
  uid_ = session.value("uid", "");
  WriteSession(session.value("refresh", ""), session);
}

// Reads and writes under one lock: a Forget or Adopt in between would otherwise be undone when the
// older refresh token is written back.
void ServerConnection::KeepProfile(const engine::Json& profile) {
  std::lock_guard lock(mutex_);
  const engine::Json kept = ReadSession(settings_.sessionFile);
  if (!kept.is_object()) return;  // signed out meanwhile
  WriteSession(kept["refresh"].get<std::string>(), profile);
}

void ServerConnection::Forget() {
  std::lock_guard lock(mutex_);
  access_.clear();
  uid_.clear();
  std::error_code ec;
  std::filesystem::remove(settings_.sessionFile, ec);
}

// There is one handler, and nullptr clears it. A Renew that has already copied the old one may
// still call it after this returns, so a handler must cope with its owner being gone.
void ServerConnection::OnSignInEnded(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  ended_ = std::move(handler);
}

// Reads the file anew each time and takes no lock, so it can also be called with mutex_ held. An
// empty token counts as none.
std::optional<std::string> ServerConnection::RefreshToken() const {
  const engine::Json kept = ReadSession(settings_.sessionFile);
  if (!kept.is_object() || kept["refresh"].get<std::string>().empty()) return std::nullopt;
  return kept["refresh"].get<std::string>();
}

// An object returned here has a non-empty string uid, which the constructor relies on when it
// reads the field unchecked.
engine::Json ServerConnection::KeptProfile() const {
  const engine::Json kept = ReadSession(settings_.sessionFile);
  if (!kept.is_object() || !kept.contains("profile") || !kept["profile"].is_object()) return nullptr;
  const engine::Json& p = kept["profile"];
  if (!p.contains("uid") || !p["uid"].is_string() || p["uid"].get<std::string>().empty()) return nullptr;
  return p;
}

std::string ServerConnection::Uid() const {
  std::lock_guard lock(mutex_);
  return uid_;
}

}  // namespace sdk
