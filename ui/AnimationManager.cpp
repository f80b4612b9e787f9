/*
 * Drives popups that share one component, picking each one's behaviour by its game object's name.
 * Enabling a popup resets its contents and moves it to the front; messages registered by name then
 * report points such as the end of a clip. Button handlers spend gems or lives, change the
 * session's game state and usually end in CloseMenu, which makes the state changes that go with
 * closing and hands over to Hide. While the hide clip plays, closing_ is set and the popup no
 * longer counts as open. The out-of-moves offer is a banner clip held at speed 0 until the player
 * decides.
 */
#include "ui/AnimationManager.h"

#include <charconv>

#include "audio/MusicBase.h"
#include "audio/SoundBase.h"
#include "map/LevelsMap.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/render/Graphic.h"
#include "platform/render/Selectable.h"
#include "progress/InitScript.h"
#include "services/RecordStore.h"
#include "session/LevelManager.h"
#include "session/SessionAudio.h"
#include "ui/AdCalls.h"
#include "ui/BoostIcon.h"
#include "ui/OpenLink.h"
#include "ui/RestartLevel.h"
#include "ui/UiNames.h"
#include "ui/popups/RewardedButton.h"

using engine::GameObject;

namespace {

LevelManager* Session() { return LevelManager::THIS.get(); }
InitScript* Player() { return InitScript::Instance.get(); }

bool Is(const GameObject* go, std::string_view name) { return go->name() == name; }

// Nothing is written when there is no record store or when it is marked as a test one.
void SaveRecordUnlessTest() {
  if (RecordStore::instance && !RecordStore::instance->isTest) RecordStore::instance->SaveUserData();
}

void ShowGlobal(std::string_view name) {
  if (GameObject* popup = LevelManager::GlobalPopup(name)) popup->SetActive(true);
}

void SetShown(GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

render::Text* TextOf(GameObject* go) { return go ? go->GetComponent<render::Text>() : nullptr; }

// The popups the rectangle ad comes with, in place of the banner, for as long as they are open.
bool ShowsTheRectangle(const GameObject* go) {
  // The boosts' page is not in this list: opening it removes the rectangle, and OnDisable restores
  // it if an owner is still open.
  return Is(go, ui_names::kSettings) || Is(go, ui_names::kMenuPause) || Is(go, ui_names::kQuitPanel) ||
         Is(go, ui_names::kMenuFailed) || Is(go, ui_names::kMenuComplete);
}

// Another popup open (not closing) that the rectangle comes with: settings under the boosts'
// page, the failed popup opened as the pause closes.
bool RectangleOwnerShown(const GameObject* except) {
  const engine::Transform* parent = except->transform().parent();
  if (!parent) return false;
  for (GameObject* sibling : parent->children()) {
    if (sibling == except || !sibling->activeSelf() || !ShowsTheRectangle(sibling)) continue;
    if (auto* other = sibling->GetComponent<AnimationManager>(); other && !other->closing()) return true;
  }
  return false;
}

// The rectangle goes; the banner comes back where it belongs, outside a level (the menu, the map).
void RectangleGone() {
  ad_calls::HideRect();
  const LevelManager* lm = Session();
  // No session at all counts as being outside a level, so the banner returns there too.
  if (!lm || lm->GameStatus == GameState::Map) ad_calls::ShowBanner();
}

// A label's number ("12", "x 5"): nullopt when it holds none.
std::optional<int> NumberIn(std::string_view text) {
  while (!text.empty() && !(text.front() >= '0' && text.front() <= '9') && text.front() != '-') text.remove_prefix(1);
  // Parsing stops at the first character after the digits, so "x 5" gives 5 and "12 gems" gives
  // 12. A lone "-" or a number too large for int gives nullopt.
  int v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc()) return std::nullopt;
  return v;
}

// The number on the label `child` of `button` (its "Price", its "Count").
std::optional<int> NumberOn(GameObject* button, std::string_view child) {
  // A missing button, child, text or number all end as nullopt, which BuyFailed and BuyLife treat
  // as a refusal to sell, not as a price of zero.
  engine::Transform* t = button ? button->transform().Find(child) : nullptr;
  render::Text* label = t ? TextOf(t->gameObject()) : nullptr;
  return label ? NumberIn(label->text) : std::nullopt;
}

}  // namespace

