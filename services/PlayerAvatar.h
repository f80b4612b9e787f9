#pragma once
// The player's picture on a menu: the record's picture address, downloaded each time it is shown.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/render/Graphic.h"

class RecordStore;

class PlayerAvatar : public engine::Behaviour {
 public:
  // The player's picture from the social network, once downloaded (the social controller sets it;
  // the avatars and the leaderboard show it). One for the whole run.
  static inline render::SpritePtr profilePic;

  engine::Ref<render::Image> image;
  // The record holder, handed down by the builder: its picture address is the one shown.
  engine::Ref<RecordStore> store;

  void Start() override;
  void OnEnable() override;
  engine::Routine LoadImage(std::string url);
  // The picture the social network gave (profilePic).
  void ShowPicture();

 private:
  bool shown_ = false;  // a picture arrived before the first frame: Start leaves it on
};
