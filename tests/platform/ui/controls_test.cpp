// Buttons, sliders, scroll views, text fields and drop-down lists driven through the pointer.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ui_fixture.h"

namespace uitest {
namespace {

using engine::Vector2;

// The scene is loaded from JSON here, so the onClick binding is resolved by name through the
// loader instead of being pushed in code as the other fixtures do.
class ButtonTest : public UiTest {
  protected:
    // Each test calls this first: receiver and button stay null until the scene is loaded. Row is
    // centred and spans x -200 to 200 in canvas units, and Claim sits on its right half at x 50 to
    // 150, y -30 to 30, so (100, 0) is the button's centre and (-150, 0) is row only.
    void LoadMenu() {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        auto dir = std::filesystem::temp_directory_path() / ("tm_ui_btn_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        {
            // The stream lives in its own scope so that it is flushed and closed before LoadNow
            // reads the file.
            std::ofstream f(dir / "menu.json");
            f << R"({"objects": [
              {"name": "Logic", "components": [{"type": "Receiver"}]},
              {"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
               "children": [
                 {"name": "Row", "transform": {"type": "RectTransform", "sizeDelta": [400, 100]},
                  "components": [{"type": "Image"}],
                  "children": [{"name": "Claim",
                     "transform": {"type": "RectTransform", "sizeDelta": [100, 60], "anchoredPosition": [100, 0]},
                     "components": [{"type": "Image", "color": "#ffffff"},
                                    {"type": "Button", "onClick": [{"target": "Logic", "method": "Pick", "arg": 3}]}]}]}]}]})";
        }
        // sceneDirs is static and outlives the test, so it is cleared again right after the load,
        // before the directory it names is deleted.
        engine::Content::sceneDirs = {dir.string()};
        engine::SceneManager::LoadNow("menu");
        engine::Content::sceneDirs.clear();
        std::filesystem::remove_all(dir);
        Frames();
        // Both lookups go by the names in the JSON above, with the full path from the root for the
        // nested button. Renaming an object there means renaming it here.
        receiver = engine::GameObject::Find("Logic")->GetComponent<Receiver>();
        button = engine::GameObject::Find("Canvas/Row/Claim")->GetComponent<engine::Button>();
    }
    Receiver* receiver = nullptr;
    engine::Button* button = nullptr;
};

// One tap has to reach both kinds of handler, the binding from the scene data and the listener
// added in code, and each exactly once.
TEST_F(ButtonTest, ClickCallsTheBindingWithItsArgumentAfterSelectingTheButton) {
    LoadMenu();
    int listened = 0;
    button->AddListener([&] { ++listened; });
    Tap(Screen({100, 0}));
    ASSERT_EQ(receiver->calls, (std::vector<std::string>{"pick 3"}));
    // Pick stores the selected object's name while it runs. Checking that copy shows the selection
    // was made before the binding was called, which a look at the event system after the tap could
    // not tell.
    EXPECT_EQ(receiver->selectedAtCall, "Claim");
    EXPECT_EQ(listened, 1);
    // The row (the button's parent) is what game code reaches through the selected object.
    EXPECT_EQ(engine::EventSystem::current()
                  ->currentSelectedGameObject()
                  ->transform()
                  ->parent()
                  ->gameObject()
                  ->name(),
              "Row");
}

TEST_F(ButtonTest, NoClickWhenNotInteractableOrReleasedElsewhere) {
    LoadMenu();
    // Press and release are sent separately, with frames between them, so that the pressed tint
    // can be seen and the release can land on another spot.
    Pointer(engine::PointerEvent::Type::Press, Screen({100, 0}));
    Frames();
    EXPECT_NE(button->graphic()->tint(), engine::Color::white()) << "pressed tint";
    Pointer(engine::PointerEvent::Type::Release, Screen({-150, 0}));  // still on the row, off the button
    Frames();
    EXPECT_TRUE(receiver->calls.empty());
    EXPECT_EQ(button->graphic()->tint(), engine::Color::white());

    // The tint follows the interactable flag after a frame, without a pointer event.
    button->interactable = false;
    Frames();
    EXPECT_EQ(button->graphic()->tint(), button->disabledColor);
    Tap(Screen({100, 0}));
    EXPECT_TRUE(receiver->calls.empty());
    // In the test above the same tap selects Claim; on a disabled button it must leave nothing
    // selected.
    EXPECT_EQ(engine::EventSystem::current()->currentSelectedGameObject(), nullptr);
}