// Messages are bound by name, so these strings must match the names the senders use. HideNow
// deactivates the object directly, without going through CloseMenu and its state changes.
AnimationManager::AnimationManager() {
  RegisterMessage("OnFinished", [this] { OnFinished(); });
  RegisterMessage("WaitForGiveUp", [this] { WaitForGiveUp(); });
  RegisterMessage("HideNow", [this] { gameObject()->SetActive(false); });
}

GameObject* AnimationManager::Child(std::string_view path) const {
  engine::Transform* t = gameObject()->transform().Find(path);
  return t ? t->gameObject() : nullptr;
}

// ---- shown, first frame, every frame, hidden ----

void AnimationManager::OnEnable() {
  GameObject* go = gameObject();
  closing_ = false;
  // Drawn over every other popup of its canvas, with a darker shade when one is open below.
  bool over = false;
  if (engine::Transform* parent = go->transform().parent())
    for (GameObject* sibling : parent->children())
      if (auto* other = sibling->GetComponent<AnimationManager>(); other && sibling != go && sibling->activeSelf() &&
                                                                     !other->closing())
        over = true;
  // IsTopPopup depends on this order: a later active sibling counts as lying above an earlier one.
  go->transform().SetAsLastSibling();
  if (auto* shade = go->GetComponent<render::Image>()) shade->color.a = over ? ui_names::kShadeOverPopup : ui_names::kShade;

  if (PlayOnEnable) PlaySoundAt(&SoundBase::swish, 0);
  if (Is(go, ui_names::kMenuPlay)) {
    // The stars are cleared first because the object is reused and may still show those of another
    // level.
    for (int n = 1; n <= 3; ++n) SetShown(Child("Image/Star" + std::to_string(n)), false);
    int s = 0;
    const int level = engine::PlayerPrefs::GetInt("OpenLevel", 1);
    if (RecordStore::instance)
      for (const ULevelsStars& entry : RecordStore::instance->data.ULevelStars)
        if (entry.levelNo == level) s = entry.stars;
    // If several entries match the level, the last one counts. A value outside 1 to 3 leaves the
    // stars hidden.
    if (s >= 1 && s <= 3)
      for (int n = 1; n <= s; ++n) SetShown(Child("Image/Star" + std::to_string(n)), true);
  }
  // Undoes what the previous offer left behind: OnFinished hides the video button, BuyFailed
  // disables the buy button and WaitForGiveUp stops the banner.
  if (Is(go, ui_names::kPreFailed)) {
    PlaySoundAt(&SoundBase::gameOver, 0);
    SetShown(Child("Video"), true);
    if (GameObject* buy = Child("Buy"))
      if (auto* b = buy->GetComponent<render::Selectable>()) b->interactable = true;
    SetBannerSpeed(1);
  }
  if (Is(go, ui_names::kSettings) || Is(go, ui_names::kMenuPause) || Is(go, ui_names::kQuitPanel)) {
    ad_calls::ShowRect();
    ad_calls::HideBanner();
  }
  // The boosts' page over settings is too tall to share the screen with the rectangle.
  if (Is(go, ui_names::kBoostInfo)) RectangleGone();
  if (Is(go, ui_names::kSettings) || Is(go, ui_names::kMenuPause)) {
    const GameData* record = RecordStore::instance ? &RecordStore::instance->data : nullptr;
    // The "off" icon needs a stored "0"; without a record, sound and music are drawn as on.
    SetShown(Child("Image/Sound/SoundOff"), record && record->USound == "0");
    SetShown(Child("Image/Music/MusicOff"), record && record->UMusic == "0");
  }
  if (Is(go, ui_names::kGemsShop))
    if (LevelManager* lm = Session())
      for (int i = 1; i <= 4 && i <= static_cast<int>(lm->gemsProducts.size()); ++i) {
        // Packs are numbered from 1 and products from 0, so Pack1 shows product 0. With two
        // products the loop fills Pack1 and Pack2 and leaves the others as they were.
        const GemProduct& product = lm->gemsProducts[static_cast<std::size_t>(i - 1)];
        const std::string pack = "Image/Pack" + std::to_string(i);
        if (render::Text* t = TextOf(Child(pack + "/Count"))) t->text = std::to_string(product.count);
        if (render::Text* t = TextOf(Child(pack + "/Buy/Price"))) t->text = "$" + ui_names::Money(product.price);
      }
  // MenuComplete turns the stars on one at a time once OnFinished arrives.
  if (Is(go, ui_names::kMenuComplete))
    for (int n = 1; n <= 3; ++n) SetShown(Child("Image/Star" + std::to_string(n)), false);
  // Must come last, since it may hide the video button that the offer's branch above has just
  // shown.
  PrepareVideoButton();
}

