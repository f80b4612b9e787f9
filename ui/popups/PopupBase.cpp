#include "ui/popups/PopupBase.h"

#include "audio/SoundBase.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/render/Graphic.h"
#include "progress/InitScript.h"
#include "session/LevelManager.h"
#include "ui/AdCalls.h"
#include "ui/RestartLevel.h"
#include "ui/UiNames.h"
#include "ui/popups/PopupSupport.h"
#include "ui/popups/RewardedButton.h"

using engine::GameObject;

PopupBase::PopupBase() {
  RegisterMessage("OnFinished", [this] { ShowFinished(); });
  RegisterMessage("HideNow", [this] { gameObject()->SetActive(false); });
}

GameObject* PopupBase::Child(std::string_view path) const {
  engine::Transform* t = gameObject()->transform().Find(path);
  return t ? t->gameObject() : nullptr;
}

// ---- shown, every frame, hidden ----

void PopupBase::OnEnable() {
  GameObject* go = gameObject();
  closing_ = false;
  // Drawn over every other popup of its canvas, with a darker shade when one is open below.
  bool over = false;
  if (engine::Transform* parent = go->transform().parent())
    for (GameObject* sibling : parent->children())
      if (auto* other = sibling->GetComponent<PopupBase>(); other && sibling != go && sibling->activeSelf() &&
                                                              !other->closing())
        over = true;
  go->transform().SetAsLastSibling();
  if (auto* shade = go->GetComponent<render::Image>()) shade->color.a = over ? ui_names::kShadeOverPopup : ui_names::kShade;

  if (PlayOnEnable) PlaySoundAt(&SoundBase::swish, 0);
  Shown();
  PrepareVideoButton();
}

void PopupBase::PrepareVideoButton() {
  GameObject* video = Child("Image/Video");
  if (!video) video = Child("Video");
  if (!video) return;
  InitScript* player = popup_support::Player();
  if (!(player && player->enableAds && ad_calls::RewardedAdLoaded())) {
    video->SetActive(false);
    engine::Debug::Log("still shown boool is True");
    return;
  }
  // The first offer gives the button its limit check; later ones run it as the button shows.
  RewardedButton::Ensure(video, gameObject()->name());
}

void PopupBase::Update() {
  if (engine::Input::GetKeyUp(engine::KeyCode::Escape) && IsTopPopup() && ClosedByBackKey()) CloseMenu();
}

void PopupBase::OnDisable() {
  closing_ = false;
  popup_support::SetShown(Child("Image/Video"), true);
  // The rectangle ad goes with the popup it came with, however it closes (to the map, again,
  // next, resume), so it covers neither the map nor a level.
  if (ComesWithTheRectangle() && !RectangleOwnerShown()) RectangleGone();
  Hidden();
}

bool PopupBase::IsTopPopup() const {
  const GameObject* go = gameObject();
  if (!go->activeInHierarchy() || closing_) return false;
  const engine::Transform* parent = go->transform().parent();
  if (!parent) return true;
  bool after = false;
  for (GameObject* sibling : parent->children()) {
    if (sibling == go) after = true;
    else if (after && sibling->activeSelf())
      if (auto* above = sibling->GetComponent<PopupBase>(); above && !above->closing()) return false;
  }
  return true;
}

// ---- the rectangle ad ----

void PopupBase::ShowTheRectangle() {
  ad_calls::ShowRect();
  ad_calls::HideBanner();
}

void PopupBase::RectangleGone() {
  ad_calls::HideRect();
  const LevelManager* lm = popup_support::Session();
  if (!lm || lm->GameStatus == GameState::Map) ad_calls::ShowBanner();
}

// Settings under the boosts' page, the failed popup opened as the pause closes.
bool PopupBase::RectangleOwnerShown() const {
  const engine::Transform* parent = transform().parent();
  if (!parent) return false;
  for (GameObject* sibling : parent->children()) {
    if (sibling == gameObject() || !sibling->activeSelf()) continue;
    if (auto* other = sibling->GetComponent<PopupBase>(); other && other->ComesWithTheRectangle() && !other->closing())
      return true;
  }
  return false;
}

// ---- closing ----

void PopupBase::CloseMenu() {
  if (closing_) return;
  // The replays of docs/scenarios keep these log lines.
  engine::Debug::Log("play5........");
  PlaySound(&SoundBase::click);
  engine::Debug::Log("play6........");
  Closing();
  LevelManager* lm = popup_support::Session();
  if (lm && engine::SceneManager::GetActiveScene().name == "game" && lm->GameStatus == GameState::Pause)
    lm->gameStatus(GameState::WaitAfterClose);
  PlaySoundAt(&SoundBase::swish, 1);
  engine::Debug::Log("play.7.......");
  Hide();
}

void PopupBase::Hide() {
  GameObject* go = gameObject();
  if (!go->activeInHierarchy()) return;
  auto* anim = go->GetComponent<engine::Animation>();
  if (anim && anim->GetClip(ui_names::kHideClip) && anim->Play(ui_names::kHideClip)) {
    closing_ = true;  // presses and the back key are ignored until it has gone
    StopAllCoroutines();
  } else {
    go->SetActive(false);
  }
}

// ---- buttons more than one popup has ----

void PopupBase::BuyGems() {
  PlaySound(&SoundBase::click);
  popup_support::ShowGlobal(ui_names::kGemsShop);
}

void PopupBase::ShowAds() {
  if (InitScript* player = popup_support::Player()) {
    player->currentReward = GetReward();
    player->ShowRewardedAds();
  }
  // The offer closes while its video plays; a video closed early brings it back (the player state).
  CloseMenu();
}

void PopupBase::Again() {
  LevelManager* lm = popup_support::Session();
  const int level = lm ? lm->currentLevel : 0;
  if (level > 0) engine::PlayerPrefs::SetInt("OpenLevel", level);
  RestartLevel::AgainFromPopup(level);
}

void PopupBase::BackToMap() {
  engine::Time::SetTimeScale(1);
  if (LevelManager* lm = popup_support::Session()) lm->gameStatus(GameState::GameOver);
  CloseMenu();
}
