// The gallery's screens, in the order of the index. To add one: a line in the table below with
// the picture's name, its caption and what brings a fresh game to it (see docs/gallery.md).
#include "gallery/AccountScreens.h"
#include "gallery/AdScreens.h"
#include "gallery/ArtScreen.h"
#include "gallery/Gallery.h"
#include "gallery/MapScreens.h"
#include "gallery/PopupScreens.h"
#include "gallery/SceneFlowScreens.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SaveStatus.h"
#include "progress/InitScript.h"
#include "session/LevelManager.h"
#include "ui/shop/BoostShop.h"

namespace gallery {
namespace {

// Level 6 is timed; the warning colours start at 30 seconds.
void TimedLevelNearTheEnd(Stage& stage) {
  // PlayLevel has already let the level run for half a second. Setting Limit to 25 then puts the
  // clock below the 30-second mark without playing down to it, and two frames let the HUD follow.
  LevelManager& lm = stage.PlayLevel(6);
  lm.Limit = 25;
  stage.Frames(2);
}

// Starts level 1 as a player would, then takes the moves away and calls the check directly, so no
// swap has to be played. Limit is set first, so the check finds no moves left.
void OutOfMoves(Stage& stage) {
  LevelManager& lm = stage.PlayLevel(1);
  lm.Limit = 0;
  lm.CheckWinLose();
  stage.Seconds(1.5);  // the banner stops and waits for the decision
}

// The score is put 250 above the third star's threshold: with star3 at 3000 it is 3250. Score and
// stars are set before the Win state is entered, so that they are in place when its popup counts
// up.
void Won(Stage& stage) {
  LevelManager& lm = stage.PlayLevel(1);
  LevelManager::Score = lm.star3 + 250;
  lm.stars = 3;
  lm.gameStatus(GameState::Win);
  stage.Seconds(3);  // every star shown, the score counted up
}

// Three lives are spent before the shop opens; from a full five that leaves the two of the
// caption. With full lives there would be nothing to refill, which is the separate live-shop-full
// picture.
void LiveShopBelowTheCap(Stage& stage) {
  stage.Game();
  InitScript::Instance->SpendLife(3);
  stage.Open("LiveShop");
}

void Failed(Stage& stage) {
  stage.PlayLevel(1).gameStatus(GameState::GameOver);
  stage.Seconds(1);
}

// Loads the level and opens its popup as PlayLevel does, but stops short of pressing Play.
void LevelPopup(Stage& stage) {
  LevelManager& lm = stage.Game();
  lm.LoadLevel(1);
  stage.Open("MenuPlay");
}

// Skips the level popup and enters PrepareGame by hand. The picture is taken 0.3 s later, 18
// frames of 1/60 s, while the banner is up.
void PrePlay(Stage& stage) {
  LevelManager& lm = stage.Game();
  lm.LoadLevel(1);
  lm.gameStatus(GameState::PrepareGame);
  stage.Seconds(0.3);
}

void SaveFailed(Stage& stage) {
  stage.Game();
  // No write fails here: the failure is reported by hand, and the half second gives the notice
  // time to show.
  engine::SaveStatus::Report("the record", false, "no space left on the device");
  stage.Seconds(0.5);
  // Cleared so that the failure does not carry over into later screens. The picture still has the
  // notice, because Run renders after this returns without running another frame.
  engine::SaveStatus::ResetForTesting();
}

void BoostShopScreen(Stage& stage) {
  stage.Game();
  stage.Open("BoostShop", 0).GetComponent<BoostShop>()->SetBoost(BoostType::Bomb);
  stage.Seconds(1);
}

}  // namespace

namespace {
// A static inside a function is built on first use, so AddScreens also works when called while
// other globals are being initialised.
std::vector<Screen>& Added() {
  static std::vector<Screen> added;
  return added;
}
}  // namespace

// The name is also the PNG's file name, so a name already taken is skipped and the first entry
// stays. Screens() is asked again for each new entry, so a list holding the same new name twice
// adds it once. The copy keeps the name and caption pointers, whose text must outlive the list.
void AddScreens(const std::vector<Screen>& more) {
  for (const Screen& s : more) {
    bool known = false;
    for (const Screen& k : Screens()) known |= std::string_view(k.name) == s.name;
    if (!known) Added().push_back(s);
  }
}

// The reference stays usable, but the first call after AddScreens has added something rebuilds the
// list behind it. A show function must therefore not add screens: Run is looping over this very
// list.
const std::vector<Screen>& Screens() {
  static const std::vector<Screen> screens = {
      {"start", "The start screen's loading bar", StartScreen},
      {"menu", "The main menu", MainMenu},
      {"menu-loading", "The main menu after Play: the game loads behind the bar", MenuLoading},
      {"how-to-play", "The menu's how-to-play pictures, second page: the special pieces", HowToPlay},
      {"account-login", "The account screen's login panel, filled in (the password masked)", AccountLogin},
      {"account-signup", "The sign-up panel, filled in", AccountSignUp},
      {"account-forgot", "The forgotten-password panel", AccountForgot},
      {"account-created", "A new account: \"Alert\" / \"Account Successfully Created\" over the profile", AccountCreated},
      {"account-profile", "The profile panel of a new account: name, e-mail, the default picture", AccountProfile},
      {"account-wrong-password", "A login with a wrong password: \"Error\" / \"Wrong Password\"", AccountWrongPassword},
      {"account-chooser", "The local sign-in's chooser over the account screen (Google)", AccountChooser},
      {"account-google", "The profile after a Google sign-in as a sample player, with the player's picture",
       AccountGoogleProfile},
      {"map", "The level map's bottom for a new player: level 1 open, the avatar on it, the lives bar",
       [](Stage& s) {
         s.Game();
         s.Seconds(0.3);  // the goal badges show after their short wait
       }},
      {"map-friends", "The map after a social login: friends' pictures beside their levels, the player's own beside Log out",
       MapWithFriends},
      {"map-middle", "The map around level 20: passed levels with three stars, the avatar on level 22, locks above",
       MapMiddle},
      {"map-top", "The top of the map: levels 90 to 99 on the last theme", MapTop},
      {"quit-panel", "Back on the map: the question before the game quits", QuitPanel},
      {"level-popup", "The level popup of level 1: stars, the before-level boosts, Play", LevelPopup},
      {"level-popup-friends", "After a social login: the best scores of level 1, friends' included, over the level popup",
       LevelPopupWithFriends},
      {"level-popup-board", "Signed in on the game's server: everyone's best of level 1, then the player's and friends'",
       LevelPopupServerBoard},
      {"pre-play", "The pre-play banner with the level's goals", PrePlay},
      {"tutorial", "Level 1's lesson: the hinted swap raised over the dimmed board, the hand sweeping along it",
       LevelOneTutorial},
      // Level 2: level 1 plays its lesson over the HUD.
      {"hud-moves", "A level with a moves limit being played: the full HUD", [](Stage& s) { s.PlayLevel(2); }},
      {"hud-time", "A timed level with 25 seconds left: the time in red", TimedLevelNearTheEnd},
      {"pause", "The pause popup", [](Stage& s) { s.PlayLevel(1); s.Open("MenuPause"); }},
      {"out-of-moves", "The out-of-moves offer waiting for the player's decision", OutOfMoves},
      {"win", "The win popup after its stars and its score have counted up", Won},
      {"failed", "The failed popup: again or back to the map", Failed},
      {"boost-shop", "The boost shop selling the bomb", BoostShopScreen},
      {"gems-shop", "The gem shop", [](Stage& s) { s.Game(); s.Open("GemsShop"); }},
      {"purchase-notice", "A gem pack bought: there is no payment in this build, and the player is told so over the shop",
       [](Stage& s) { s.Game(); s.Open("GemsShop"); s.Open("PurchaseNotice"); }},
      {"live-shop", "The lives shop with two lives: the refill for gems, the time to the next life", LiveShopBelowTheCap},
      {"live-shop-full", "The lives shop with full lives: nothing to refill", [](Stage& s) { s.Game(); s.Open("LiveShop"); }},
      {"rate", "The rating popup", [](Stage& s) { s.Game(); s.Open("Rate"); }},
      {"level-popup-stars", "The level popup of a level won with two stars", LevelPopupOfAWonLevel},
      {"settings-sound-off", "Settings with the sound switched off (its marker over the button)", SettingsSoundOff},
      {"reward", "The reward notice after a video paid a life", RewardNotice},
      {"boost-info", "What each boost does", BoostInfo},
      {"ad-banner", "The map with the house banner along the top", AdBanner},
      {"ad-interstitial", "The interstitial after a win, its close button shown after 2 s", AdInterstitial},
      {"ad-rectangle", "The won level once the interstitial is closed: the rectangle at the top left", AdRectangle},
      {"ad-rewarded", "The lives shop's rewarded video counting down, 3 s before it pays", AdRewarded},
      {"ad-app-open", "The app-open ad when the game comes back to the foreground", AdAppOpen},
      {"save-failed", "The map when a save has just failed: the notice at the top", SaveFailed},
      {"interface-art", "Every interface picture, by name", InterfaceArt},
  };
  static std::vector<Screen> all;
  // Added() only grows, so comparing sizes is enough to see a change. On the first call all is
  // empty and gets filled; after two more screens are added the sizes differ by two and the list
  // is built anew, the game's screens first.
  if (all.size() != screens.size() + Added().size()) {
    all = screens;
    all.insert(all.end(), Added().begin(), Added().end());
  }
  return all;
}

}  // namespace gallery
