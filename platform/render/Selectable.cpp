/*
 * Keeps the list of live controls and turns pointer, selection and typing calls into state, tint
 * and text. A control joins the list in its constructor and leaves it in its destructor, so
 * disabled ones are listed too. In an input field, both SetText and ProcessTyping build a cleaned
 * string first, store it in text_, and then fire onValueChanged if it differs. Refresh derives the
 * label and the placeholder from text_ and runs again in LateUpdate, which keeps the caret
 * blinking.
 */
#include "platform/render/Selectable.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/render/EventSystem.h"
#include "platform/render/Graphic.h"

namespace render {

namespace {
std::vector<Selectable*>& Selectables() {
  // Never freed: components still unregister from it while the program exits.
  static auto* s = new std::vector<Selectable*>();
  return *s;
}

// Decodes one code point; advances i. Bad bytes read as U+FFFD.
char32_t NextCodePoint(const std::string& s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  // The lead byte gives the number of continuation bytes, and 0x3F >> extra keeps its payload
  // bits. E2 82 AC: extra is 2, the lead leaves 2, and the result is 0x20AC.
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t cp = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so the next call starts on it and a cut sequence can't
    // swallow a good character.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

// Drops trailing continuation bytes up to and including the byte that starts the character: E2 82
// AC goes in three pops, "a" in one.
void PopCodePoint(std::string& s) {
  while (!s.empty()) {
    const auto b = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((b & 0xC0) != 0x80) break;
  }
}
}  // namespace

std::size_t Utf8Length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// ---- Selectable ----

Selectable::Selectable() {
  Selectables().push_back(this);
  EventSystem::InstallOnce();
}

Selectable::~Selectable() {
  auto& s = Selectables();
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

const std::vector<Selectable*>& Selectable::all() { return Selectables(); }

bool Selectable::IsInteractable() const { return interactable && isActiveAndEnabled() && !destroyPending(); }

Graphic* Selectable::graphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::LateUpdate() {
  // Disabled wins over pressed. The tint is recomputed at each call, so changing `interactable`
  // needs no notification.
  if (Graphic* g = graphic())
    g->tint = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Selectable::OnDisable() {
  pressed_ = false;
  if (Graphic* g = graphic()) g->tint = normalColor;
}

// ---- Button ----

void Button::OnPointerClick() { onClick.Invoke(); }

// ---- Toggle ----

void Toggle::Show() {
  // This is the check mark field, which hides the base's graphic() method; the state tint still
  // goes to targetGraphic or the object's own graphic.
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  Show();
}

void Toggle::SetIsOn(bool on) {
  // Handlers run only on a real change and after isOn_ holds the new value, so a handler setting
  // the same value again ends here.
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick() { SetIsOn(!isOn_); }

void Toggle::Start() { Show(); }

// ---- InputField ----

bool InputField::Accepts(char32_t c) const {
  if (c < 0x20 || c == 0x7F) return false;
  switch (contentType) {
    case ContentType::IntegerNumber:
      return (c >= '0' && c <= '9') || (c == '-' && text_.empty());
    case ContentType::EmailAddress:
      return c != ' ';
    default:
      return true;
  }
}

void InputField::SetText(std::string value) {
  // Clean what is set the same way as what is typed: no control characters, the limit holds.
  std::string clean;
  std::size_t i = 0, count = 0;
  while (i < value.size()) {
    const std::size_t start = i;
    const char32_t c = NextCodePoint(value, i);
    // Skipped before the limit is tested: with a limit of 3, "abc" plus a newline reports no cut,
    // while "abcd" does.
    if (c < 0x20 || c == 0x7F) continue;
    if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) {
      onCharacterLimit.Invoke(characterLimit);
      break;
    }
    clean.append(value, start, i - start);
    ++count;
  }
  if (clean == text_) return Refresh();
  text_ = std::move(clean);
  Refresh();
  onValueChanged.Invoke(text_);
}

void InputField::ProcessTyping() {
  if (!focused_) return;
  // Edits gather in a copy, so a frame fires onValueChanged at most once, and not at all when its
  // edits cancel out.
  std::string next = text_;
  bool submit = false, cut = false;
  const std::string& typed = engine::Input::inputString();
  std::size_t i = 0;
  while (i < typed.size()) {
    const std::size_t start = i;
    const char32_t c = NextCodePoint(typed, i);
    if (c == '\b') {
      PopCodePoint(next);
    } else if (c == '\n' || c == '\r') {
      submit = true;
    } else if (Accepts(c) && c != 0xFFFD) {
      if (characterLimit > 0 && Utf8Length(next) >= static_cast<std::size_t>(characterLimit)) {
        cut = true;
        // Goes on instead of stopping, because a later backspace or Return in the same input must
        // still count.
        continue;
      }
      // Accepts looks at text_, which is not updated until the loop ends. Typing "5-" into an
      // empty field passes there and is stopped here.
      if (contentType == ContentType::IntegerNumber && c == '-' && !next.empty()) continue;
      next.append(typed, start, i - start);
    }
  }
  if (cut) onCharacterLimit.Invoke(characterLimit);
  if (engine::Input::GetKeyDown(engine::KeyCode::Backspace)) PopCodePoint(next);
  if (engine::Input::GetKeyDown(engine::KeyCode::Return)) submit = true;
  if (next != text_) {
    text_ = std::move(next);
    onValueChanged.Invoke(text_);
  }
  Refresh();
  // Comes after text_ is stored, so onEndEdit receives this frame's typing.
  if (submit) DeactivateInputField();
}

void InputField::ActivateInputField() { EventSystem::SetSelectedGameObject(gameObject()); }

void InputField::DeactivateInputField() {
  // When something else is selected, its selection must stay, so only this field's editing ends.
  if (EventSystem::currentSelectedGameObject() == gameObject())
    EventSystem::SetSelectedGameObject(nullptr);
  else
    OnDeselect();
}

void InputField::OnPointerClick() {}

void InputField::OnSelect() {
  if (!IsInteractable()) return;
  focused_ = true;
  Refresh();
}

void InputField::OnDeselect() {
  // Makes onEndEdit fire once per focus, even if a handler deactivates the field again.
  if (!focused_) return;
  focused_ = false;
  Refresh();
  onEndEdit.Invoke(text_);
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  Refresh();
}

void InputField::Refresh() {
  if (Text* label = textComponent.get()) {
    std::string shown = contentType == ContentType::Password ? std::string(Utf8Length(text_), asteriskChar) : text_;
    // A caret that blinks in real time, so it also blinks while the game is paused.
    if (focused_ && static_cast<long>(engine::Time::unscaledTime() * 2) % 2 == 0) shown += '|';
    label->text = std::move(shown);
  }
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

}  // namespace render
