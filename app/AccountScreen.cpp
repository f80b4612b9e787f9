/*
 * Builds the account window and the sign-in chooser out of ui_kit elements and connects their
 * buttons to the component that acts on them. BuildAccountScreen adds the AccountController to the
 * canvas, gives it the store, and passes it to one builder per panel; each builder writes the
 * widgets it made back into the controller's fields, which is how the controller reaches them
 * later. The panels share one frame, and the sign-in panel is the one left active.
 * BuildIdentityChooser makes a separate canvas with its own IdentityChooser, and
 * InstallAccountServices registers it for later sign-ins.
 */
#include "app/AccountScreen.h"

#include <memory>
#include <utility>

#include "platform/render/RectTransform.h"
#include "platform/sdk/GameServer.h"
#include "platform/sdl/SdlPictureDecoder.h"
#include "ui/WidgetKit.h"
#include "ui/account/AccountController.h"
#include "ui/account/IdentityChooser.h"
#include "services/PlayerAvatar.h"
#include "ui/account/ProfileLabels.h"
#include "server/Embedded.h"
#include "services/RecordStore.h"

namespace quince::app {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec2;

namespace {

const Color kInk = Color::FromRGBA8(90, 40, 20);
const Color kHint = Color::FromRGBA8(150, 120, 110);
// Black at 0.6 opacity: 40% of what lies under a blocker still shows through.
const Color kDim{0, 0, 0, 0.6f};

// Turns a method without arguments into a click callback. The callback holds a Ref, not the raw
// pointer, and tests it at each press, so a press does nothing once the target is gone.
template <class T>
std::function<void()> Call(T* target, void (T::*fn)()) {
  Ref<T> ref(target);
  return [ref, fn] {
    if (ref) (ref.get()->*fn)();
  };
}

// Plain text on the panel's light face.
render::Text* Caption(GameObject* parent, const std::string& name, const std::string& text, float y, int size,
                      Vec2 box = {420, 44}) {
  // The y offset counts from the parent's centre, upwards, and x is fixed at 0. A caller that
  // wants the text off centre has to move its RectTransform afterwards, as BuildLogin does for
  // "RememberLabel".
  render::Text* t =
      ui_kit::Label(ui_kit::Element(parent, name, {0.5f, 0.5f}, {0, y}, box), text, size, ui_kit::MenuText(kInk));
  t->outline = false;
  return t;
}

render::Text* Title(GameObject* panel, const std::string& text) {
  // Clear of the window's close button at the top right.
  render::Text* t =
      ui_kit::Label(ui_kit::Element(panel, "Title", {0.5f, 0.5f}, {0, 290}, {280, 64}), text, 44, ui_kit::MenuText());
  t->face = render::FontFace::Display;  // the face of every title
  return t;
}

// A text field: a white box, the typed text, a grey placeholder while it is empty.
render::InputField* Field(GameObject* parent, const std::string& name, const std::string& placeholder, float y,
                          render::InputField::ContentType type, int limit) {
  GameObject* go = ui_kit::Element(parent, name, {0.5f, 0.5f}, {0, y}, {400, 62});
  auto* back = go->AddComponent<render::Image>();
  back->color = Color::FromRGBA8(255, 250, 244);
  auto* field = go->AddComponent<render::InputField>();
  field->contentType = type;
  field->characterLimit = limit;
  // The placeholder and the typed text share one place, size and alignment, so typing starts where
  // the hint stood. At 376 in a box 400 wide they keep a margin of 12 on each side.
  GameObject* hintObj = ui_kit::Element(go, "Placeholder", {0.5f, 0.5f}, {0, 0}, {376, 50});
  render::Text* hint = ui_kit::Label(hintObj, placeholder, 26, ui_kit::MenuText(kHint));
  hint->outline = false;
  hint->alignment = render::TextAnchor::MiddleLeft;
  GameObject* textObj = ui_kit::Element(go, "Text", {0.5f, 0.5f}, {0, 0}, {376, 50});
  render::Text* text = ui_kit::Label(textObj, "", 26, ui_kit::MenuText(kInk));
  text->outline = false;
  text->alignment = render::TextAnchor::MiddleLeft;
  field->textComponent = text;
  field->placeholder = hint;
  return field;
}

// The form keeps at most `limit` characters of a field; the player is told once when more were cut.
void SayWhenCut(render::InputField* field, AccountController* c, const std::string& what) {
  Ref<AccountController> ref(c);
  // Shared by pointer because the listener may be copied: the copies must see one flag, and a
  // plain captured bool could not be changed inside this lambda.
  auto told = std::make_shared<bool>(false);
  field->onCharacterLimit.AddListener([ref, what, told](int limit) {
    // exchange returns the old value and leaves true behind: the first cut reads false and shows
    // the message, later ones read true and return. The flag is never set back, so each field
    // speaks once in its lifetime. While the controller is gone the test stops at !ref and the
    // flag stays as it was.
    if (!ref || std::exchange(*told, true)) return;
    ref->showNotificationMessage("Alert", what + " can be at most " + std::to_string(limit) +
                                              " characters long; the rest was not taken.");
  });
}

// The position is that of the button's centre, measured from the parent's centre.
render::Button* SmallButton(GameObject* parent, const std::string& name, const std::string& caption, Vec2 at, Vec2 size,
                            std::function<void()> onClick) {
  return ui_kit::PictureButton(parent, name, caption, {0.5f, 0.5f}, at, size, std::move(onClick),
                               "Sprites/Menu/button_small");
}

// As large as the frame and centred in it, so the panels lie exactly on top of one another. Which
// one the player sees depends on which is active; two active at once would overlap.
GameObject* Panel(GameObject* window, const std::string& name) {
  GameObject* panel = ui_kit::Element(window, name, {0.5f, 0.5f}, {0, 0}, {480, 720});
  return panel;
}

// Unlike the other builders this one does not deactivate its panel, which makes it the first one
// seen when the window opens.
void BuildLogin(GameObject* window, AccountController* c) {
  GameObject* p = Panel(window, "LoginPanel");
  Title(p, "Sign in");
  c->loginEmail = Field(p, "Email", "E-mail", 190, render::InputField::ContentType::EmailAddress, 254);
  c->loginPassword = Field(p, "Password", "Password", 115, render::InputField::ContentType::Password, 128);
  SayWhenCut(c->loginPassword.get(), c, "A password");

  GameObject* remember = ui_kit::Element(p, "RememberMe", {0.5f, 0.5f}, {-150, 50}, {44, 44});
  remember->AddComponent<render::Image>()->color = Color::FromRGBA8(255, 250, 244);
  auto* toggle = remember->AddComponent<render::Toggle>();
  GameObject* check = ui_kit::Element(remember, "Checkmark", {0.5f, 0.5f}, {0, 0}, {28, 28});
  auto* mark = check->AddComponent<render::Image>();
  mark->color = Color::FromRGBA8(60, 160, 70);
  // The tick lies over the toggle's box; without this it would take presses meant for the box.
  mark->raycastTarget = false;
  toggle->graphic = mark;
  // Sets the starting state without telling change listeners, since the player has not chosen
  // anything yet.
  toggle->SetIsOnWithoutNotify(false);
  c->rememberMe = toggle;
  Caption(p, "RememberLabel", "Remember me", 50, 26, {260, 44})->alignment = render::TextAnchor::MiddleLeft;
  // Caption centred the label at x 0. At x 10 and 260 wide it runs from -120 to 140, which leaves
  // 8 between it and the tick box, whose right edge is at -150 + 22 = -128.
  p->transform().Find("RememberLabel")->gameObject()->GetComponent<render::RectTransform>()->SetAnchoredPosition({10, 50});

  ui_kit::PictureButton(p, "SignIn", "Sign in", {0.5f, 0.5f}, {0, -25}, {300, 84},
                        Call(c, &AccountController::LoginUser));
  SmallButton(p, "Forgot", "Forgot password?", {0, -105}, {300, 62}, Call(c, &AccountController::OpenForgetPassPanel));
  Caption(p, "Or", "or sign in with", -162, 24);
  // Two buttons 190 wide at -105 and 105 cover 10 to 200 on either side of the centre, with a gap
  // of 20 between them.
  SmallButton(p, "Google", "Google", {-105, -212}, {190, 66}, Call(c, &AccountController::GoogleSignInClick));
  SmallButton(p, "Facebook", "Facebook", {105, -212}, {190, 66}, Call(c, &AccountController::SocialSignIn_Click));
  // Inside the frame's border (the frame is 720 tall, this one's foot 40 above its edge).
  SmallButton(p, "CreateAccount", "Create an account", {0, -289}, {300, 62},
              Call(c, &AccountController::OpenSignUpPanel));
  c->loginPanel = p;
}

void BuildSignUp(GameObject* window, AccountController* c) {
  GameObject* p = Panel(window, "SignupPanel");
  Title(p, "Create account");
  c->signupEmail = Field(p, "Email", "E-mail", 200, render::InputField::ContentType::EmailAddress, 254);
  // The minimum of 6 is just placeholder text here; the field itself holds only the upper limit of
  // 128.
  c->signupPassword = Field(p, "Password", "Password (6 or more)", 125, render::InputField::ContentType::Password, 128);
  c->signupCPassword =
      Field(p, "ConfirmPassword", "Password again", 50, render::InputField::ContentType::Password, 128);
  c->signupUserName = Field(p, "UserName", "Your name", -25, render::InputField::ContentType::Standard, 40);
  SayWhenCut(c->signupPassword.get(), c, "A password");
  SayWhenCut(c->signupCPassword.get(), c, "A password");
  SayWhenCut(c->signupUserName.get(), c, "A name");
  ui_kit::PictureButton(p, "SignUp", "Create", {0.5f, 0.5f}, {0, -125}, {300, 84},
                        Call(c, &AccountController::SignUpUser));
  SmallButton(p, "Back", "Back to sign in", {0, -220}, {300, 62}, Call(c, &AccountController::OpenLoginPanel));
  p->SetActive(false);
  c->signupPanel = p;
}

void BuildProfile(GameObject* window, AccountController* c) {
  GameObject* p = Panel(window, "ProfilePanel");
  Title(p, "Your account");
  GameObject* frame = ui_kit::Element(p, "Avatar", {0.5f, 0.5f}, {0, 145}, {150, 150});
  ui_kit::Art(frame, "Sprites/Avatars/player");
  // Laid over the default picture at the same size, so the default is what shows while the photo's
  // image is disabled.
  GameObject* photo = ui_kit::Element(frame, "Photo", {0.5f, 0.5f}, {0, 0}, {150, 150});
  auto* avatar = photo->AddComponent<PlayerAvatar>();
  // Copied from the controller at this moment, so c->store has to be set before this builder runs.
  avatar->store = c->store;
  avatar->image = ui_kit::Art(photo, "");
  avatar->image->SetEnabled(false);  // until a picture has arrived
  auto* labels = p->AddComponent<ProfileLabels>();
  labels->store = c->store;
  labels->nameLabel = Caption(p, "Name", "", 30, 34);
  labels->nameLabel->fontStyle = render::FontStyle::Bold;
  labels->emailLabel = Caption(p, "Email", "", -20, 24);
  ui_kit::PictureButton(p, "SignOut", "Sign out", {0.5f, 0.5f}, {0, -140}, {300, 84},
                        Call(c, &AccountController::LogOut));
  p->SetActive(false);
  c->profilePanel = p;
}

void BuildForgotPassword(GameObject* window, AccountController* c) {
  GameObject* p = Panel(window, "ForgetPasswordPanel");
  Title(p, "Forgot password");
  // The sentence may take a second line, hence the wrap and a box 70 high instead of the usual 44.
  Caption(p, "Hint", "We send you a link to choose a new password.", 170, 24, {400, 70})->wrap = true;
  c->forgetPassEmail = Field(p, "Email", "E-mail", 80, render::InputField::ContentType::EmailAddress, 254);
  ui_kit::PictureButton(p, "Send", "Send the link", {0.5f, 0.5f}, {0, -30}, {300, 84},
                        Call(c, &AccountController::forgetPass));
  SmallButton(p, "Back", "Back to sign in", {0, -125}, {300, 62}, Call(c, &AccountController::OpenLoginPanel));
  p->SetActive(false);
  c->forgetPasswordPanel = p;
}

// A dim layer over the whole window that takes the pointer, so nothing under it can be pressed.
GameObject* Blocker(GameObject* parent, const std::string& name) {
  GameObject* go = ui_kit::Element(parent, name, {0.5f, 0.5f}, {0, 0}, {540, 960});
  // Replaces the size given above, so the layer follows its parent whatever the parent's size is.
  go->GetComponent<render::RectTransform>()->FillParent();
  auto* dim = go->AddComponent<render::Image>();
  dim->color = kDim;
  dim->raycastTarget = true;
  return go;
}

void BuildNotification(GameObject* window, AccountController* c) {
  GameObject* box = Blocker(window, "NotificationPanel");
  GameObject* plate = ui_kit::Element(box, "Box", {0.5f, 0.5f}, {0, 0}, {440, 330});
  ui_kit::Art(plate, "Sprites/Menu/panel")->raycastTarget = true;
  render::Text* title =
      ui_kit::Label(ui_kit::Element(plate, "Title", {0.5f, 0.5f}, {0, 110}, {380, 60}), "", 40, ui_kit::MenuText());
  title->face = render::FontFace::Display;
  render::Text* message = Caption(plate, "Message", "", 15, 28, {380, 120});
  message->wrap = true;
  SmallButton(plate, "OK", "OK", {0, -105}, {160, 66}, Call(c, &AccountController::CloseNotif_Panel));
  // Both texts start empty; the controller gets them here to write each message into the same box.
  c->notif_Title_Text = title;
  c->notif_Message_Text = message;
  box->SetActive(false);
  c->notificationPanel = box;
}

// This overlay has no button, so the player cannot dismiss it: whoever activates it must also
// deactivate it, on failure too.
void BuildLoading(GameObject* window, AccountController* c) {
  GameObject* overlay = Blocker(window, "LoadingPanel");
  ui_kit::Label(ui_kit::Element(overlay, "Text", {0.5f, 0.5f}, {0, 0}, {400, 80}), "Please wait…", 40,
                ui_kit::MenuText());
  overlay->SetActive(false);
  c->loadingPanel = overlay;
}

}  // namespace

// Does nothing on a default-made screen or once the window is gone. It does not choose a panel, so
// the window comes back with the one that was active when it was closed.
void AccountScreen::Open() const {
  if (window) window->SetActive(true);
}

AccountScreen BuildAccountScreen(GameObject* canvas, RecordStore* store) {
  AccountScreen screen;
  // On the canvas itself, which stays active: the window is one of its popups and may be closed.
  auto* c = canvas->AddComponent<AccountController>();
  // Must come before the builders: BuildProfile copies this pointer into the avatar and the
  // labels.
  c->store = store;

  GameObject* window = Blocker(canvas, account_names::kWindow);
  GameObject* frame = ui_kit::Element(window, "Frame", {0.5f, 0.5f}, {0, 0}, {480, 720});
  ui_kit::Art(frame, "Sprites/Menu/panel")->raycastTarget = true;
  BuildLogin(frame, c);
  BuildSignUp(frame, c);
  BuildProfile(frame, c);
  BuildForgotPassword(frame, c);
  Ref<GameObject> windowRef(window);
  // The round close button every popup has.
  ui_kit::IconButton(frame, "Close", "close", ui_kit::Colour::Red, {1, 1}, {-8, -8}, 64)
      ->onClick.AddListener([windowRef] {
        // Closing hides the window and destroys nothing, so the controller's references to the
        // panels stay good and Open can show it again.
        if (windowRef) windowRef->SetActive(false);
      });
  // Children of the window, not of the frame, and made after it, so they cover the frame together
  // with its close button. The busy overlay comes last and so lies over the message box as well.
  BuildNotification(window, c);
  BuildLoading(window, c);
  window->SetActive(false);

  screen.controller = c;
  screen.window = window;
  return screen;
}

// Returns before the player has chosen: the answer callback moves into the chooser, which hears of
// the choice through Pick or Cancel.
void BuildIdentityChooser(std::string_view provider, const std::vector<sdk::IdentityAccount>& players,
                          std::function<void(std::optional<std::string>)> answer) {
  GameObject* canvas = ui_kit::ScreenCanvas(account_names::kChooserCanvas, 60);
  auto* chooser = canvas->AddComponent<IdentityChooser>();
  chooser->answer = std::move(answer);
  GameObject* dim = Blocker(canvas, "Dim");
  const float rowHeight = 84;
  // 230 covers the title, the provider line and Cancel, and each player adds 84: two players make
  // 398, three make 482. With no players the plate holds just the heading and Cancel.
  const float height = 230 + rowHeight * static_cast<float>(players.size());
  GameObject* plate = ui_kit::Element(dim, "Box", {0.5f, 0.5f}, {0, 0}, {460, height});
  ui_kit::Art(plate, "Sprites/Menu/panel")->raycastTarget = true;
  render::Text* title = ui_kit::Label(ui_kit::Element(plate, "Title", {0.5f, 1}, {0, -28}, {400, 56}),
                                      "Choose an account", 36, ui_kit::MenuText());
  title->face = render::FontFace::Display;
  // Which sign-in the player is choosing for.
  render::Text* via = ui_kit::Label(ui_kit::Element(plate, "Provider", {0.5f, 1}, {0, -84}, {400, 34}),
                                 "to sign in with " + std::string(provider), 24, ui_kit::MenuText(kInk));
  via->outline = false;
  Ref<IdentityChooser> ref(chooser);
  for (std::size_t i = 0; i < players.size(); ++i) {
    const sdk::IdentityAccount& player = players[i];
    // Measured down from the plate's top edge: -140, -224, -308 and so on. Rows 74 high at steps
    // of 84 leave a gap of 10.
    const float y = -140 - rowHeight * static_cast<float>(i);
    GameObject* row = ui_kit::Element(plate, "Player" + std::to_string(i + 1), {0.5f, 1}, {0, y}, {400, 74});
    row->AddComponent<render::Image>()->color = Color::FromRGBA8(255, 250, 244);
    auto* button = row->AddComponent<render::Button>();
    // A copy, because player refers into the caller's vector, which may no longer exist when the
    // button is pressed.
    const std::string id = player.id;
    button->onClick.AddListener([ref, id] {
      if (ref) ref->Pick(id);
    });
    // Name above, e-mail below the row's middle: the name covers -6 to 30 and the e-mail -31 to
    // -5, both inside the row's half height of 37.
    render::Text* name = ui_kit::Label(ui_kit::Element(row, "Name", {0, 0.5f}, {20, 12}, {360, 36}), player.name, 28,
                                       ui_kit::MenuText(kInk));
    name->outline = false;
    name->alignment = render::TextAnchor::MiddleLeft;
    render::Text* mail = ui_kit::Label(ui_kit::Element(row, "Email", {0, 0.5f}, {20, -18}, {360, 26}), player.email, 20,
                                       ui_kit::MenuText(kHint));
    mail->outline = false;
    mail->alignment = render::TextAnchor::MiddleLeft;
  }
  ui_kit::PictureButton(plate, "Cancel", "Cancel", {0.5f, 0}, {0, 22}, {200, 66}, [ref] {
    if (ref) ref->Cancel();
  }, "Sprites/Menu/button_small");
}

// Registers functions and builds no screen itself. Run calls it before the first scene is loaded,
// so the chooser is in place before a sign-in can ask for it.
void InstallAccountServices() {
  sdl::InstallPictureDecoder();
  sdk::LocalIdentity::SetChooser(BuildIdentityChooser);
  // Without --server the accounts and the cloud record are on the game's own server, in the data folder.
  sdk::GameServer::SetEmbeddedStarter(server::StartEmbedded);
}

}  // namespace quince::app