void AnimationManager::PrepareVideoButton() {
  // The button sits under "Image" in some popups and directly under the root in others; a popup
  // with neither has nothing to prepare.
  GameObject* video = Child("Image/Video");
  if (!video) video = Child("Video");
  if (!video) return;
  InitScript* player = Player();
  if (!(player && player->enableAds && ad_calls::RewardedAdLoaded())) {
    video->SetActive(false);
    engine::Debug::Log("still shown boool is True");
    return;
  }
  // The first offer gives the button its limit check; later ones run it as the button shows.
  RewardedButton::Ensure(video, gameObject()->name());
}

void AnimationManager::Start() {
  if (Is(gameObject(), ui_names::kMenuFailed)) {
    ad_calls::ShowRect();
    ad_calls::HideBanner();
  }
}

void AnimationManager::Update() {
  // A video that finishes loading while the offer waits for its decision is offered at once.
  if (waitingForDecision() && Player() && Player()->enableAds && ad_calls::RewardedAdLoaded())
    if (GameObject* video = Child("Video"); video && !video->activeSelf()) video->SetActive(true);
  // Acts on release of the key, and just for the front popup, so one press does not reach a popup
  // lying under an open one. Names missing from the back-key list ignore it.
  if (!engine::Input::GetKeyUp(engine::KeyCode::Escape) || !IsTopPopup()) return;
  const std::string& name = gameObject()->name();
  for (std::string_view closes : ui_names::kClosedByBackKey)
    if (name == closes) return CloseMenu();
}

void AnimationManager::OnDisable() {
  closing_ = false;
  // Undoes the hiding done by PrepareVideoButton, which decides again at the next opening.
  SetShown(Child("Image/Video"), true);
  // The rectangle ad goes with the popup it came with, however it closes (to the map, again,
  // next, resume), so it covers neither the map nor a level.
  if (ShowsTheRectangle(gameObject()) && !RectangleOwnerShown(gameObject())) RectangleGone();
  // Back on settings from the boosts' page: the rectangle returns with it.
  if (Is(gameObject(), ui_names::kBoostInfo) && RectangleOwnerShown(gameObject())) {
    ad_calls::ShowRect();
    ad_calls::HideBanner();
  }
}

// Looks for an open popup after this one among the siblings. With children A, this, B, an active B
// makes the answer false, while A is not considered. A sibling that is already closing does not
// count.
bool AnimationManager::IsTopPopup() const {
  const GameObject* go = gameObject();
  if (!go->activeInHierarchy() || closing_) return false;
  const engine::Transform* parent = go->transform().parent();
  if (!parent) return true;
  bool after = false;
  for (GameObject* sibling : parent->children()) {
    if (sibling == go) after = true;
    else if (after && sibling->activeSelf())
      if (auto* above = sibling->GetComponent<AnimationManager>(); above && !above->closing()) return false;
  }
  return true;
}

// ---- animation events ----

