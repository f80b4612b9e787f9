/*
 * Turns the game's account requests into server calls that run on worker_, and settles their tasks
 * from the ServerReply. Create shows the user from the kept profile and posts Restore, which
 * checks it with the server; while no usable answer comes, RestoreLater waits in retry_ and posts
 * Restore again. current_ is shared between threads under mutex_ and changes only in SetCurrent,
 * which also announces the change. The tokens belong to ServerConnection, so a sign-in passes
 * through Adopt before its user is shown.
 */
#include "platform/sdk/RemoteAuth.h"

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"

namespace sdk {
using engine::Json;

namespace {

UserPtr UserFrom(const Json& profile) {
  return std::make_shared<User>(profile.value("uid", ""), profile.value("email", ""), profile.value("displayName", ""),
                                profile.value("photoUrl", ""), profile.value("provider", "password"));
}

template <class T>
void Fail(const ServiceTaskSource<T>& source, const ServerReply& r) {
  source.SetError(r.ErrorCode(), r.ErrorMessage());
}

}  // namespace

std::shared_ptr<RemoteAuth> RemoteAuth::Create(std::shared_ptr<ServerConnection> server) {
  std::shared_ptr<RemoteAuth> auth(new RemoteAuth(std::move(server)));
  std::weak_ptr<RemoteAuth> weak = auth;
  // The handler sits in the connection, which this service owns a share of, so it holds only a
  // weak pointer; a shared one would keep both alive in a circle.
  auth->server_->OnSignInEnded([weak] {
    if (auto self = weak.lock(); self && self->CurrentUser()) self->SetCurrent(nullptr);
  });
  // The player who signed in last time is shown signed in at once, also with the network off.
  const Json kept = auth->server_->RefreshToken() ? auth->server_->KeptProfile() : Json();
  if (kept.is_object()) auth->SetCurrent(UserFrom(kept));
  auth->worker_.Post([weak, first = auth->server_->settings().firstDelay] {
    if (auto self = weak.lock()) self->Restore(first);
  });
  return auth;
}

void RemoteAuth::Restore(std::chrono::milliseconds nextDelay) {
  if (!server_->RefreshToken()) return;  // signed out meanwhile
  ServerReply r = server_->Call("GET", "/v1/me", nullptr, true);
  if (r.ok()) {
    server_->KeepProfile(r.body);
    const UserPtr now = CurrentUser();
    // The same player as shown: only the profile's changes, no second sign-in for the game.
    if (now && now->UserId() == r.body.value("uid", ""))
      now->Apply(UserProfile{r.body.value("displayName", std::string()), r.body.value("photoUrl", std::string())});
    else
      SetCurrent(UserFrom(r.body));
    return;
  }
  // An answer below 500 is final and ends the retries. The user goes only if the refresh token
  // went too: a 401 whose renewal is refused with 401 makes Call forget the session, while a 404
  // leaves token and user in place.
  if (r.reached && r.status < 500) {
    engine::Debug::Log("Accounts: the kept sign-in is not restored: " + r.ErrorMessage());
    if (!server_->RefreshToken() && CurrentUser()) SetCurrent(nullptr);
    return;
  }
  RestoreLater(nextDelay);
}

void RemoteAuth::RestoreLater(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  if (closing_) return;
  if (retry_.joinable()) retry_.join();  // it posted this Restore as its last act
  retry_ = std::thread([this, delay] {
    std::unique_lock wait(mutex_);
    if (wake_.wait_for(wait, delay, [this] { return closing_; })) return;
    // Unlocked before the post, because RestoreLater joins this thread while holding mutex_; from
    // here on the thread must not need that lock.
    wait.unlock();
    // A wait of 8 s is followed by 16 s, then by 30 s instead of 32 s.
    const auto next = std::min<std::chrono::milliseconds>(delay * 2, std::chrono::seconds(30));
    worker_.Post([this, next] { Restore(next); });
  });
}

// closing_ is set under mutex_ so that the waiting thread cannot miss it, and a Restore still on
// the worker then starts no new retry_. retry_ is joined first since it may still post to worker_;
// WaitIdle then lets queued work that uses the bare this finish while the members exist.
RemoteAuth::~RemoteAuth() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  wake_.notify_all();
  if (retry_.joinable()) retry_.join();
  worker_.WaitIdle();
  server_->OnSignInEnded(nullptr);
}

