/*
 * Builds the social and score interface of the game scene and ties it to a single SocialController
 * and RecordStore. AddSocialObjects drives the work: it registers the templates, finds the player
 * object and the store, then adds the bar and avatars to the map and the score strip to the level
 * popup, leaving out a part whose host is absent. The templates have to come first, because
 * BuildLeaderboard loads its row and heading by name. Button handlers keep Refs and test them on a
 * click, so they do nothing once their target is gone.
 */
#include "app/SocialObjects.h"

#include <algorithm>

#include "map/LevelsMap.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/render/RectTransform.h"
#include "platform/render/SpriteRenderer.h"
#include "progress/InitScript.h"
#include "services/AvatarManager.h"
#include "services/FriendAvatar.h"
#include "services/PlayerAvatar.h"
#include "services/RecordStore.h"
#include "services/SocialController.h"
#include "session/LevelManager.h"
#include "ui/DrawnOnTop.h"
#include "ui/GUIEvents.h"
#include "ui/WidgetKit.h"
#include "ui/leaderboard/LeaderboardPanel.h"
#include "ui/leaderboard/LocalBestScore.h"
#include "ui/popups/PopupSupport.h"

namespace quince::app {

using engine::Color;
using engine::GameObject;
using engine::Ref;

namespace {

// Friend pictures sit under the player's own map avatar (order 10).
constexpr int kFriendFrameOrder = 8;
constexpr float kAvatarScale = 0.55f;  // the 128-pixel frame as about 0.7 world units

const Color kInk = Color::FromRGBA8(90, 40, 20);

// The frame is on the root and the picture on a child with the next sorting order, so the two
// scale and move together. FriendAvatar gets the picture's renderer, which has no sprite yet.
GameObject* BuildFriendAvatar(engine::Transform* parent) {
  GameObject* root = GameObject::Create("FriendAvatar", parent);
  root->transform().SetLocalScale({kAvatarScale, kAvatarScale, 1});
  auto* frame = root->AddComponent<render::SpriteRenderer>();
  frame->sprite = render::Sprites::Load("Sprites/Avatars/frame");
  frame->sortingOrder = kFriendFrameOrder;
  GameObject* pictureObj = GameObject::Create("Picture", &root->transform());
  // The downloaded picture is 128 pixels at 1 pixel per unit; drawn from its lower-left corner.
  const float s = 1.12f / 128.0f;
  // 128 units × 1.12 / 128 come to 1.12, and the shift of -0.56 is half of that, which centres the
  // picture on the frame. Change one and the other must follow. With the root's scale of 0.55 the
  // picture ends up about 0.62 units wide.
  pictureObj->transform().SetLocalScale({s, s, 1});
  pictureObj->transform().SetLocalPosition({-0.56f, -0.56f, -0.01f});
  auto* picture = pictureObj->AddComponent<render::SpriteRenderer>();
  picture->sortingOrder = kFriendFrameOrder + 1;
  auto* avatar = root->AddComponent<FriendAvatar>();
  avatar->image = picture;
  // The node on the live scene's map.
  avatar->levelNode = [](int level) -> const engine::Transform* {
    // The session is looked up on each call and not captured, since this template is registered by
    // name and belongs to no particular session. The result is null without a session, a map
    // object or its LevelsMap component, so the caller must be ready for that.
    LevelManager* session = LevelManager::THIS.get();
    LevelsMap* map = session && session->LevelsMap ? session->LevelsMap->GetComponent<LevelsMap>() : nullptr;
    return map ? map->LevelNode(level) : nullptr;
  };
  return root;
}

render::Text* RowLabel(GameObject* row, const std::string& name, engine::Vec2 anchor, float x, float width,
                       render::TextAnchor align) {
  // `x` is measured from the anchor's edge: positive goes inward from the left, as for the place
  // and the name, and negative inward from the right, as for the score.
  render::Text* t =
      ui_kit::Label(ui_kit::Element(row, name, anchor, {x, 0}, {width, 44}), "", 24, ui_kit::MenuText(kInk));
  t->outline = false;
  t->alignment = align;
  return t;
}

GameObject* BuildLeaderboardRow(engine::Transform* parent) {
  GameObject* row = GameObject::Create("Row", parent);
  // Every row is made at the same spot, the top centre of its parent, so whoever fills the list
  // has to move each one to its place.
  row->AddComponent<render::RectTransform>()->Place({0.5f, 1}, {0, 0}, {400, 58});
  row->AddComponent<render::Image>()->color = Color::FromRGBA8(255, 250, 244, 230);
  auto* entry = row->AddComponent<LeaderboardRow>();
  entry->place = RowLabel(row, "Place", {0, 0.5f}, 10, 36, render::TextAnchor::MiddleCenter);
  entry->icon = ui_kit::Art(ui_kit::Element(row, "Icon", {0, 0.5f}, {52, 0}, {46, 46}), "");
  // An Image without a sprite shows as a plain rectangle, as the row's own background does, so the
  // icon stays off until it has a picture.
  entry->icon->SetEnabled(false);
  entry->playerName = RowLabel(row, "Name", {0, 0.5f}, 108, 180, render::TextAnchor::MiddleLeft);
  entry->score = RowLabel(row, "Score", {1, 0.5f}, -12, 110, render::TextAnchor::MiddleRight);
  return row;
}

// A section's name over its rows ("Everyone", "Friends").
GameObject* BuildLeaderboardHeading(engine::Transform* parent) {
  GameObject* heading = GameObject::Create("Heading", parent);
  heading->AddComponent<render::RectTransform>()->Place({0.5f, 1}, {0, 0}, {400, 40});
  render::Text* label = ui_kit::Label(heading, "", 26, ui_kit::MenuText());
  label->alignment = render::TextAnchor::MiddleLeft;
  return heading;
}

// `call` is a GUIEvents member function, which lets the login, logout and share buttons use the
// same wiring. PictureButton is given no handler, because the handler needs the GUIEvents
// component, and that can only be added once the button's object exists.
template <class Fn>
render::Button* SocialButton(GameObject* bar, const char* name, const char* caption, engine::Vec2 anchor,
                             engine::Vec2 offset, engine::Vec2 size, Fn call, SocialController* social) {
  render::Button* b =
      ui_kit::PictureButton(bar, name, caption, anchor, offset, size, nullptr, "Sprites/Menu/button_small");
  auto* events = b->gameObject()->AddComponent<GUIEvents>();
  events->social = social;
  Ref<GUIEvents> ref(events);
  b->onClick.AddListener([ref, call] {
    if (ref) (ref.get()->*call)();
  });
  return b;
}

// Log in, log out and Share at the foot of the map, with the word that a post went out.
void BuildSocialBar(GameObject* map, SocialController* social) {
  GameObject* canvasObj = ui_kit::ScreenCanvas("SocialBar", 3);
  // Hanging the canvas under the map ties the bar to it, so the buttons show and hide with the
  // map.
  canvasObj->transform().SetParent(&map->transform());
  GameObject* login = SocialButton(canvasObj, "FaceBook", "Log in with friends", {0, 0}, {16, 16}, {300, 66},
                                   &GUIEvents::FaceBookLogin, social)
                          ->gameObject();
  GameObject* logout = SocialButton(canvasObj, "FaceBookLogout", "Log out", {0, 0}, {16, 16}, {180, 66},
                                    &GUIEvents::FaceBookLogout, social)
                           ->gameObject();
  // Log in and Log out occupy the same corner, so only one of them may show. The scene starts out
  // as logged out, and the controller receives both objects below to swap them.
  logout->SetActive(false);
  SocialButton(canvasObj, "Share", "Share", {1, 0}, {-16, 16}, {160, 66}, &GUIEvents::Share, social);
  // The player's own picture beside Log out (so only while logged in), once the network gave it.
  GameObject* me = ui_kit::Element(logout, "Me", {1, 0.5f}, {78, 0}, {66, 66});
  auto* avatar = me->AddComponent<PlayerAvatar>();
  avatar->image = ui_kit::Art(me, "");
  avatar->image->SetEnabled(false);
  avatar->store = social->store;
  social->playerAvatar = avatar;
  render::Text* notice =
      ui_kit::Label(ui_kit::Element(canvasObj, "Shared", {1, 0}, {-16, 92}, {200, 44}), "", 30, ui_kit::MenuText());
  // The notice starts empty and switched off as a component; the controller gets the text itself
  // and not its object.
  notice->SetEnabled(false);
  social->facebookButton = login;
  social->logoutButton = logout;
  social->shareNotice = notice;
}

// The best scores on the open level (everyone's and the friends', from the game's server while
// signed in): a popup of its own over the level popup.
GameObject* BuildLeaderboard(GameObject* global, RecordStore* store) {
  GameObject* popup = ui_kit::Element(global, "Leadboard", {0.5f, 0.5f}, {0, 0}, {540, 960});
  // Replaces the fixed 540 by 960 just given, so the dimming covers the whole canvas in a window
  // of another shape too.
  popup->GetComponent<render::RectTransform>()->FillParent();
  popup->AddComponent<DrawnOnTop>();
  auto* dim = popup->AddComponent<render::Image>();
  dim->color = Color{0, 0, 0, 0.55f};
  GameObject* plate = ui_kit::Element(popup, "Panel", {0.5f, 0.5f}, {0, 0}, {460, 780});
  // Set so that the panel itself takes the pointer, and a click between its buttons does not pass
  // to what lies behind.
  ui_kit::Art(plate, "Sprites/Menu/panel")->raycastTarget = true;
  ui_kit::Label(ui_kit::Element(plate, "Title", {0.5f, 1}, {0, -26}, {400, 50}), "Best scores", 38, ui_kit::MenuText())
      ->face = render::FontFace::Display;
  render::Text* level =
      ui_kit::Label(ui_kit::Element(plate, "Level", {0.5f, 1}, {0, -74}, {400, 34}), "", 26, ui_kit::MenuText());
  GameObject* list = ui_kit::Element(plate, "Rows", {0.5f, 1}, {0, -118}, {400, 10});
  auto* leaderboard = list->AddComponent<LeaderboardPanel>();
  leaderboard->store = store;
  // Both names are found only if RegisterSocialTemplates has run before, as AddSocialObjects sees
  // to.
  leaderboard->playerIconPrefab = engine::Resources::Load("Prefabs/LeadboardRow");
  leaderboard->headingPrefab = engine::Resources::Load("Prefabs/LeadboardHeading");
  leaderboard->title = level;
  leaderboard->emptyLabel =
      ui_kit::Label(ui_kit::Element(plate, "Empty", {0.5f, 0.5f}, {0, 0}, {400, 80}), "", 26, ui_kit::MenuText());
  // Close only deactivates the popup and destroys nothing, so the same one can be opened again
  // from the Friends button.
  Ref<GameObject> self(popup);
  ui_kit::PictureButton(plate, "Close", "Close", {0.5f, 0}, {0, 26}, {180, 66}, [self] {
    if (self) self->SetActive(false);
  }, "Sprites/Menu/button_small");
  popup->SetActive(false);
  return popup;
}

// Under the level popup's panel (so it opens and closes with it): the best score kept for the
// open level, and the way to the friends'.
void BuildBestScore(GameObject* levelPopup, GameObject* leaderboard, RecordStore* store) {
  // The strip goes under the child named "Image", or straight under the popup if there is none. At
  // -70 and 56 high, it leaves a gap of 14 below the panel's lower edge.
  engine::Transform* panel = levelPopup->transform().Find("Image");
  GameObject* board =
      ui_kit::Element(panel ? panel->gameObject() : levelPopup, "Scores", {0.5f, 0}, {0, -70}, {460, 56});
  auto* best = board->AddComponent<LocalBestScore>();
  best->store = store;
  // The slot's 290 and the button's 156 make 446 of the strip's 460, which leaves 14 between them.
  GameObject* slot = ui_kit::Element(board, "Slot", {0, 0.5f}, {0, 0}, {290, 56});
  slot->AddComponent<render::Image>()->color = Color::FromRGBA8(38, 52, 92, 230);
  ui_kit::Label(ui_kit::Element(slot, "Caption", {0, 0.5f}, {14, 0}, {170, 40}), "Best score", 24, ui_kit::MenuText())
      ->alignment = render::TextAnchor::MiddleLeft;
  best->label =
      ui_kit::Label(ui_kit::Element(slot, "Score", {1, 0.5f}, {-14, 0}, {100, 40}), "", 26, ui_kit::MenuText());
  best->label->alignment = render::TextAnchor::MiddleRight;
  Ref<GameObject> list(leaderboard);
  ui_kit::PictureButton(board, "Friends", "Friends", {1, 0.5f}, {0, 0}, {156, 56}, [list] {
    if (list) list->SetActive(true);
  }, "Sprites/Menu/button_small");
}

}  // namespace

// A negative score counts as 0 and cannot pull the total down: 1200, -1 and 300 give 1500.
int TotalBestScore(const RecordStore* store) {
  int total = 0;
  if (store)
    for (const UScores& entry : store->data.Uscore) total += std::max(0, entry.score);
  return total;
}

void RegisterSocialTemplates() {
  // These names must match, letter for letter, the ones passed to Resources::Load, "Leadboard"
  // included.
  engine::Resources::RegisterTemplate("Prefabs/FriendAvatar", BuildFriendAvatar);
  engine::Resources::RegisterTemplate("Prefabs/LeadboardRow", BuildLeaderboardRow);
  engine::Resources::RegisterTemplate("Prefabs/LeadboardHeading", BuildLeaderboardHeading);
}

void AddSocialObjects(LevelManager& session) {
  RegisterSocialTemplates();
  // Uses the player object if the scene has one and makes it otherwise, so the controller has a
  // host either way. A newly made one carries no InitScript, and the store then comes from the
  // session.
  GameObject* holder = GameObject::Find("InitScript");
  if (!holder) holder = GameObject::Create("InitScript");
  // The record holder the scene's root handed the player object (it may not have woken yet).
  const InitScript* player = holder->GetComponent<InitScript>();
  RecordStore* store = player && player->db ? player->db.get() : session.cloud.get();
  auto* social = holder->AddComponent<SocialController>();
  // Has to be set before BuildSocialBar, which copies it into the player's avatar.
  social->store = store;
  // Shared from the map, where no level is being played: the player's best scores added up.
  social->scoreToShare = [held = engine::Ref<RecordStore>(store)] { return TotalBestScore(held.get()); };

  if (GameObject* map = session.LevelsMap.get()) {
    BuildSocialBar(map, social);
    GameObject* avatars = GameObject::Create("FriendAvatars", &map->transform());
    social->avatars = avatars->AddComponent<AvatarManager>();
  }
  GameObject* global = GameObject::Find("CanvasGlobal");
  GameObject* levelPopup = popup_support::Global("MenuPlay");
  // The leaderboard is built first, as the argument, because the Friends button needs it. It goes
  // under the global canvas and not inside the level popup, so it can lie over that popup.
  if (global && levelPopup) BuildBestScore(levelPopup, BuildLeaderboard(global, store), store);
}

}  // namespace quince::app