void AnimationManager::OnFinished() {
  GameObject* go = gameObject();
  LevelManager* lm = Session();
  const std::string& name = go->name();
  if (name == ui_names::kMenuComplete) {
    // The two routines run side by side, so the score counts up while the stars appear.
    StartCoroutine(MenuComplete());
    StartCoroutine(MenuCompleteScoring());
  } else if (name == ui_names::kMenuPlay) {
    for (const char* path : {"Image/Boost1", "Image/Boost2", "Image/Boost3"})
      if (GameObject* b = Child(path))
        if (auto* boost = b->GetComponent<BoostIcon>()) boost->InitBoost();
  } else if (name == ui_names::kMenuPause) {
    // The game pauses when this message arrives, not when the popup is enabled, and not if the
    // state has left Playing meanwhile.
    if (lm && lm->GameStatus == GameState::Playing) lm->gameStatus(GameState::Pause);
  } else if (name == ui_names::kPrePlay) {
    CloseMenu();
    if (lm) lm->gameStatus(GameState::WaitForPopup);
  } else if (name == ui_names::kPreFailed) {
    // The limit tells whether the offer was taken: still at zero or below when the banner ends
    // means game over, while a limit above zero leaves the state alone.
    if (lm && lm->Limit <= 0) lm->gameStatus(GameState::GameOver);
    SetShown(Child("Video"), false);
    CloseMenu();
  } else if (name.find("gratzWord") != std::string::npos || name.find("NoMoreMatches") != std::string::npos ||
             name.find("CompleteLabel") != std::string::npos) {
    go->SetActive(false);
  }
}

// With two stars, the first appears at once and the second half a second later. Anything above
// three is cut to three, the number of star objects, and Hide stops the routine midway.
engine::Routine AnimationManager::MenuComplete() {
  const int stars = Session() ? Session()->stars : 0;
  for (int i = 1; i <= stars && i <= 3; ++i) {
    SetShown(Child("Image/Star" + std::to_string(i)), true);
    PlaySoundAt(&SoundBase::star, i - 1);
    co_await engine::WaitForSeconds(0.5f);
  }
}

engine::Routine AnimationManager::MenuCompleteScoring() {
  render::Text* label = TextOf(Child("Image/Score"));
  if (!label) co_return;
  // Counts in steps of 500 and then sets the exact value: a score of 1200 shows 0, 500, 1000 and
  // finally 1200.
  for (int v = 0; v <= LevelManager::Score; v += 500) {
    label->text = std::to_string(v);
    co_await engine::WaitForSeconds(0.00001f);
  }
  label->text = std::to_string(LevelManager::Score);
}

// ---- buttons ----

void AnimationManager::Play() {
  engine::Debug::Log("play........");
  // Counts presses on this component whichever popup it belongs to; the test for an interstitial
  // below relies on it, and reopening the popup does not reset it.
  ++count;
  PlaySound(&SoundBase::click);
  LevelManager* lm = Session();
  InitScript* player = Player();
  const std::string& name = gameObject()->name();
  if (name == ui_names::kMenuPreGameOver) {
    // The price is fixed here at 12 gems, not read from a label. This branch switches the popup
    // off directly, because CloseMenu would open the game-over popup for this name.
    if (player && player->progress().gems() >= 12) {
      player->SpendGems(12);
      if (lm) lm->gameStatus(GameState::WaitAfterClose);
      gameObject()->SetActive(false);
    } else {
      BuyGems();
    }
  } else if (name == ui_names::kMenuFailed) {
    // To the map, and the failed popup goes with it.
    CloseMenu();
  } else if (name == ui_names::kMenuPlay) {
    engine::Debug::Log("play1........");
    // Every other press of Play shows an interstitial, the first one included.
    if (count % 2 == 1) ad_calls::ShowInterstitial();
    // A life is spent before the game is prepared. Without one, the lives shop is requested and
    // this popup stays open beneath it.
    if (player && player->progress().lives() >= 1) {
      engine::Debug::Log("play2........");
      player->SpendLife(1);
      if (lm) lm->gameStatus(GameState::PrepareGame);
      CloseMenu();
      engine::Debug::Log("play3........");
    } else {
      BuyLifeShop();
    }
  } else if (name == ui_names::kMenuPause) {
    // CloseMenu may first move a paused game to WaitAfterClose; the line after it then sets
    // Playing, which is the state that remains.
    CloseMenu();
    if (lm) lm->gameStatus(GameState::Playing);
  }
}

