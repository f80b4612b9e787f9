/*
 * Passes the end of an effect's animation to the linked piece, if there is one, which then stops
 * counting as clearing.
 */
#include "board/ItemAnimEvents.h"

#include "board/Item.h"

ItemAnimEvents::ItemAnimEvents() {
  RegisterMessage("SetAnimationDestroyingFinished", [this] { SetAnimationDestroyingFinished(); });
}

void ItemAnimEvents::SetAnimationDestroyingFinished() {
  if (Item* i = item.get()) i->SetAnimationDestroyingFinished();
}
