/*
 * Creates the record store on request, reusing a live one, and hands a store to the RecordUser
 * components under a root.
 */
#include "services/RecordStoreOwner.h"

RecordStore& RecordStoreOwner::Get(bool test) {
  // An existing store keeps its isTest; the argument matters only at creation.
  if (RecordStore* live = store_.get()) return *live;
  auto* made = engine::GameObject::Create("FirebaseDB")->AddComponent<RecordStore>();
  made->isTest = test;
  store_ = made;
  return *made;
}

void BindRecord(engine::GameObject* root, RecordStore* store) {
  if (!root) return;
  for (RecordUser* user : root->GetComponentsInChildren<RecordUser>(true)) user->recordStore = store;
}
