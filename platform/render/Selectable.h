#pragma once
// Interface controls the pointer can press: buttons, toggles and text input fields.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace render {

class Graphic;
class Text;

// A list of handlers. Invoke calls a copy, so a handler may add or remove handlers safely.
template <class... Args>
class UIEvent {
 public:
  void AddListener(std::function<void(Args...)> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }
  void Invoke(Args... args) const {
    auto copy = listeners_;
    for (auto& fn : copy)
      if (fn) fn(args...);
  }

 private:
  std::vector<std::function<void(Args...)>> listeners_;
};

class Selectable : public engine::Behaviour {
 public:
  Selectable();
  ~Selectable() override;

  bool interactable = true;
  // Tinted by state; the object's own graphic when not set.
  engine::Ref<Graphic> targetGraphic;
  engine::Color normalColor = engine::Color::White();
  engine::Color pressedColor = engine::Color::FromRGBA8(200, 200, 200);
  engine::Color disabledColor = engine::Color{0.78f, 0.78f, 0.78f, 0.5f};

  // Interactable, active and enabled.
  bool IsInteractable() const;
  bool pressed() const { return pressed_; }

  // Called by the event system.
  virtual void OnPointerDown() { pressed_ = true; }
  virtual void OnPointerUp() { pressed_ = false; }
  virtual void OnPointerClick() {}
  virtual void OnSelect() {}
  virtual void OnDeselect() {}

  void LateUpdate() override;
  void OnDisable() override;

  static const std::vector<Selectable*>& all();

 protected:
  Graphic* graphic() const;

 private:
  bool pressed_ = false;
};

class Button : public Selectable {
 public:
  UIEvent<> onClick;
  void OnPointerClick() override;
};

class Toggle : public Selectable {
 public:
  // Shown while on (the check mark).
  engine::Ref<Graphic> graphic;
  UIEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void OnPointerClick() override;
  void Start() override;

 private:
  void Show();
  bool isOn_ = true;
};

class InputField : public Selectable {
 public:
  enum class ContentType { Standard, Password, EmailAddress, IntegerNumber };

  engine::Ref<Text> textComponent;
  engine::Ref<Graphic> placeholder;  // shown while the text is empty
  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;  // 0: no limit (counted in characters, not bytes)
  char asteriskChar = '*';
  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;
  // Typed or set text was cut at characterLimit (argument: the limit), so the form can say so.
  UIEvent<int> onCharacterLimit;

  const std::string& text() const { return text_; }
  void SetText(std::string value);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  // Typed text and editing keys of this frame (the event system calls this while focused).
  void ProcessTyping();
  void OnPointerClick() override;
  void OnSelect() override;
  void OnDeselect() override;
  void LateUpdate() override;

 private:
  bool Accepts(char32_t c) const;
  void Refresh();
  std::string text_;
  bool focused_ = false;
};

// Length in characters of UTF-8 text.
std::size_t Utf8Length(const std::string& s);

}  // namespace render