void AnimationManager::CloseMenu() {
  // A second press during the hide clip must not repeat the state changes below, such as loading
  // the next level twice.
  if (closing_) return;
  GameObject* go = gameObject();
  LevelManager* lm = Session();
  const std::string& name = go->name();
  engine::Debug::Log("play5........");
  PlaySound(&SoundBase::click);
  engine::Debug::Log("play6........");
  // ShowGameOver deactivates this popup, so the Hide call at the end finds it inactive and
  // returns.
  if (name == ui_names::kMenuPreGameOver) ShowGameOver();
  if (lm && name == ui_names::kMenuComplete) {
    lm->gameStatus(GameState::Map);
    const int next = lm->currentLevel + 1;
    // Stored before the play popup opens, because that popup's OnEnable reads "OpenLevel" to
    // choose which stars to show.
    engine::PlayerPrefs::SetInt("OpenLevel", next);
    lm->LoadLevel(next);
    // The play popup opens if the map has at least as many levels as currentLevel, read again
    // after the load. If that is 6, a map of 5 opens nothing; a missing map counts as 0 levels.
    LevelsMap* map = lm->LevelsMap ? lm->LevelsMap->GetComponent<LevelsMap>() : nullptr;
    if (static_cast<int>(map ? map->GetMapLevels().size() : 0) >= lm->currentLevel) ShowGlobal(ui_names::kMenuPlay);
    SaveRecordUnlessTest();
  }
  if (lm && name == ui_names::kMenuFailed) lm->gameStatus(GameState::Map);
  // Closing any popup over a paused game takes it out of Pause, provided the active scene is
  // "game".
  if (lm && engine::SceneManager::GetActiveScene().name == "game" && lm->GameStatus == GameState::Pause)
    lm->gameStatus(GameState::WaitAfterClose);
  PlaySoundAt(&SoundBase::swish, 1);
  engine::Debug::Log("play.7.......");
  Hide();
}

void AnimationManager::Hide() {
  GameObject* go = gameObject();
  // Callers may already have switched the object off; playing a clip on it would then leave
  // closing_ set for a popup that is not showing.
  if (!go->activeInHierarchy()) return;
  auto* anim = go->GetComponent<engine::Animation>();
  if (anim && anim->GetClip(ui_names::kHideClip) && anim->Play(ui_names::kHideClip)) {
    closing_ = true;  // presses and the back key are ignored until it has gone
    // Ends routines such as the star and score counts while the clip runs. Without a playable hide
    // clip the popup goes at once and closing_ stays false.
    StopAllCoroutines();
  } else {
    go->SetActive(false);
  }
}

void AnimationManager::Next() {
  ad_calls::HideRect();
  ad_calls::ShowBanner();
  PlaySound(&SoundBase::click);
  // Moving on to the following level is CloseMenu's work, in its branch for the completed popup.
  CloseMenu();
}

void AnimationManager::Again() {
  // The level just played, also after a win (which has moved "OpenLevel" on to the next one).
  LevelManager* lm = Session();
  const int level = lm ? lm->currentLevel : 0;
  // With no session the level is 0, which is not stored, so the saved choice survives.
  if (level > 0) engine::PlayerPrefs::SetInt("OpenLevel", level);
  RestartLevel::AgainFromPopup(level);
}

void AnimationManager::BackToMap() {
  engine::Time::SetTimeScale(1);
  // Set before CloseMenu, so that its check for a paused game no longer matches and does not
  // replace GameOver with WaitAfterClose.
  if (LevelManager* lm = Session()) lm->gameStatus(GameState::GameOver);
  CloseMenu();
}

