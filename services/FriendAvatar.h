#pragma once
// A friend's picture on the map, beside the level the friend has reached. Hidden until the
// friend's picture has arrived (a download that fails keeps it hidden).
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/render/SpriteRenderer.h"
#include "services/FriendData.h"

class IAvatarLoader {
 public:
  virtual ~IAvatarLoader() = default;
  virtual void ShowPicture() = 0;
};

class FriendAvatar : public engine::Behaviour, public IAvatarLoader {
 public:
  // The friend's picture (a child scaled so that the 128-pixel picture is a small disc on the map).
  engine::Ref<render::SpriteRenderer> image;
  // Where the map shows a level; null for a level it does not have. Handed in by the builder: the
  // map sits above this layer.
  std::function<const engine::Transform*(int level)> levelNode;

  const FriendPtr& GetFriendData() const { return friendData_; }
  void SetFriendData(FriendPtr friendData);

  void OnEnable() override { Hide(); }
  void OnDisable() override { Hide(); }

  engine::Routine WaitForPicture();
  void SetPosition();
  void Hide();
  void ShowPicture() override;

 private:
  FriendPtr friendData_;
};
