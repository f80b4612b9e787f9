/*
 * Logs the player in to the social network and fills in what depends on it: the login mark in the
 * record, the buttons, the player's picture and the friends. Start initialises the SDK; a login
 * found then, or one asked for through LoginEnable and started by Update, ends in LoggedSuccefull.
 * That requests the picture and the friend list, whose replies arrive in callbacks. The friends'
 * pictures are requested only once the list has been merged. Friends and userID are static, so
 * they outlast this component and a scene load.
 */
#include "services/SocialController.h"

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "services/AccountSettings.h"
#include "services/AvatarManager.h"
#include "services/RecordStore.h"
#include "services/PictureDownload.h"

using engine::Debug;
using engine::Json;
using engine::Ref;

namespace {

// A member function as an SDK callback that does nothing once the manager is gone.
template <class Fn>
sdk::SocialCallback Bound(SocialController* self, Fn fn) {
  Ref<SocialController> ref(self);
  return [ref, fn](sdk::SocialResultPtr result) {
    if (SocialController* m = ref.get()) (m->*fn)(std::move(result));
  };
}

// The pointer leads into `j` and is good only while `j` lives. A key holding a JSON null still
// gives a non-null pointer, so callers check the type of the value too.
const Json* Member(const Json& j, const char* key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// A missing key and a value of another type both give an empty string, which callers treat as
// absent.
std::string StringMember(const Json& j, const char* key) {
  const Json* m = Member(j, key);
  return m && m->is_string() ? m->get<std::string>() : std::string();
}

// The list under "data" of a friends reply; null (an error logged) for a failed reply.
const Json* FriendList(const sdk::SocialResultPtr& result) {
  if (!result) return nullptr;
  if (!result->Error.empty()) {
    Debug::LogError(result->Error);
    return nullptr;
  }
  // The list stays inside the reply, so the caller must hold `result` for as long as it reads the
  // list.
  const Json* list = Member(result->ResultDictionary, "data");
  return list && list->is_array() ? list : nullptr;
}

}  // namespace

void SocialController::Awake() {
  sdk_ = sdk::SocialNetwork::DefaultInstance();
}

void SocialController::Start() { CallFBInit(); }

void SocialController::Update() {
  // The flag is cleared even when CallFBLogin returns early, so a request made while a login is
  // pending is dropped, not kept for later.
  if (LoginEnable) {
    CallFBLogin();
    LoginEnable = false;
  }
}

void SocialController::CallFBInit() {
  Debug::Log("init facebook");
  if (sdk_->IsInitialized()) {
    sdk_->ActivateApp();
    // Already started in an earlier scene: a login kept from then still counts.
    if (sdk_->IsLoggedIn()) LoggedSuccefull();
    return;
  }
  Ref<SocialController> self(this);
  sdk_->Init(
      [self] {
        if (self) self->OnInitComplete();
      },
      [self](bool shown) {
        if (self) self->OnHideUnity(shown);
      });
}

void SocialController::OnInitComplete() {
  Debug::Log(std::string("FB.Init completed: Is user logged in? ") + (sdk_->IsLoggedIn() ? "True" : "False"));
  if (sdk_->IsLoggedIn()) LoggedSuccefull();
}

void SocialController::OnHideUnity(bool isGameShown) {
  Debug::Log(std::string("Is game showing? ") + (isGameShown ? "True" : "False"));
}

void SocialController::CallFBLogin() {
  if (loginOnce) return;
  // Marks a login as pending until HandleResult clears it. It is set before the SDK call, so a
  // reply delivered during that call is not overwritten.
  loginOnce = true;
  Debug::Log("login");
  sdk_->LogInWithReadPermissions({"public_profile", "email", "user_friends"}, Bound(this, &SocialController::HandleResult));
}

void SocialController::CallFBLoginForPublish() {
  sdk_->LogInWithPublishPermissions({"publish_actions"}, Bound(this, &SocialController::HandleResult));
}

void SocialController::CallFBLogout() {
  // Friends is static and would survive the scene load below, so it is emptied here. The avatars
  // are destroyed first, while the list still leads to them.
  sdk_->LogOut();
  // The friends were the logged-in player's: their avatars leave the map with them.
  for (const FriendPtr& f : Friends)
    if (f && f->avatar) engine::Destroy(f->avatar.get());
  Friends.clear();
  if (facebookButton) facebookButton->SetActive(true);
  if (logoutButton) logoutButton->SetActive(false);
  engine::SceneManager::LoadScene("game");
}

void SocialController::Share() {
  if (sdk_->IsLoggedIn()) {
    const auto token = sdk_->CurrentAccessToken();
    const std::string user = token ? token->UserId : "guest";
    sdk::FeedPost post;
    post.link = std::string(account_settings::kSocialAppHost) + "/" + sdk_->AppId() + "/?challenge_brag=" + user;
    post.linkName = "Quince";
    // Nothing scored yet is no boast: the post asks to play along instead.
    const int score = scoreToShare ? scoreToShare() : 0;
    post.linkCaption = score > 0 ? "I've got " + std::to_string(score) + " scores! Try to beat me!" : kInvitation;
    Ref<SocialController> self(this);
    sdk_->FeedShare(post, [self](sdk::SocialResultPtr result) {
      SocialController* m = self.get();
      if (!m || !result) return;
      if (!result->Error.empty()) return Debug::LogError("The post was not shared: " + result->Error);
      if (m->shareNotice) {
        m->shareNotice->text = "Shared!";
        m->shareNotice->SetEnabled(true);
        m->StartCoroutine(m->HideNotice());
      }
    });
    return;
  }
  // Without a login this call posts nothing; it sets the flag that the next Update turns into a
  // login.
  loginForSharing = true;
  LoginEnable = true;
  Debug::Log("not logged, logging");
}

engine::Routine SocialController::HideNotice() {
  co_await engine::WaitForSecondsRealtime(2.0f);
  // Tested after the wait, as the label may have gone in those two seconds.
  if (shareNotice) shareNotice->SetEnabled(false);
}

// Takes the replies of both login calls. The checks run in order: no result, error, cancelled,
// then a non-empty raw result, which alone counts as a login. A null or empty reply changes
// lastResponse but leaves status as it was.
void SocialController::HandleResult(sdk::SocialResultPtr result) {
  loginOnce = false;
  if (!result) {
    lastResponse = "Null Response\n";
    Debug::Log(lastResponse);
    return;
  }
  if (!result->Error.empty()) {
    status = "Error - Check log for details";
    lastResponse = "Error Response:\n" + result->Error;
  } else if (result->Cancelled) {
    status = "Cancelled - Check log for details";
    lastResponse = "Cancelled Response:\n" + result->RawResult;
  } else if (!result->RawResult.empty()) {
    status = "Success - Check log for details";
    lastResponse = "Success Response:\n" + result->RawResult;
    LoggedSuccefull();
  } else {
    lastResponse = "Empty Response\n";
  }
}

// Reached from an SDK already running, from the end of its initialisation and from a login reply,
// so it can run more than once. The friends are then merged by id, so a repeat adds no duplicates.
void SocialController::LoggedSuccefull() {
  if (RecordStore* db = store.get()) {
    db->data.UFBLogged = "1";
    // A test record gets the login mark in memory but is not saved.
    if (!db->isTest) db->SaveUserData();
  }
  if (facebookButton) facebookButton->SetActive(false);
  if (logoutButton) logoutButton->SetActive(true);
  const auto token = sdk_->CurrentAccessToken();
  userID = token ? token->UserId : std::string();
  GetPicture(userID);
  LoadFriends();
}

// With redirect=false the reply is JSON holding the picture's address under "data", which
// ProfilePhotoCallback reads, and not the image itself.
void SocialController::GetPicture(const std::string& id) {
  sdk_->API("/" + id + "/picture?g&width=128&height=128&redirect=false", sdk::HttpMethod::GET,
            Bound(this, &SocialController::ProfilePhotoCallback));
}

void SocialController::ProfilePhotoCallback(sdk::SocialResultPtr result) {
  if (!result || !result->Error.empty()) return;
  const Json* data = Member(result->ResultDictionary, "data");
  if (!data) return;
  const std::string url = StringMember(*data, "url");
  if (!url.empty()) StartCoroutine(loadPicture(url));
}

engine::Routine SocialController::loadPicture(std::string url) {
  return LoadPictureRoutine(std::move(url), [this](render::SpritePtr picture) {
    // profilePic belongs to the class, so the picture is kept even when the scene has no avatar to
    // show it.
    PlayerAvatar::profilePic = SquarePicture(picture, 128, 1);
    if (playerAvatar) playerAvatar->ShowPicture();
  });
}

void SocialController::GetUserName() {
  sdk_->API("/me?fields=first_name", sdk::HttpMethod::GET, [](sdk::SocialResultPtr result) {
    if (result && result->Error.empty()) (void)StringMember(result->ResultDictionary, "first_name");
  });
}

void SocialController::ReadScores() {
  sdk_->API("/me/objects/object", sdk::HttpMethod::GET, Bound(this, &SocialController::APICallBack));
}

void SocialController::APICallBack(sdk::SocialResultPtr result) {
  if (result) Debug::Log(result->Error.empty() ? result->RawResult : result->Error);
}

void SocialController::LoadFriends() {
  sdk_->API("me/friends?fields=name,level,scores", sdk::HttpMethod::GET, Bound(this, &SocialController::AddFriendsCallback));
}

void SocialController::AddFriendsCallback(sdk::SocialResultPtr result) {
  const Json* list = FriendList(result);
  if (!list) return;
  for (const Json& item : *list) {
    const std::string id = StringMember(item, "id");
    // The id is what later replies are matched by, so an entry without one is left out.
    if (id.empty()) continue;
    auto f = std::make_shared<FriendData>();
    // Both ids get the same value because AddFriend and SetPicture compare userID while FindFriend
    // compares SocialID.
    f->userID = id;
    f->SocialID = id;
    f->name = StringMember(item, "name");
    if (const Json* level = Member(item, "level"); level && level->is_number_integer()) f->level = level->get<int>();
    // Entries lacking an integer level or score are skipped one by one: level 3 with score 500
    // followed by a bare level 4 stores only {3, 500}.
    if (const Json* scores = Member(item, "scores"); scores && scores->is_array())
      for (const Json& s : *scores)
        if (Member(s, "level") && Member(s, "score") && s["level"].is_number_integer() && s["score"].is_number_integer())
          f->scores.push_back({s["level"].get<int>(), s["score"].get<int>()});
    // A friend known from earlier keeps its record (and its avatar); its level and scores move on.
    if (FriendPtr known = FindFriend(id)) {
      // Changed in place, because picture routines under way may hold this same shared object.
      known->level = f->level;
      known->scores = f->scores;
      known->name = f->name;
    } else {
      AddFriend(f);
    }
  }
  // Called once the whole list is merged. The picture request comes after it, since its reply is
  // matched against Friends.
  if (avatars) avatars->CheckFriendsList();
  GetFriendsPicture();
}

void SocialController::GetFriendsPicture() {
  sdk_->API("me/friends?fields=picture.width(128).height(128)", sdk::HttpMethod::GET,
            Bound(this, &SocialController::RequestFriendsCallback));
}

void SocialController::RequestFriendsCallback(sdk::SocialResultPtr result) {
  const Json* list = FriendList(result);
  if (!list) return;
  for (const Json& item : *list) {
    const std::string id = StringMember(item, "id");
    const Json* picture = Member(item, "picture");
    const Json* data = picture ? Member(*picture, "data") : nullptr;
    const std::string url = data ? StringMember(*data, "url") : std::string();
    // Ids not in Friends and entries without an address are passed over. Each picture has its own
    // routine, so one does not wait for another.
    if (FriendPtr f = FindFriend(id); f && !url.empty()) StartCoroutine(GetPictureCor(url, f));
  }
}

engine::Routine SocialController::GetPictureCor(std::string url, FriendPtr friendData) {
  // The routine shares ownership of the friend, so the object stays valid even if a logout empties
  // Friends before the picture arrives.
  return LoadPictureRoutine(std::move(url), [friendData](render::SpritePtr picture) {
    friendData->picture = SquarePicture(picture, 128, 1);
  });
}

void SocialController::GetPictureByURL(const std::string& url, FriendPtr friendData) {
  if (friendData) StartCoroutine(GetPictureCor(url, std::move(friendData)));
}

void SocialController::AddFriend(FriendPtr friendData) {
  // The loops here and in SetPicture and FindFriend read entries without a null check, so a null
  // must not enter the list. For a repeated userID the first entry stays and the new one is
  // dropped.
  if (!friendData) return;
  for (const FriendPtr& f : Friends)
    if (f->userID == friendData->userID) return;
  Friends.push_back(std::move(friendData));
}

// With no friend of that id the picture is simply dropped.
void SocialController::SetPicture(const std::string& friendUserID, render::SpritePtr picture) {
  for (const FriendPtr& f : Friends)
    if (f->userID == friendUserID) {
      f->picture = std::move(picture);
      return;
    }
}

FriendPtr SocialController::FindFriend(const std::string& facebookID) {
  for (const FriendPtr& f : Friends)
    if (f->SocialID == facebookID) return f;
  return nullptr;
}