void AnimationManager::Close() { StartCoroutine(WaitHalfASecond()); }

engine::Routine AnimationManager::WaitHalfASecond() { co_await engine::WaitForSeconds(0.5f); }

void AnimationManager::PlayTutorial() {
  PlaySound(&SoundBase::click);
  if (LevelManager* lm = Session()) lm->gameStatus(GameState::Playing);
}

void AnimationManager::Info() {
  ShowGlobal("Tutorial");
  ad_calls::HideRect();
  ad_calls::ShowBanner();
  CloseMenu();
}

// This popup stays open underneath, which lets the boosts' page bring the rectangle back on
// closing if settings is below it.
void AnimationManager::ShowInfo() { ShowGlobal(ui_names::kBoostInfo); }

void AnimationManager::PannlesAdsClose() {
  ad_calls::HideRect();
  ad_calls::ShowBanner();
}

void AnimationManager::Settingbannerclose() { PannlesAdsClose(); }

void AnimationManager::PlaySoundButton() { PlaySound(&SoundBase::click); }

void AnimationManager::SwishSound() { PlaySoundAt(&SoundBase::swish, 1); }

// Turns a mark on and leaves its opposite alone: TargetCheck(true, 2) shows "Image/TargetCheck2"
// and does not hide "Image/TargetUnCheck2".
void AnimationManager::TargetCheck(bool check, int n) {
  SetShown(Child((check ? "Image/TargetCheck" : "Image/TargetUnCheck") + std::to_string(n)), true);
}

void AnimationManager::ShowGameOver() {
  PlaySoundAt(&SoundBase::gameOver, 1);
  if (GameObject* canvas = GameObject::Find("Canvas"))
    if (engine::Transform* t = canvas->transform().Find(ui_names::kMenuGameOver)) t->gameObject()->SetActive(true);
  gameObject()->SetActive(false);
}

void AnimationManager::GoRate() {
  if (InitScript* player = Player()) links::Open(player->RateURL);
  if (RecordStore::instance) RecordStore::instance->data.URated = "1";
  SaveRecordUnlessTest();
}

void AnimationManager::ShowAds() {
  if (InitScript* player = Player()) {
    // The reward is noted before the video is requested, so it is already known when the video
    // reports back.
    player->currentReward = GetReward();
    player->ShowRewardedAds();
  }
  // The offer closes while its video plays; a video closed early brings it back (the player state).
  CloseMenu();
}

RewardedAdsType AnimationManager::GetReward() const {
  const std::string& name = gameObject()->name();
  if (name == ui_names::kGemsShop) return RewardedAdsType::GetGems;
  if (name == ui_names::kLiveShop) return RewardedAdsType::GetLives;
  // Any popup other than the two shops, the out-of-moves offer among them, earns the chance to go
  // on.
  return RewardedAdsType::GetGoOn;
}

// ---- the out-of-moves offer ----

void AnimationManager::SetBannerSpeed(float speed) {
  if (auto* anim = gameObject()->GetComponent<engine::Animation>())
    if (auto* state = anim->GetState(ui_names::kBannerClip)) state->speed = speed;
}

// A held banner still counts as playing, which sets a pending decision apart from a clip that has
// ended. Comparing with exactly 0 works because WaitForGiveUp sets that very value.
bool AnimationManager::waitingForDecision() const {
  auto* anim = gameObject()->GetComponent<engine::Animation>();
  auto* state = anim ? anim->GetState(ui_names::kBannerClip) : nullptr;
  return gameObject()->activeInHierarchy() && state && state->speed == 0 && anim->IsPlaying(ui_names::kBannerClip);
}

void AnimationManager::WaitForGiveUp() {
  // Holds the banner in place until GoOnFailed or GiveUp sets the speed back to 1.
  SetBannerSpeed(0);
  InitScript* player = Player();
  if (player && player->enableAds) {
    engine::Debug::Log("1.........");
    if (ad_calls::RewardedAdLoaded()) SetShown(Child("Video"), true);
  }
}

