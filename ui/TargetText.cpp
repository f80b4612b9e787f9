/*
 * Pulls the label's text from TextUpdate every frame; without that function the text stays as it
 * is.
 */
#include "ui/TargetText.h"

#include "platform/engine/GameObject.h"

void TargetText::Awake() {
  if (!textObject) textObject = GetComponent<render::Text>();
}

void TargetText::Update() {
  if (TextUpdate && textObject) textObject->text = TextUpdate();
}