// The scene holds two bad bindings: Slider's onValueChanged to Edited, which FieldTest binds to a
// text field's onEndEdit, and Button's onClick to Nope. The load has to report both in one
// exception, in component order, and not stop at the first.
TEST_F(ButtonTest, BindingToAnUnknownMethodFailsTheLoad) {
    auto dir = std::filesystem::temp_directory_path() / ("tm_ui_bad_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream f(dir / "bad.json");
        f << R"({"objects": [{"name": "Logic", "components": [{"type": "Receiver"},
                 {"type": "Slider", "onValueChanged": [{"target": "Logic", "method": "Edited"}]},
                 {"type": "Button", "onClick": [{"target": "Logic", "method": "Nope"}]}]}]})";
    }
    engine::Content::sceneDirs = {dir.string()};
    try {
        engine::SceneManager::LoadNow("bad");
        // Reached only when LoadNow returns normally, which is the failure here.
        ADD_FAILURE() << "loaded";
    } catch (const engine::ContentError& e) {
        // An ASSERT, because the next lines index into the vector.
        ASSERT_EQ(e.lines.size(), 2u);
        EXPECT_NE(e.lines[0].find("Slider: onValueChanged"), std::string::npos) << e.lines[0];
        EXPECT_NE(e.lines[1].find("Nope"), std::string::npos) << e.lines[1];
    }
    engine::Content::sceneDirs.clear();
    std::filesystem::remove_all(dir);
}

// The slider is 1000 units wide and centred, with values 0 to 10 in whole steps. Its left end is
// at x = -500 and each 100 units along it is worth one step.
class SliderTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::Canvas* canvas = MakeCanvas("Canvas");
        engine::GameObject* g = Box("Volume", canvas->gameObject(), {0, 0}, {1000, 40});
        slider = g->AddComponent<engine::Slider>();
        engine::GameObject* fill = MakeUi("Fill", g);
        slider->fillRect = RT(fill);
        slider->minValue = 0;
        slider->maxValue = 10;
        slider->wholeNumbers = true;
        logic = engine::GameObject::Create("Logic")->AddComponent<Receiver>();
        // The binding is built in code: the target object and the name of the method to call on
        // it. What arrives is recorded in logic->calls.
        slider->onValueChanged.push_back({logic->gameObject(), "", "Value"});
        Frames();
    }
    engine::Slider* slider = nullptr;
    Receiver* logic = nullptr;
};

TEST_F(SliderTest, PressAndDragStepToWholeNumbers) {
    Pointer(engine::PointerEvent::Type::Press, Screen({-500 + 340, 0}));  // 34% along
    Frames();
    // 34% of 0 to 10 is 3.4, which rounds to 3. The fill's right anchor follows the rounded value,
    // so it stands at 0.3 and not under the pointer at 0.34.
    EXPECT_FLOAT_EQ(slider->value(), 3);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.3f);
    // These points are 40% and 70% along, then well past the right end at x = 500.
    for (float x : {-100.f, 200.f, 900.f}) {
        Pointer(engine::PointerEvent::Type::Move, Screen({x, 0}));
        Frames();
    }
    Pointer(engine::PointerEvent::Type::Release, Screen({900, 0}));
    Frames();
    EXPECT_FLOAT_EQ(slider->value(), 10) << "past the end holds at the maximum";
    // The first call comes from the press alone, before any move.
    EXPECT_EQ(logic->calls.front(), "value 3.000000");
    EXPECT_EQ(logic->calls.back(), "value 10.000000");

    size_t before = logic->calls.size();
    // 10.2 comes down to 10, which the slider already holds, so the bindings stay quiet.
    slider->SetValue(10.2f);
    EXPECT_EQ(logic->calls.size(), before) << "no change, no call";
    // The silent setter still rounds, 4.6 to 5. The value does change this time, so the unchanged
    // call count is down to the setter.
    slider->SetValueWithoutNotify(4.6f);
    EXPECT_FLOAT_EQ(slider->value(), 5);
    EXPECT_EQ(logic->calls.size(), before);
}

