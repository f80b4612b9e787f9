/*
 * Polls the control and calls Show only on a change, because Show shifts the content relative to
 * where it is and repeats would add up.
 */
#include "ui/ButtonLook.h"

void ButtonLook::LateUpdate() {
  const bool down = control && control->pressed() && control->IsInteractable();
  if (down != down_) Show(down);
}

void ButtonLook::OnDisable() {
  if (down_) Show(false);
}

void ButtonLook::Show(bool down) {
  down_ = down;
  if (face && pressed && normal) face->sprite = down ? pressed : normal;
  if (content) {
    engine::Vec3 p = content->transform().localPosition();
    p.y += down ? -sink : sink;
    content->transform().SetLocalPosition(p);
  }
}
