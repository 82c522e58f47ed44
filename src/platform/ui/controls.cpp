/*
 * Turns pointer events and typed text into control state, and control state into tints, anchors
 * and captions. A press, drag or click ends in a setter, which stores the new state, refreshes the
 * visuals and only then calls the bound handlers, so a handler sees a control that is already up
 * to date. Scrolling, slider presses and the drop-down's placement convert between local spaces by
 * way of screen pixels, using the maps from UiSystem, and do nothing when an element has no
 * canvas. Text fields share one focus slot, through which typed text finds its field.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/core/world.h"

namespace engine {

namespace {
// The one focus slot for all fields, so at most one field is focused at a time. An empty Ref means
// that typed text has nowhere to go.
Ref<InputField>& Focused() {
    static Ref<InputField> f;
    return f;
}

// Maps a distance, not a point: tx and ty are left out, since a translation must not change a
// length or direction. With a = d = 2, b = c = 0 and tx = 100, the distance {10, 0} becomes {20,
// 0}, while Apply would give an x of 120.
Vector2 Linear(const Affine2& m, Vector2 v) {
    return {m.a * v.x + m.c * v.y, m.b * v.x + m.d * v.y};
}

// UTF-8 continuation bytes have the bit pattern 10xxxxxx. Every other byte starts a character.
bool IsContinuation(unsigned char ch) {
    return (ch & 0xC0) == 0x80;
}
// Counts the bytes that start a character: "aé" is the three bytes 61 C3 A9 and counts as 2. The
// encoding itself is not checked.
std::size_t CodePoints(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char ch : s) n += IsContinuation(ch) ? 0 : 1;
    return n;
}

// Asks for a RectTransform as the object's transform, which is what lets RT cast without a check.
GameObject* MakeUiObject(const std::string& name, Transform* parent, int sceneId) {
    GameObject* g = World::Get().NewObject(name, sceneId, &RectTransform::StaticType());
    g->transform()->SetParent(parent);
    return g;
}
// Unchecked cast: pass only objects made by MakeUiObject.
RectTransform* RT(GameObject* g) {
    return static_cast<RectTransform*>(g->transform());
}
}  // namespace

// ---------------- Selectable ----------------

Graphic* Selectable::graphic() const {
    // An explicit target wins; the lookup on the same object runs only when none is set or the Ref
    // has gone null.
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::RefreshTint() {
    Graphic* g = graphic();
    if (!g) return;
    // White is set here rather than leaving the graphic alone, so a tint applied earlier does not
    // stay after the transition is switched off.
    if (transition != Transition::ColorTint) {
        g->SetTint(Color::white());
        return;
    }
    // Disabled outranks pressed: a control switched off in mid-press shows disabledColor at once,
    // although pressed_ is still set.
    g->SetTint(!interactable ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Selectable::OnPointerDown(PointerEventData&) {
    pressed_ = IsInteractable();
    RefreshTint();
}

// Clears the press whatever the interactable flag says, so a control disabled while held down does
// not stay pressed.
void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    RefreshTint();
}

// A control disabled while held down may not see the release, so the press is forgotten here and
// it does not come back looking pressed.
void Selectable::OnDisable() {
    pressed_ = false;
}

void Selectable::Describe(TypeBuilder<Selectable>& t) {
    t.field("interactable", &Selectable::interactable)
        .field("transition", &Selectable::transition)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColor", &Selectable::normalColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor);
}

// ---------------- Button ----------------

void Button::Press() {
    if (!IsInteractable()) return;
    // The selection changes before any handler runs, so handlers can already read this button as
    // the selected object.
    EventSystem::current()->SetSelectedGameObject(gameObject());
    // Tested after each call below. Once a handler has destroyed the button, the remaining calls
    // are dropped and no member is touched again.
    Ref<Button> self(this);
    // Copies: a handler may change the lists or destroy the button.
    std::vector<MethodBinding> calls = onClick;
    for (const MethodBinding& b : calls) {
        b.Invoke();
        if (!self) return;
    }
    std::vector<std::function<void()>> fns = listeners_;
    for (auto& fn : fns) {
        World::Guard(this, "onClick", fn);
        if (!self) return;
    }
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::Describe(TypeBuilder<Button>& t) {
    t.field("onClick", &Button::onClick).method("Press", &Button::Press);
}

// ---------------- Slider ----------------

float Slider::Clamp(float v) const {
    // The limits are put in order first because std::clamp needs lo <= hi, and a slider may be set
    // up with minValue above maxValue.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    // Both sides of the comparison are clamped values. On a 0 to 10 slider standing at 10,
    // SetValue(15) changes nothing and calls no handler.
    float before = value();
    value_ = Clamp(v);
    UpdateVisuals();
    if (value() == before) return;
    float now = value();
    InvokeAll(onValueChanged, now);
    // Iterates over a copy, so a listener may add or remove listeners during the loop. Such a
    // change counts from the next notification on.
    std::vector<std::function<void(float)>> fns = listeners_;
    for (auto& fn : fns) World::Guard(this, "onValueChanged", [&] { fn(now); });
}

// Equal limits give 0 instead of a division by zero. Swapped limits work too: with minValue 10 and
// maxValue 0, a value of 2.5 gives (2.5 - 10) / -10 = 0.75.
float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return Mathf::Clamp01((value() - minValue) / (maxValue - minValue));
}

// Writes only anchors, so the parts keep following the value when their parent is resized. At t =
// 0.25 a LeftToRight fill spans 0 to 0.25 of its parent and a RightToLeft fill 0.75 to 1. Across
// the sliding axis both parts stretch over the whole parent.
void Slider::UpdateVisuals() {
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    bool across = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    float t = normalizedValue();
    auto axis = [across](Vector2& v) -> float& { return across ? v.x : v.y; };
    if (RectTransform* f = fillRect.get()) {
        f->anchorMin = {0, 0};
        f->anchorMax = {1, 1};
        if (reversed)
            axis(f->anchorMin) = 1 - t;
        else
            axis(f->anchorMax) = t;
    }
    if (RectTransform* h = handleRect.get()) {
        h->anchorMin = {0, 0};
        h->anchorMax = {1, 1};
        // Equal anchors along the axis pin the handle to one point, 0.25 or 0.75 for t = 0.25, so
        // its length there comes from sizeDelta alone.
        axis(h->anchorMin) = axis(h->anchorMax) = reversed ? 1 - t : t;
    }
}

void Slider::SetFromPointer(Vector2 screen) {
    // The bar's area: the fill's (or handle's) parent, else the slider itself.
    const RectTransform* area = dynamic_cast<RectTransform*>(transform());
    if (RectTransform* f = fillRect.get(); f && f->parentRect())
        area = f->parentRect();
    else if (RectTransform* h = handleRect.get(); h && h->parentRect())
        area = h->parentRect();
    Vector2 local;
    if (!area || !UiSystem::ScreenToLocal(area, screen, local)) return;
    // The position is measured from the rectangle's own corner, as local zero lies at the pivot.
    // With r.x = -100, a width of 200 and local.x = 50, t is 150 / 200 = 0.75, or 0.25 when the
    // direction is RightToLeft.
    Rect r = area->rect();
    bool across = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    float len = across ? r.width : r.height;
    if (len <= 0) return;
    float t = Mathf::Clamp01(across ? (local.x - r.x) / len : (local.y - r.y) / len);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // Sets the value on the press itself, so a tap on the bar is enough and no drag is needed.
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::Describe(TypeBuilder<Slider>& t) {
    // The "value" setter stores the raw number without notifying. value() applies the limits on
    // reading, so the number may be set before minValue and maxValue are.
    t.field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("direction", &Slider::direction)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .property<float>(
            "value", [](const Slider& s) { return s.value(); }, [](Slider& s, float v) { s.value_ = v; })
        .field("onValueChanged", &Slider::onValueChanged)
        .method("SetValue", &Slider::SetValue);
}

// ---------------- ScrollRect ----------------

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

// Takes the content's four corners to the screen and back into the view's space, then encloses
// them, so differing scales are accounted for and rotated content counts with its bounding box. On
// false the two rectangles must not be used.
bool ScrollRect::ContentInView(Rect& c, Rect& v) const {
    RectTransform* view = viewRect();
    RectTransform* cont = content.get();
    Affine2 vm, cm, vinv;
    if (!view || !cont || !UiSystem::ElementToScreen(view, vm) || !UiSystem::ElementToScreen(cont, cm) ||
        !vm.Invert(vinv))
        return false;
    Rect cr = cont->rect();
    Vector2 p[4] = {
        {cr.x, cr.y}, {cr.x + cr.width, cr.y}, {cr.x, cr.y + cr.height}, {cr.x + cr.width, cr.y + cr.height}};
    for (Vector2& q : p) q = vinv.Apply(cm.Apply(q));
    c = BoundsOfPoints(p, 4);
    v = view->rect();
    return true;
}

namespace {
// Moves `content` by a distance given in the view's local space.
void MoveContent(RectTransform* view, RectTransform* content, Vector2 deltaInView) {
    // The anchored position counts in the parent's units, so the distance goes from view to screen
    // and from there to the parent. If the view is drawn at 2 pixels per unit and the parent at 1,
    // a distance of 10 in the view becomes 20.
    RectTransform* parent = content->parentRect();
    Affine2 vm, pm, pinv;
    if (!parent || !UiSystem::ElementToScreen(view, vm) || !UiSystem::ElementToScreen(parent, pm) ||
        !pm.Invert(pinv))
        return;
    Vector2 d = Linear(pinv, Linear(vm, deltaInView));
    content->SetAnchoredPosition(content->anchoredPosition() + d);
}
}  // namespace

// Divides the part hidden before the view's left or bottom edge by all that is hidden. Content
// from -50 with width 300 in a view from 0 with width 100 hides 200, which gives 50 / 200 = 0.25.
float ScrollRect::Normalized(int axis) const {
    Rect c, v;
    if (!ContentInView(c, v)) return 0;
    float hidden = axis == 0 ? c.width - v.width : c.height - v.height;
    if (hidden <= 0) return 0;
    return axis == 0 ? (v.x - c.x) / hidden : (v.y - c.y) / hidden;
}

void ScrollRect::SetNormalized(int axis, float value) {
    Rect c, v;
    if (!ContentInView(c, v)) return;
    float hidden = axis == 0 ? c.width - v.width : c.height - v.height;
    if (hidden <= 0) return;
    // Inverse of Normalized: for 0.25 with 200 hidden and the view at 0, the content's edge
    // belongs at -50. The value is not limited to 0..1, and Clamp is not called here.
    float want = (axis == 0 ? v.x : v.y) - value * hidden;
    float d = want - (axis == 0 ? c.x : c.y);
    MoveContent(viewRect(), content.get(), axis == 0 ? Vector2{d, 0} : Vector2{0, d});
}

float ScrollRect::horizontalNormalizedPosition() const {
    return Normalized(0);
}
float ScrollRect::verticalNormalizedPosition() const {
    return Normalized(1);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    SetNormalized(0, v);
}
void ScrollRect::SetVerticalNormalizedPosition(float v) {
    SetNormalized(1, v);
}
// The axes are set one after the other, and each call measures the content anew. An axis whose
// content fits the view is left as it is.
void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalized(0, p.x);
    SetNormalized(1, p.y);
}

// Finds the smallest shift that leaves no gap at the view's edges. For example, content from -150
// to 50 in a view from 0 to 100 has its top 50 too low and moves up by 50. Content larger than the
// view can leave a gap at one end only, so the branches exclude each other.
void ScrollRect::Clamp() {
    if (movementType == MovementType::Unrestricted) return;
    Rect c, v;
    if (!ContentInView(c, v)) return;
    Vector2 d;
    if (horizontal) {
        if (c.width <= v.width)
            d.x = v.x - c.x;  // short content keeps to the left edge
        else if (c.x > v.x)
            d.x = v.x - c.x;
        else if (c.x + c.width < v.x + v.width)
            d.x = v.x + v.width - (c.x + c.width);
    }
    if (vertical) {
        float ctop = c.y + c.height, vtop = v.y + v.height;
        if (c.height <= v.height)
            d.y = vtop - ctop;  // short content keeps to the top edge
        else if (ctop < vtop)
            d.y = vtop - ctop;
        else if (c.y > v.y)
            d.y = v.y - c.y;
    }
    if (!(d == Vector2{})) MoveContent(viewRect(), content.get(), d);
}

// A press alone moves nothing; the drag takes its origin from the press position in OnBeginDrag.
void ScrollRect::OnPointerDown(PointerEventData&) {}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* c = content.get();
    // From the press, so the distance before the drag threshold is not lost.
    if (!c || !c->parentRect() || !UiSystem::ScreenToLocal(c->parentRect(), e.pressPosition, startPointer_))
        return;
    // Both start values belong to the space of the content's parent, which stays still while the
    // content moves, so the pointer's distance can be added directly to the anchored position.
    startContent_ = c->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = content.get();
    Vector2 local;
    if (!dragging_ || !c || !c->parentRect() || !UiSystem::ScreenToLocal(c->parentRect(), e.position, local))
        return;
    // Measured from the start of the drag, not from the last event, so errors do not add up. After
    // pulling 30 units past an edge, the pointer must come back those 30 units before the content
    // moves again.
    Vector2 d = local - startPointer_;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    c->SetAnchoredPosition(startContent_ + d);
    Clamp();
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::Describe(TypeBuilder<ScrollRect>& t) {
    t.field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("movementType", &ScrollRect::movementType)
        .property<float>(
            "horizontalNormalizedPosition",
            [](const ScrollRect& s) { return s.horizontalNormalizedPosition(); },
            [](ScrollRect& s, float v) { s.SetHorizontalNormalizedPosition(v); })
        .property<float>(
            "verticalNormalizedPosition", [](const ScrollRect& s) { return s.verticalNormalizedPosition(); },
            [](ScrollRect& s, float v) { s.SetVerticalNormalizedPosition(v); });
}

// ---------------- InputField ----------------

bool InputField::isFocused() const {
    return Focused().get() == this;
}

void InputField::ActivateInputField() {
    // Activating the focused field again does nothing, so a second tap does not end and restart
    // the editing.
    if (!IsInteractable() || isFocused()) return;
    // The old field must finish first: it switches text input off, and the call below switches it
    // on again for this field. In the other order the new field would be left without input.
    if (InputField* other = Focused().get()) other->DeactivateInputField();
    Focused().reset(this);
    Graphics::backend().SetTextInput(true);
    UpdateDisplay();
}

void InputField::DeactivateInputField() {
    if (!isFocused()) return;
    // The focus is given up before onEndEdit runs, so a handler that calls this method again
    // returns at once and the event is not raised twice.
    Focused().reset();
    Graphics::backend().SetTextInput(false);
    UpdateDisplay();
    std::string now = text;
    InvokeAll(onEndEdit, now);
}

// Filters first, then cuts to the limit, so dropped control characters use up no room. Bytes from
// 0x80 up pass the filter, which keeps multi-byte characters intact.
void InputField::Append(std::string_view utf8) {
    std::string add;
    for (char ch : utf8)
        if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f)
            add += ch;  // one line: no control characters
    if (characterLimit > 0) {
        std::size_t have = CodePoints(text), limit = static_cast<std::size_t>(characterLimit);
        if (have >= limit) return;
        // Stops at the start of the first character that no longer fits, never inside one. With a
        // limit of 5, 3 characters present and "abc" added, room is 2 and the loop breaks at "c"
        // with cut = 2.
        std::size_t room = limit - have, n = 0, cut = 0;
        for (; cut < add.size(); ++cut) {
            if (!IsContinuation(static_cast<unsigned char>(add[cut])) && n++ == room) break;
        }
        add.resize(cut);
    }
    if (add.empty()) return;
    text += add;
    UpdateDisplay();
    // Handlers get a copy, so one that rewrites the text does not change the value the others
    // receive.
    std::string now = text;
    InvokeAll(onValueChanged, now);
}

void InputField::Backspace() {
    if (text.empty()) return;
    // Steps back over continuation bytes to the start of the last character: in the bytes 61 C3
    // A9, i goes from 2 to 1, and the erase leaves "a".
    std::size_t i = text.size() - 1;
    while (i > 0 && IsContinuation(static_cast<unsigned char>(text[i]))) --i;
    text.erase(i);
    UpdateDisplay();
    std::string now = text;
    InvokeAll(onValueChanged, now);
}

void InputField::UpdateDisplay() {
    if (Text* t = textComponent.get()) {
        // The caret shows during the first half of each second. It is added to the displayed
        // string only and never enters `text`, so it needs repeated calls to blink.
        bool caret = isFocused() && std::fmod(Time::unscaledTime, 1.f) < 0.5f;
        t->text = caret ? text + "|" : text;
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(text.empty());
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Releases the focus and text input without calling onEndEdit, unlike DeactivateInputField.
    if (isFocused()) {
        Focused().reset();
        Graphics::backend().SetTextInput(false);
    }
}

void InputField::Describe(TypeBuilder<InputField>& t) {
    t.field("text", &InputField::text)
        .field("characterLimit", &InputField::characterLimit)
        .field("textComponent", &InputField::textComponent)
        .setsText()
        .field("placeholder", &InputField::placeholder)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit);
}

// True means that a field had the focus, not that text was added: the field may be full or drop
// every character.
bool UiInput::TypeText(std::string_view utf8) {
    InputField* f = Focused().get();
    if (!f) return false;
    f->Append(utf8);
    return true;
}

InputField* UiInput::focused() {
    return Focused().get();
}

// ---------------- Dropdown ----------------

void Dropdown::SetValueWithoutNotify(int v) {
    // With 3 options a value of 7 becomes 2 and -1 becomes 0. An empty list gives 0, as there is
    // no last index to clamp to.
    value_ = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    RefreshShownValue();
}

void Dropdown::SetValue(int v) {
    int before = value_;
    SetValueWithoutNotify(v);
    if (value_ != before) InvokeAll(onValueChanged, value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
    // The chosen index stays the same, but the caption can change: the first options added to an
    // empty list make the entry at value_ visible.
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // An index outside the options, such as 0 with an empty list, shows an empty caption.
    if (Text* t = captionText.get())
        t->text = value_ >= 0 && value_ < static_cast<int>(options.size())
                      ? options[static_cast<size_t>(value_)]
                      : "";
}

void Dropdown::Show() {
    auto* self = dynamic_cast<RectTransform*>(transform());
    Canvas* canvas = self ? self->canvas() : nullptr;
    if (IsExpanded() || !IsInteractable() || !canvas) return;
    auto* canvasRt = dynamic_cast<RectTransform*>(canvas->transform());
    Affine2 dm, cm, cinv;
    if (!canvasRt || !UiSystem::ElementToScreen(self, dm) || !UiSystem::ElementToScreen(canvasRt, cm) ||
        !cm.Invert(cinv))
        return;
    // The corners are taken into the canvas's space because the list hangs from the canvas, not
    // from the drop-down. Measuring distances between them gives the size in canvas units,
    // including any scale on the objects between.
    Rect r = self->rect();
    Vector2 bl = cinv.Apply(dm.Apply({r.x, r.y})), br = cinv.Apply(dm.Apply({r.x + r.width, r.y}));
    Vector2 tl = cinv.Apply(dm.Apply({r.x, r.y + r.height}));
    float width = Vector2::Distance(bl, br), itemHeight = Vector2::Distance(bl, tl);
    int scene = gameObject()->sceneId();
    Text* caption = captionText.get();

    // A clear layer over the whole canvas: a tap beside the list closes it.
    GameObject* blocker = MakeUiObject("Blocker", canvasRt, scene);
    RT(blocker)->anchorMin = {0, 0};
    RT(blocker)->anchorMax = {1, 1};
    RT(blocker)->sizeDelta = {0, 0};
    blocker->AddComponent<Image>()->color = Color::clear();
    blocker->AddComponent<DropdownItem>()->dropdown = this;

    GameObject* list = MakeUiObject("Dropdown List", canvasRt, scene);
    RectTransform* lrt = RT(list);
    // With the pivot at its top left, the list hangs down from the drop-down's bottom edge. Three
    // options on a control 40 high make it 120 high, with items at 0, -40 and -80.
    lrt->pivot = {0, 1};
    lrt->sizeDelta = {width, itemHeight * static_cast<float>(options.size())};
    lrt->SetAnchoredPosition({std::min(bl.x, br.x), bl.y});
    list->AddComponent<Image>()->color = Color::white();
    for (size_t i = 0; i < options.size(); ++i) {
        GameObject* item = MakeUiObject("Item " + std::to_string(i), lrt, scene);
        RectTransform* irt = RT(item);
        irt->anchorMin = {0, 1};
        irt->anchorMax = {1, 1};
        irt->pivot = {0.5f, 1};
        irt->sizeDelta = {0, itemHeight};
        irt->SetAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
        float shade = static_cast<int>(i) == value_ ? 0.85f : 1.f;
        item->AddComponent<Image>()->color = {shade, shade, shade, 1};
        auto* di = item->AddComponent<DropdownItem>();
        di->dropdown = this;
        di->index = static_cast<int>(i);
        GameObject* label = MakeUiObject("Label", irt, scene);
        RT(label)->anchorMin = {0, 0};
        RT(label)->anchorMax = {1, 1};
        RT(label)->sizeDelta = {-20, 0};
        auto* tx = label->AddComponent<Text>();
        tx->text = options[i];
        tx->alignment = TextAnchor::MiddleLeft;
        // The click handler sits on the item, so the label lets the pointer through to the item's
        // image.
        tx->raycastTarget = false;
        if (caption) {
            tx->font = caption->font;
            tx->fontSize = caption->fontSize;
            tx->color = caption->color;
        }
    }
    // The references are stored and the whole tree is built before activation, so IsExpanded is
    // already true when the new objects come alive.
    blocker_ = blocker;
    list_ = list;
    World::Get().Activate(blocker);
    World::Get().Activate(list);
}

// Can be called when nothing is open, as OnDisable does. Resetting the references makes IsExpanded
// false at once, so Show can build a new list straight away.
void Dropdown::Hide() {
    if (GameObject* l = list_.get()) Destroy(l);
    if (GameObject* b = blocker_.get()) Destroy(b);
    list_.reset();
    blocker_.reset();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    if (IsExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Describe(TypeBuilder<Dropdown>& t) {
    t.field("options", &Dropdown::options)
        .field("captionText", &Dropdown::captionText)
        .setsText()
        .property<int>(
            "value", [](const Dropdown& d) { return d.value(); },
            [](Dropdown& d, int v) {
                // Stored as given, with neither clamping nor notification. The caption stays empty
                // while the index lies outside the options.
                d.value_ = v;
                d.RefreshShownValue();
            })
        .field("onValueChanged", &Dropdown::onValueChanged)
        .method("SetValue", &Dropdown::SetValue)
        .method("Show", &Dropdown::Show)
        .method("Hide", &Dropdown::Hide);
}

void DropdownItem::OnPointerClick(PointerEventData&) {
    Dropdown* d = dropdown.get();
    if (!d) return;
    // Choosing the option that is already set closes the list without a notification. Hide comes
    // last because it destroys the list this item belongs to.
    if (index >= 0) d->SetValue(index);
    d->Hide();
}

TM_REGISTER(Selectable)
TM_REGISTER(Button)
TM_REGISTER(Slider)
TM_REGISTER(ScrollRect)
TM_REGISTER(InputField)
TM_REGISTER(Dropdown)
TM_REGISTER(DropdownItem)

}  // namespace engine