// The view is 400 units wide and its content 1400, which leaves 1000 units of horizontal travel.
class ScrollTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::Canvas* canvas = MakeCanvas("Canvas");
        engine::GameObject* view = Box("Cells", canvas->gameObject(), {0, 0}, {400, 200});
        view->AddComponent<engine::RectMask2D>();
        scroll = view->AddComponent<engine::ScrollRect>();
        engine::GameObject* content = MakeUi("Content", view);
        // With anchor and pivot at the left edge, an anchored x of 0 lines up the content's left
        // edge with the view's. Scrolling to the far end takes x down to -1000, and the tests'
        // numbers depend on that range.
        RT(content)->anchorMin = RT(content)->anchorMax = RT(content)->pivot = {0, 0.5f};
        RT(content)->sizeDelta = {1400, 200};
        RT(content)->SetAnchoredPosition({0, 0});
        // Seven cells at a pitch of 200 fill the 1400 units: centres run from -600 to 600 around
        // the content's middle.
        for (int i = 0; i < 7; ++i)
            Box("Day" + std::to_string(i), content, {-600 + 200.f * i, 0}, {180, 180});
        scroll->content = RT(content);
        scroll->vertical = false;
        Frames();
    }
    engine::ScrollRect* scroll = nullptr;
};

TEST_F(ScrollTest, DragMovesTheContentWithinItsBounds) {
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
    Drag(Screen({100, 0}), Screen({-200, 50}));  // 300 units to the left; vertical is off
    EXPECT_NEAR(scroll->content->anchoredPosition().x, -300, 1e-3f);
    EXPECT_EQ(scroll->content->anchoredPosition().y, 0);
    // 300 of the 1000 units of travel give 0.3.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.3f, 1e-4f);
    // Drags add to where the content already is: -300 + 90 = -210.
    Drag(Screen({100, 0}), Screen({190, 0}));
    EXPECT_NEAR(scroll->content->anchoredPosition().x, -210, 1e-3f);

    // 380 units to the right would take the content from -210 to 170, past its left limit of 0.
    Drag(Screen({-190, 0}), Screen({190, 0}));
    EXPECT_NEAR(scroll->content->anchoredPosition().x, 0, 1e-3f) << "clamped at the first cell";

    scroll->SetHorizontalNormalizedPosition(1);
    EXPECT_NEAR(scroll->content->anchoredPosition().x, -1000, 1e-3f);
    scroll->SetHorizontalNormalizedPosition(3.f / 7);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 3.f / 7, 1e-4f);
}

// A scroll view that refuses drags until unlocked, as a subclass may.
class LockedScroll : public engine::ScrollRect {
    TM_OBJECT(LockedScroll, engine::ScrollRect)
    bool unlocked = false;
    void OnBeginDrag(engine::PointerEventData& e) override {
        // Holding back the base call is all it takes to refuse: the later drag events still arrive
        // at the base class, but no drag has begun for them to continue.
        if (unlocked) ScrollRect::OnBeginDrag(e);
    }
};
TM_REGISTER(LockedScroll)

TEST_F(ScrollTest, ASubclassCanRefuseTheDrag) {
    engine::GameObject* view = scroll->gameObject();
    // The view and content are fetched before the scroll view is destroyed, since the fixture's
    // scroll pointer must not be used after that.
    auto content = scroll->content;
    // Destroyed at once, so that the view does not carry two scroll views when the locked one is
    // added.
    DestroyImmediate(scroll);
    auto* locked = view->AddComponent<LockedScroll>();
    locked->content = content;
    Drag(Screen({100, 0}), Screen({-200, 0}));
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0);
    // The same drag on the same object now moves the content, so the flag alone made the
    // difference.
    locked->unlocked = true;
    Drag(Screen({100, 0}), Screen({-200, 0}));
    EXPECT_NEAR(content->anchoredPosition().x, -300, 1e-3f);
}

class FieldTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::Canvas* canvas = MakeCanvas("Canvas");
        engine::GameObject* g = Box("Code", canvas->gameObject(), {0, 0}, {400, 60});
        field = g->AddComponent<engine::InputField>();
        field->textComponent = MakeUi("Text", g)->AddComponent<engine::Text>();
        field->characterLimit = 6;
        logic = engine::GameObject::Create("Logic")->AddComponent<Receiver>();
        field->onEndEdit.push_back({logic->gameObject(), "", "Edited"});
        field->onValueChanged.push_back({logic->gameObject(), "", "Changed"});
        Frames();
    }
    engine::InputField* field = nullptr;
    Receiver* logic = nullptr;
};

