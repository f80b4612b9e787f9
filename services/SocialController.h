#pragma once
// The social controller of the game scene: starts the social network SDK, logs in and out, shares
// the current score as a challenge post, and fetches the player's picture and the friends (with
// the level each has reached and their best scores) and their pictures.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/render/Graphic.h"
#include "platform/sdk/SocialNetwork.h"
#include "services/FriendData.h"
#include "services/PlayerAvatar.h"

class AvatarManager;
class RecordStore;

class SocialController : public engine::Behaviour {
 public:
  static inline std::string userID;
  // Known friends; one list for the whole run.
  static inline std::vector<FriendPtr> Friends;
  // The share post's caption while the player has no score to tell.
  static constexpr const char* kInvitation = "Come and play Quince with me!";

  // Set to ask for a login; the next interface pass starts it and clears the flag.
  bool LoginEnable = false;
  engine::Ref<engine::GameObject> facebookButton;
  // Shown while logged in, in the place of facebookButton.
  engine::Ref<engine::GameObject> logoutButton;
  std::string lastResponse;
  std::string status = "Ready";
  bool loginForSharing = false;
  bool loginOnce = false;
  // Says "Shared!" for a moment after a post (not required by the SDK; the player wants to know).
  engine::Ref<render::Text> shareNotice;
  // The score a post shares (the session's, handed in by whoever makes this controller).
  std::function<int()> scoreToShare;
  // Shows the player's picture once it has arrived, if the scene has one.
  engine::Ref<PlayerAvatar> playerAvatar;
  // Handed down by the builder: the record holder (a login is noted in its record) and, where the
  // map is there, its friend avatars, which hear of each new friend list.
  engine::Ref<RecordStore> store;
  engine::Ref<AvatarManager> avatars;

  const std::string& LastResponse() const { return lastResponse; }
  const std::string& Status() const { return status; }

  void Awake() override;
  // The session enables the social buttons on its first frame; the SDK starts with it.
  void Start() override;
  // The interface pass.
  void Update() override;

  void CallFBInit();
  void OnInitComplete();
  void OnHideUnity(bool isGameShown);
  void CallFBLogin();
  void CallFBLoginForPublish();
  void CallFBLogout();
  void Share();
  void HandleResult(sdk::SocialResultPtr result);
  void LoggedSuccefull();
  void GetPicture(const std::string& id);
  void ProfilePhotoCallback(sdk::SocialResultPtr result);
  engine::Routine loadPicture(std::string url);
  void GetUserName();
  void ReadScores();
  void APICallBack(sdk::SocialResultPtr result);
  // The friends with their levels and scores, added to Friends; their pictures follow.
  void LoadFriends();
  void AddFriendsCallback(sdk::SocialResultPtr result);
  void GetFriendsPicture();
  void RequestFriendsCallback(sdk::SocialResultPtr result);
  engine::Routine GetPictureCor(std::string url, FriendPtr friendData);
  static void AddFriend(FriendPtr friendData);
  static void SetPicture(const std::string& friendUserID, render::SpritePtr picture);
  void GetPictureByURL(const std::string& url, FriendPtr friendData);

  // The friend with that social-network id, if known.
  static FriendPtr FindFriend(const std::string& facebookID);

 private:
  engine::Routine HideNotice();
  std::shared_ptr<sdk::SocialNetwork> sdk_;
};
