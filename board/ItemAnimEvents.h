#pragma once
// On an explosion effect: passes the end of its animation on to the piece it shows.
#include "platform/engine/Component.h"

class Item;

class ItemAnimEvents : public engine::Behaviour {
 public:
  engine::Ref<Item> item;
  ItemAnimEvents();
  void SetAnimationDestroyingFinished();
};
