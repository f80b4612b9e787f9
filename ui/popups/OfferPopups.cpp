/*
 * Runs two offers that can keep a lost level going. The first is driven by the speed of its banner
 * clip: Shown sets it to 1, the clip's event sets it to 0 to wait, and buying or giving up sets it
 * back to 1, so the clip reaches its end and ShowFinished settles the outcome. The second charges
 * gems and hides itself, or on closing hands over to the game-over notice.
 */
#include "ui/popups/OfferPopups.h"

#include "audio/SoundBase.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Log.h"
#include "platform/render/Selectable.h"
#include "progress/InitScript.h"
#include "session/LevelManager.h"
#include "ui/AdCalls.h"
#include "ui/UiNames.h"
#include "ui/popups/PopupSupport.h"

using engine::GameObject;
using popup_support::Player;
using popup_support::Session;
using popup_support::SetShown;

// ---- the out-of-moves offer ----

OutOfMovesPopup::OutOfMovesPopup() { RegisterMessage("WaitForGiveUp", [this] { WaitForGiveUp(); }); }

void OutOfMovesPopup::Shown() {
  PlaySoundAt(&SoundBase::gameOver, 0);
  // Must come before PopupBase prepares the video button, which hides it again when no rewarded ad
  // can be offered.
  SetShown(Child("Video"), true);
  if (GameObject* buy = Child("Buy"))
    if (auto* b = buy->GetComponent<render::Selectable>()) b->interactable = true;
  // A speed of 0 left from an earlier wait would freeze the banner.
  SetBannerSpeed(1);
}

void OutOfMovesPopup::Update() {
  // A video that finishes loading while the offer waits for its decision is offered at once.
  if (waitingForDecision() && Player() && Player()->enableAds && ad_calls::RewardedAdLoaded())
    if (GameObject* video = Child("Video"); video && !video->activeSelf()) video->SetActive(true);
  PopupBase::Update();
}

void OutOfMovesPopup::ShowFinished() {
  // The limit alone tells the outcome here: at 0 or below the game is over, above 0 the level's
  // state is left as it is.
  if (LevelManager* lm = Session(); lm && lm->Limit <= 0) lm->gameStatus(GameState::GameOver);
  SetShown(Child("Video"), false);
  CloseMenu();
}

void OutOfMovesPopup::SetBannerSpeed(float speed) {
  if (auto* anim = gameObject()->GetComponent<engine::Animation>())
    if (auto* state = anim->GetState(ui_names::kBannerClip)) state->speed = speed;
}

bool OutOfMovesPopup::waitingForDecision() const {
  auto* anim = gameObject()->GetComponent<engine::Animation>();
  auto* state = anim ? anim->GetState(ui_names::kBannerClip) : nullptr;
  // The wait has no flag of its own: it is a clip still playing at speed 0. Without the clip this
  // is false, and the buy button does nothing.
  return gameObject()->activeInHierarchy() && state && state->speed == 0 && anim->IsPlaying(ui_names::kBannerClip);
}

void OutOfMovesPopup::WaitForGiveUp() {
  SetBannerSpeed(0);
  InitScript* player = Player();
  if (player && player->enableAds) {
    engine::Debug::Log("1.........");
    if (ad_calls::RewardedAdLoaded()) SetShown(Child("Video"), true);
  }
}

void OutOfMovesPopup::BuyFailed(GameObject* button) {
  if (!waitingForDecision() || !button) return;  // presses while the banner moves are ignored
  InitScript* player = Player();
  // The price is read from the button's own label, so the player pays the number on show.
  const auto price = popup_support::NumberOn(button, "Price");
  if (!price) {
    engine::Debug::LogError("The offer's buy button shows no price; nothing is sold.");
    return;
  }
  // Holding exactly the price is enough; a missing player ends in the gems shop, like too few
  // gems.
  if (player && player->progress().gems() >= *price) {
    player->SpendGems(*price);
    if (auto* b = button->GetComponent<render::Selectable>()) b->interactable = false;
    GoOnFailed();
  } else {
    popup_support::ShowGlobal(ui_names::kGemsShop);
  }
}

void OutOfMovesPopup::GoOnFailed() {
  // The level is continued before the banner is released, because ShowFinished checks the limit
  // when the clip ends.
  if (LevelManager* lm = Session()) lm->ContinueAfterOffer();
  SetBannerSpeed(1);
}

// Only lets the banner run on; the loss itself is declared in ShowFinished.
void OutOfMovesPopup::GiveUp() { SetBannerSpeed(1); }

// ---- the last chance ----

void LastChancePopup::ShowPrice(int gems) {
  if (render::Text* message = popup_support::TextOf(Child("Image/Message")))
    message->text = "Keep this level going for " + std::to_string(gems) + " gems?";
  if (render::Text* price = popup_support::TextOf(Child("Image/Play/Price"))) price->text = std::to_string(gems);
}

void LastChancePopup::Shown() {
  if (LevelManager* lm = Session()) ShowPrice(lm->FailedCost);
}

void LastChancePopup::Play() {
  engine::Debug::Log("play........");
  PlaySound(&SoundBase::click);
  LevelManager* lm = Session();
  InitScript* player = Player();
  if (lm && player && player->progress().gems() >= lm->FailedCost) {
    player->SpendGems(lm->FailedCost);
    lm->gameStatus(GameState::WaitAfterClose);
    // Hidden directly, since CloseMenu would run Closing and bring up the game-over notice after a
    // paid continue.
    gameObject()->SetActive(false);
  } else {
    BuyGems();
  }
}

void LastChancePopup::Closing() { ShowGameOver(); }

void LastChancePopup::ShowGameOver() {
  PlaySoundAt(&SoundBase::gameOver, 1);
  if (GameObject* canvas = GameObject::Find("Canvas"))
    if (engine::Transform* t = canvas->transform().Find(ui_names::kMenuGameOver)) t->gameObject()->SetActive(true);
  // With the object already inactive, the Hide step that ends CloseMenu returns early and plays no
  // hide clip.
  gameObject()->SetActive(false);
}