UserPtr RemoteAuth::CurrentUser() const {
  std::lock_guard lock(mutex_);
  return current_;
}

// Null means signed out. TellStateChanged runs after the lock is released, so that a listener can
// call CurrentUser, which takes the same mutex.
void RemoteAuth::SetCurrent(UserPtr user) {
  if (user) user->SetService(weak_from_this());
  {
    std::lock_guard lock(mutex_);
    current_ = std::move(user);
  }
  TellStateChanged();
}

ServiceTask<UserPtr> RemoteAuth::SignInCall(std::string path, Json body) {
  ServiceTaskSource<UserPtr> source;
  worker_.Post([this, source, path = std::move(path), body = std::move(body)] {
    ServerReply r = server_->Call("POST", path, body);
    if (!r.ok()) return Fail(source, r);
    // The tokens are stored first, so that a listener told by SetCurrent can already make
    // authorised calls; the task completes last, when the new user is in place.
    server_->Adopt(r.body);
    UserPtr user = UserFrom(r.body);
    SetCurrent(user);
    source.SetResult(user);
  });
  return source.task();
}

ServiceTask<UserPtr> RemoteAuth::SignInWithEmailAndPasswordAsync(std::string email, std::string password) {
  return SignInCall("/v1/sessions", {{"email", email}, {"password", password}});
}

ServiceTask<UserPtr> RemoteAuth::CreateUserWithEmailAndPasswordAsync(std::string email, std::string password) {
  return SignInCall("/v1/accounts", {{"email", email}, {"password", password}});
}

ServiceTask<UserPtr> RemoteAuth::SignInWithCredentialAsync(Credential credential) {
  return SignInCall("/v1/sessions/identity", {{"provider", credential.provider}, {"token", credential.token}});
}

ServiceTask<void> RemoteAuth::SendPasswordResetEmailAsync(std::string email) {
  ServiceTaskSource<void> source;
  worker_.Post([this, source, email] {
    ServerReply r = server_->Call("POST", "/v1/password-resets", {{"email", email}});
    if (!r.ok()) return Fail(source, r);
    source.SetResult();
  });
  return source.task();
}

ServiceTask<void> RemoteAuth::ConfirmPasswordResetAsync(std::string code, std::string newPassword) {
  ServiceTaskSource<void> source;
  worker_.Post([this, source, code, newPassword] {
    ServerReply r = server_->Call("POST", "/v1/password-resets/confirm", {{"code", code}, {"password", newPassword}});
    if (!r.ok()) return Fail(source, r);
    source.SetResult();
  });
  return source.task();
}

ServiceTask<void> RemoteAuth::UpdateUserProfileAsync(const UserPtr& user, UserProfile profile) {
  // Compared by pointer: a User object from before a sign-out is refused even if the same player
  // has signed in again.
  if (!user || user != CurrentUser())
    return ServiceTask<void>::FromError(static_cast<int>(AuthError::NoSignedInUser), "Nobody is signed in.");
  ServiceTaskSource<void> source;
  worker_.Post([this, source, user, profile] {
    Json changes = Json::object();
    if (profile.DisplayName) changes["displayName"] = *profile.DisplayName;
    if (profile.PhotoUrl) changes["photoUrl"] = *profile.PhotoUrl;
    ServerReply r = server_->Call("PATCH", "/v1/me", changes, true);
    if (!r.ok()) return Fail(source, r);
    user->Apply(profile);
    source.SetResult();
  });
  return source.task();
}

void RemoteAuth::SignOut() {
  if (!CurrentUser()) return;
  SetCurrent(nullptr);
  // The file goes now, so that a sign-out just before the game closes still holds at the next start.
  const auto refresh = server_->RefreshToken();
  // Forget deletes the file that the refresh token is read from, hence the copy taken before it.
  server_->Forget();
  if (!refresh) return;
  // Holds the connection instead of this, and ignores the reply: the player is signed out here
  // even when the server cannot be told.
  worker_.Post([server = server_, refresh] { server->Call("POST", "/v1/sessions/end", {{"refresh", *refresh}}); });
}

}  // namespace sdk