void AnimationManager::BuyFailed(GameObject* button) {
  if (!waitingForDecision() || !button) return;  // presses while the banner moves are ignored
  InitScript* player = Player();
  const auto price = NumberOn(button, "Price");
  if (!price) {
    engine::Debug::LogError("The offer's buy button shows no price; nothing is sold.");
    return;
  }
  if (player && player->progress().gems() >= *price) {
    player->SpendGems(*price);
    // Stops a second payment while the banner runs out; OnEnable makes the button usable again for
    // the next offer.
    if (auto* b = button->GetComponent<render::Selectable>()) b->interactable = false;
    GoOnFailed();
  } else {
    // The banner stays held, so the offer is still waiting when the player comes back from the
    // shop.
    ShowGlobal(ui_names::kGemsShop);
  }
}

void AnimationManager::GoOnFailed() {
  // The session continues before the banner moves again, because OnFinished ends the game if it
  // finds the limit at zero or below.
  if (LevelManager* lm = Session()) lm->ContinueAfterOffer();
  SetBannerSpeed(1);
}

// The limit is left as it is, so a limit still at zero leads OnFinished to game over when the
// banner ends.
void AnimationManager::GiveUp() { SetBannerSpeed(1); }

// ---- shops ----

void AnimationManager::BuyGems() {
  PlaySound(&SoundBase::click);
  ShowGlobal(ui_names::kGemsShop);
}

void AnimationManager::Buy(GameObject* pack) {
  PlaySound(&SoundBase::click);
  if (const auto gems = NumberOn(pack, "Count")) {
    // The amount is remembered, but no gems are added. A pack without a readable count skips this
    // and still gets the notice.
    InitScript::waitedPurchaseGems = *gems;
    engine::Debug::LogError("In-app purchases are not enabled: " + pack->name() + " (" + std::to_string(*gems) +
                            " gems) was not bought.");
  }
  // No payment in this build: the player is told so over the shop, which stays open (its free
  // gems may still be had).
  ShowGlobal(ui_names::kPurchaseNotice);
}

void AnimationManager::BuyLifeShop() {
  PlaySound(&SoundBase::click);
  InitScript* player = Player();
  // With lives already at the cap there is nothing to sell, so the shop does not open.
  if (player && player->progress().lives() < player->progress().settings.capOfLife) ShowGlobal(ui_names::kLiveShop);
}

void AnimationManager::BuyLife(GameObject* button) {
  PlaySound(&SoundBase::click);
  const auto price = NumberOn(button, "Price");
  if (!price) {
    engine::Debug::LogError("The lives shop's button shows no price; nothing is sold.");
    return;
  }
  InitScript* player = Player();
  if (player && player->progress().gems() >= *price) {
    // The price comes from the button's own label, so changing that text changes what is charged.
    // The gems go first, then the lives are restored and the shop closes.
    player->SpendGems(*price);
    player->RestoreLives();
    CloseMenu();
  } else {
    ShowGlobal(ui_names::kGemsShop);
  }
}

// Price and count come from the caller, not from a label. With too few gems the gem shop opens and
// this popup stays, so the purchase can be tried again.
void AnimationManager::BuyBoost(BoostType boostType, int price, int boostCount) {
  PlaySound(&SoundBase::click);
  InitScript* player = Player();
  if (player && player->progress().gems() >= price) {
    player->SpendGems(price);
    player->BuyBoost(boostType, price, boostCount);
    CloseMenu();
  } else {
    BuyGems();
  }
}

// ---- toggles ----

void AnimationManager::SoundOff(GameObject* off) {
  // The shared flag and the record are handed over together with the icon; OnEnable later draws
  // the icon from the record, not from the flag.
  SoundBase::ToggleSound(soundBank.get(), off, InitScript::sound, RecordStore::instance);
}

void AnimationManager::MusicOff(GameObject* off) {
  MusicBase::ToggleMusic(musicBank.get(), off, InitScript::music, RecordStore::instance);
}
