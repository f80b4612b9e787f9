#pragma once
// The run's one holder of the player's record, for its owner (the game's root, or a test): made on
// the object "FirebaseDB" the first time a scene asks, and the same one after that until it goes.
// What reads or writes the record without holding it is handed the holder by its scene's builder.
#include "platform/engine/GameObject.h"
#include "services/RecordStore.h"

class RecordStoreOwner {
 public:
  // The live holder; one made now saves nothing when `test` (set before it wakes when the caller
  // builds in a construction scope, as the scene builders do).
  RecordStore& Get(bool test = false);
  // The live holder, or null where none has been made.
  RecordStore* get() const { return store_.get(); }

 private:
  engine::Ref<RecordStore> store_;
};

// A popup or a label that shows or changes the record: BindRecord hands it the holder.
class RecordUser {
 public:
  virtual ~RecordUser() = default;
  engine::Ref<RecordStore> recordStore;
};

// Hands the holder to every RecordUser under `root`, shown or hidden.
void BindRecord(engine::GameObject* root, RecordStore* store);