// Follows one edit from start to end: typing is refused without focus, accepted after a tap, cut
// at the limit, and refused again once Return has ended the edit.
TEST_F(FieldTest, TypingNeedsFocusAndKeepsToTheLimit) {
    EXPECT_FALSE(engine::UiInput::TypeText("AB"));
    Tap(Screen({0, 0}));
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(engine::UiInput::TypeText("Tal-"));
    // The limit counts characters, not bytes. "Tal-" takes four of the six places and "ét" the
    // other two, although the text is then seven bytes long. The call still returns true when part
    // of its input is dropped.
    EXPECT_TRUE(engine::UiInput::TypeText("\xC3\xA9t\xC3\xA9s"));  // "étés": cut to six characters
    EXPECT_EQ(field->text, "Tal-\xC3\xA9t");
    engine::Input::QueueKey(engine::KeyCode::Backspace, true);
    Frames();
    // The key is released before it goes down again, so that the second press counts as a new one.
    // The two presses remove "t" and then the whole two-byte "é".
    engine::Input::QueueKey(engine::KeyCode::Backspace, false);
    engine::Input::QueueKey(engine::KeyCode::Backspace, true);
    Frames();
    EXPECT_EQ(field->text, "Tal-");
    // While the field has focus only the start of the shown text is checked. The exact comparison
    // waits until editing has ended.
    EXPECT_EQ(field->textComponent->text.rfind("Tal-", 0), 0u);
    engine::Input::QueueKey(engine::KeyCode::Return, true);
    Frames();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->textComponent->text, "Tal-");
    EXPECT_EQ(logic->calls.back(), "edit Tal-");
    // Two accepted TypeText calls and two backspaces make four. A call reports one change however
    // many characters it adds, and the refused one at the start reports none.
    EXPECT_EQ(std::count(logic->calls.begin(), logic->calls.end(), "changed"), 4);
    EXPECT_FALSE(engine::UiInput::TypeText("x"));
}

TEST_F(FieldTest, APressElsewhereEndsEditing) {
    Tap(Screen({0, 0}));
    engine::UiInput::TypeText("C");
    // The box reaches only from y = -30 to 30, so this tap lands on empty canvas. It must end the
    // edit and call onEndEdit just as Return does.
    Tap(Screen({0, 300}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(logic->calls.back(), "edit C");
}

TEST_F(UiTest, DropdownOpensAListAndTakesTheTappedOption) {
    engine::Canvas* canvas = MakeCanvas("Canvas");
    engine::GameObject* g = Box("Subject", canvas->gameObject(), {0, 200}, {400, 60});
    auto* dd = g->AddComponent<engine::Dropdown>();
    dd->options = {"Bug", "Idea", "Other"};
    dd->captionText = MakeUi("Label", g)->AddComponent<engine::Text>();
    auto* logic = engine::GameObject::Create("Logic")->AddComponent<Receiver>();
    dd->onValueChanged.push_back({logic->gameObject(), "", "Pick"});
    Frames();
    // The first option is shown without anyone choosing it.
    EXPECT_EQ(dd->captionText->text, "Bug");

    Tap(Screen({0, 200}));
    ASSERT_TRUE(dd->IsExpanded());
    // Options hang below the box, one box height each: the third is 2.5 heights down from its bottom.
    Tap(Screen({0, 170 - 60 * 2.5f}));
    EXPECT_FALSE(dd->IsExpanded());
    EXPECT_EQ(dd->value(), 2);
    EXPECT_EQ(dd->captionText->text, "Other");
    // Comparing the whole list also shows that neither the initial caption nor opening the list
    // called the binding.
    EXPECT_EQ(logic->calls, (std::vector<std::string>{"pick 2"}));

    Tap(Screen({0, 200}));
    Tap(Screen({-800, -400}));  // beside the list: closes it, value kept
    EXPECT_FALSE(dd->IsExpanded());
    EXPECT_EQ(dd->value(), 2);
    // The list's objects are counted only after further frames; the one child left is the Subject
    // box itself.
    Frames();
    EXPECT_EQ(canvas->transform()->childCount(), 1) << "the list objects are gone";
}

}  // namespace
}  // namespace uitest
