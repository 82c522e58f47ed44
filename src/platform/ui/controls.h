#pragma once
// The interface's controls: buttons, sliders, scroll views, text fields and drop-down lists.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/binding.h"
#include "platform/input/events.h"
#include "platform/ui/event_binding.h"
#include "platform/ui/graphic.h"

namespace engine {

// A control with an interactable flag and a colour tint of its target graphic by state.
class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
    TM_OBJECT(Selectable, Behaviour)
    enum class Transition { None = 0, ColorTint = 1 };
    Selectable() { SetWantsUpdate(false); }

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;  // null: the graphic on the same object
    Color normalColor = Color::white();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    bool isPressed() const { return pressed_; }
    Graphic* graphic() const;
    // Applies the state's tint.
    void RefreshTint();
    // The look that follows the control's state (its tint; a slider's fill, a field's text). The layout
    // pass calls it every frame, so a changed flag or value shows at once.
    virtual void UpdateLook() { RefreshTint(); }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDisable() override;

    static void Describe(TypeBuilder<Selectable>& t);

  protected:
    bool pressed_ = false;
};

// Fires on a release over itself: sets the event system's selected object to itself, then calls the
// bindings in order, then the listeners added in code.
class Button : public Selectable, public IPointerClickHandler {
    TM_OBJECT(Button, Selectable)
    std::vector<MethodBinding> onClick;

    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // What a click does; nothing unless interactable.
    void Press();

    void OnPointerClick(PointerEventData& e) override;

    static void Describe(TypeBuilder<Button>& t);

  private:
    std::vector<std::function<void()>> listeners_;
};

// A value between minValue and maxValue, set by pressing or dragging along the slider's rectangle.
// `fillRect` and `handleRect` follow the value through their anchors.
class Slider : public Selectable, public IDragHandler {
    TM_OBJECT(Slider, Selectable)
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    std::vector<EventBinding<float>> onValueChanged;

    // Held within minValue and maxValue, whole when wholeNumbers.
    float value() const { return Clamp(value_); }
    void SetValue(float v);  // notifies when the value changes
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }
    void AddListener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }
    // Moves the fill and the handle to the value.
    void UpdateVisuals();
    void UpdateLook() override {
        UpdateVisuals();
        RefreshTint();
    }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

    static void Describe(TypeBuilder<Slider>& t);

  private:
    float Clamp(float v) const;
    void SetFromPointer(Vector2 screen);
    float value_ = 0;
    std::vector<std::function<void(float)>> listeners_;
};

// A view whose content is dragged by the pointer (no inertia). Subclasses may override the handlers;
// a drag moves the content only after the base OnBeginDrag has run.
class ScrollRect : public Behaviour,
                   public IPointerDownHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
    TM_OBJECT(ScrollRect, Behaviour)
    // Elastic keeps the content inside the view like Clamped: without inertia there is no bounce.
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    ScrollRect() { SetWantsUpdate(false); }

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null: the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;

    // 0 shows the content's left (bottom) edge, 1 its right (top) edge; 0 when the content fits the view.
    Vector2 normalizedPosition() const {
        return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
    }
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);
    bool isDragging() const { return dragging_; }
    RectTransform* viewRect() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnDisable() override { dragging_ = false; }

    static void Describe(TypeBuilder<ScrollRect>& t);

  private:
    // The content's rectangle in the view's local space.
    bool ContentInView(Rect& content, Rect& view) const;
    void Clamp();
    void SetNormalized(int axis, float v);
    float Normalized(int axis) const;
    bool dragging_ = false;
    Vector2 startPointer_;  // view-local
    Vector2 startContent_;  // anchored position
};

// A one-line text field: a tap focuses it, typed text arrives through UiInput, Backspace deletes the last
// character, Return (or a press elsewhere) ends editing and calls onEndEdit with the text.
class InputField : public Selectable, public IPointerClickHandler {
    TM_OBJECT(InputField, Selectable)
    std::string text;
    int characterLimit = 0;  // 0: no limit; counted in characters, not bytes
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    std::vector<EventBinding<std::string>> onValueChanged;
    std::vector<EventBinding<std::string>> onEndEdit;

    bool isFocused() const;
    void ActivateInputField();
    void DeactivateInputField();  // ends editing (onEndEdit) when focused
    // Shows the text (and the caret while focused) in textComponent; hides the placeholder over text.
    void UpdateDisplay();
    void UpdateLook() override {
        UpdateDisplay();
        RefreshTint();
    }

    void OnPointerClick(PointerEventData& e) override;
    void OnDisable() override;

    // Typed text (control characters dropped, cut at characterLimit) and the Backspace key.
    void Append(std::string_view utf8);
    void Backspace();

    static void Describe(TypeBuilder<InputField>& t);
};

// Text typed on the keyboard (SDL text input) and by the script runner's `type` command goes to the
// focused field.
class UiInput {
  public:
    // False when no field is focused.
    static bool TypeText(std::string_view utf8);
    static InputField* focused();
};

// A drop-down list of texts. A tap opens the list over the canvas; a tap on an option chooses it, a tap
// elsewhere closes the list.
class Dropdown : public Selectable, public IPointerClickHandler {
    TM_OBJECT(Dropdown, Selectable)
    std::vector<std::string> options;
    Ref<Text> captionText;
    std::vector<EventBinding<int>> onValueChanged;

    int value() const { return value_; }
    void SetValue(int v);  // notifies when the value changes
    void SetValueWithoutNotify(int v);
    void AddOptions(const std::vector<std::string>& more);
    void ClearOptions();
    void RefreshShownValue();
    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }
    // The shown list's option objects (for tests and the script runner): "Dropdown List/Item N".
    GameObject* listObject() const { return list_.get(); }

    void OnPointerClick(PointerEventData& e) override;
    void OnDisable() override { Hide(); }
    void Start() override { RefreshShownValue(); }

    static void Describe(TypeBuilder<Dropdown>& t);

  private:
    friend class DropdownItem;
    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

// One option of an open drop-down list (made by Dropdown::Show).
class DropdownItem : public Behaviour, public IPointerClickHandler {
    TM_OBJECT(DropdownItem, Behaviour)
    DropdownItem() { SetWantsUpdate(false); }
    Ref<Dropdown> dropdown;
    int index = -1;  // -1: the blocker around the list, which only closes it
    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
