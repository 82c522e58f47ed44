/*
 * Checks the main menu's defaults, its Play button and links, the text of the support mail, and
 * the components that fit sprites to the screen. The menu tests build a menu wired to a
 * switched-off loader and follow a press through to the scene it opens. The mail tests call static
 * functions and need no scene. The screen tests pretend to be an upright phone by setting the
 * static screen size, then compare scales and positions with values worked out from the camera.
 */
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include "data/settings_keys.h"
#include "platform/backend/null_backend.h"
#include "platform/input/camera.h"
#include "platform/input/input.h"
#include "platform/render/graphics.h"
#include "platform/services/device_facts.h"
#include "platform/services/links.h"
#include "road_fixture.h"
#include "shell/screen_fit.h"

namespace road {
namespace {

using engine::GameObject;
using engine::Settings;

// Adds a menu and its loader to the road fixture; calling Menu() twice in one test stands for two
// starts with the same settings.
class MainMenuTest : public RoadTest {
  protected:
    _MainMenuManager* Menu() {
        GameObject* go = GameObject::Create("Menu");
        // Off while it is being wired, so the menu wakes with its loader already assigned.
        go->SetActive(false);
        auto* m = go->AddComponent<_MainMenuManager>();
        loaderObject = GameObject::Create("Loading");
        // Left off on purpose: pressing Play is what switches the loader on, and a test checks for
        // that.
        loaderObject->SetActive(false);
        // The loader uses its first child as its panel, so the child is made before the component
        // is added.
        GameObject::Create("Panel")->transform()->SetParent(loaderObject->transform());
        loaderObject->AddComponent<loading>();
        m->loading = loaderObject;
        go->SetActive(true);
        Frame();
        return m;
    }
    // Points at the loader of the latest Menu() call; the world owns the object.
    GameObject* loaderObject = nullptr;
};

TEST_F(MainMenuTest, FirstStartWritesTheDefaultsOnce) {
    Menu();
    EXPECT_EQ(Settings::GetString(Keys::Language), "localizedText_en");
    EXPECT_EQ(Settings::GetFloat(Keys::Sound), 1.0f);
    EXPECT_EQ(Settings::GetFloat(Keys::Music), 1.0f);
    EXPECT_EQ(Settings::GetInt(Keys::FirstTimeGameStart), 1);
    EXPECT_EQ(Settings::GetInt(Keys::StoreInteriorTutorial), 1);
    // Values a player might have chosen replace the defaults, so the second start would reveal any
    // default written again. The tutorial flag is the exception and must go back to 1.
    Settings::SetFloat(Keys::Music, 0.25f);
    Settings::SetString(Keys::Language, "localizedText_Arabic");
    Settings::SetInt(Keys::StoreInteriorTutorial, 0);
    Menu();
    EXPECT_EQ(Settings::GetFloat(Keys::Music), 0.25f);
    EXPECT_EQ(Settings::GetString(Keys::Language), "localizedText_Arabic");
    EXPECT_EQ(Settings::GetInt(Keys::StoreInteriorTutorial), 1) << "set again at every start";
}

TEST_F(MainMenuTest, PlayWorksOncePerVisit) {
    _MainMenuManager* m = Menu();
    m->OnClickPlay();
    // The loader's counter ends at 1 and the event is sent once, so the second press has no effect
    // anywhere.
    m->OnClickPlay();
    EXPECT_TRUE(loaderObject->activeSelf());
    EXPECT_FALSE(Logged("already loading")) << "the second press never reaches the loader";
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Main Menu Complete : Play Button"})) << "sent once";
    Seconds(5);
    EXPECT_EQ(Scene(), "Selection");
    EXPECT_EQ(Settings::GetInt(Keys::ShowAdOnPlay), 1);
}

TEST_F(MainMenuTest, StoreAndPrivacyPagesAreSettingsOfTheBuild) {
    // The list of opened links is static; clearing it lets the comparison below demand exactly
    // these two, in the order of the presses.
    engine::Links::ClearOpened();
    _MainMenuManager* m = Menu();
    m->OnClicRateUs();
    m->OnClickPrivacyBtn();
    EXPECT_EQ(engine::Links::Opened(),
              (std::vector<std::string>{"https://example.org/store/apps/details?id=com.quenwick.tallowmere",
                                        "https://example.org/privacy.html"}));
}

TEST(SupportMail, SubjectAndBodyArePercentEncoded) {
    // bodyStart is only the beginning of the encoded body, because the device facts that follow
    // differ between machines.
    struct Case {
        const char* what;
        std::string message;
        std::string bodyStart;
    };
    // Encoding goes byte by byte over UTF-8: a space becomes %20, a line break %0A, and Ç is two
    // bytes, %C3%87, while each Chinese character takes three. The four %0A at the end of the
    // first row are not part of the message; they separate it from the facts block, whose
    // underscores need no encoding.
    const Case cases[] = {
        {"spaces, line breaks and letters beyond ASCII", "Hi there\nÇa va? 你好",
         "Hi%20there%0A%C3%87a%20va%3F%20%E4%BD%A0%E5%A5%BD%0A%0A%0A%0A"},
        {"an empty message starts at the line breaks", "", "%0A%0A%0A%0A________"},
        {"plus and ampersand cannot end the body early", "a+b&c=d", "a%2Bb%26c%3Dd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string link = EmailUs::Compose("help@example.org", "Report a problem", c.message);
        // rfind with position 0 can match only at the very start, so this is a "starts with" test.
        EXPECT_EQ(link.rfind("mailto:help@example.org?subject=Tallowmere-Report%20a%20problem&body=", 0), 0u)
            << link;
        // 6 is the length of "&body=". The marker is found only once because an ampersand in the
        // message is encoded as %26.
        const std::string body = link.substr(link.find("&body=") + 6);
        EXPECT_EQ(body.rfind(c.bodyStart, 0), 0u) << body;
        EXPECT_EQ(link.find(' '), std::string::npos);
        EXPECT_EQ(link.find('\n'), std::string::npos);
    }
}

TEST(SupportMail, FactsBlockHoldsDeviceFactsOnly) {
    const std::string facts = EmailUs::FactsBlock();
    // The two line breaks in front of each label also check that every fact has a blank line above
    // it.
    for (const char* line : {"Please Do Not Modify This",
                             "Version: ", "Device Name: ", "Model: ", "OS: ", "Resolution: ", "RAM: "})
        EXPECT_NE(facts.find(std::string("\n\n") + line), std::string::npos) << line;
    EXPECT_EQ(facts.rfind("________", 0), 0u);
    // Ten characters: two line breaks and the closing rule of eight underscores.
    EXPECT_EQ(facts.substr(facts.size() - 10), "\n\n________");
    for (const char* path : {"/home", "/tmp", "/root", "/usr", ".dat", "settings.json"})
        EXPECT_EQ(facts.find(path), std::string::npos) << "no paths or save files: " << facts;
}

// Screen fitting on a phone held upright: 1080 x 1920 pixels, orthographic size 5.
class ScreenFitTest : public RoadTest {
  protected:
    void SetUp() override {
        RoadTest::SetUp();
        // Sprites from this test's own folder, whatever an earlier test drew from.
        engine::Graphics::Init(std::make_unique<engine::NullBackend>(), dir);
        // The screen size is static, so the old values are kept here and put back in TearDown for
        // the tests that follow.
        saved = {engine::Screen::width, engine::Screen::height};
        engine::Screen::width = 1080;
        engine::Screen::height = 1920;
        GameObject* cam = GameObject::Create("Main Camera");
        // Ten units back along z, so objects at z = 0 lie in front of the camera.
        cam->transform()->localPosition = {0, 0, -10};
        cam->AddComponent<engine::Camera>();
    }
    void TearDown() override {
        engine::Screen::width = saved.first;
        engine::Screen::height = saved.second;
        RoadTest::TearDown();
    }
    // A sprite of W x H units (an SVG of W*100 x H*100 pixels).
    GameObject* Sprite(float w, float h) {
        // The sizes are cut to whole numbers for the file name, so use whole units: 2 by 2 gives
        // "s2x2", and 2.5 would share that name.
        const std::string name =
            "s" + std::to_string(static_cast<int>(w)) + "x" + std::to_string(static_cast<int>(h));
        fs::create_directories(dir / "sprites");
        // 100 pixels make one unit. The stream closes with the statement, so the file is complete
        // before SetSprite asks for it.
        std::ofstream(dir / "sprites" / (name + ".svg"))
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w * 100 << "\" height=\"" << h * 100
            << "\"/>";
        GameObject* g = GameObject::Create(name);
        g->AddComponent<engine::SpriteRenderer>()->SetSprite(name + ".svg");
        // An odd starting scale, so the expected values come out only if fitting replaces the old
        // scale instead of multiplying it.
        g->transform()->localScale = {3, 3, 3};
        return g;
    }
    std::pair<int, int> saved;
};

TEST_F(ScreenFitTest, SpritesFitTheView) {
    GameObject* wide = Sprite(2, 2);
    wide->AddComponent<ScaleWidthToScreenWidth_Ostrel>();
    GameObject* bg = Sprite(4, 8);
    bg->AddComponent<BgScaleToScreenSize>();
    GameObject* corner = GameObject::Create("Corner");
    corner->AddComponent<MySetAnchor>()->_MyAnchorPoint = MySetAnchor::MyAnchorPoint::TopRight;
    GameObject* bare = GameObject::Create("Bare");
    bare->transform()->localScale = {2, 2, 2};
    bare->AddComponent<BgScaleToScreenSize>();
    Frame();
    auto near = [](Vector3 a, Vector3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-4);
        EXPECT_NEAR(a.y, b.y, 1e-4);
        EXPECT_NEAR(a.z, b.z, 1e-4);
    };
    // The view is 2 x 5 = 10 units high and 10 x 1080 / 1920 = 5.625 wide. The 2-unit sprite
    // therefore gets 5.625 / 2 = 2.8125 on both axes, and z becomes 0.
    near(wide->transform()->localScale, {2.8125f, 2.8125f, 0});
    // Here each axis is fitted separately, so the picture may stretch: 5.625 / 4 = 1.40625 across
    // and 10 / 8 = 1.25 up.
    near(bg->transform()->localScale, {1.40625f, 1.25f, 1});
    // The top right corner is half the view from the centre: 5.625 / 2 and 10 / 2.
    near(corner->transform()->position(), {2.8125f, 5, 0});
    near(bare->transform()->localScale, {2, 2, 2});  // no sprite renderer: nothing to fit
    // R fits again (a window that changed shape).
    engine::Screen::width = 1920;
    engine::Screen::height = 1080;
    engine::Input::QueueKey("r", true);
    Frame();
    // Turned on its side the view is 10 x 1920 / 1080 = 17.7778 wide: 17.7778 / 4 = 4.44444 for
    // the background and half of it, 8.88889, for the corner. The height in units has not changed,
    // so neither has y.
    near(bg->transform()->localScale, {4.44444f, 1.25f, 1});
    near(corner->transform()->position(), {8.88889f, 5, 0});
}

TEST(ScreenFit, AnchorPointsOutsideTheTableDoNothing) {
    Vector2 p;
    // Viewport points run from 0 to 1, with the left edge at x = 0 and the middle at y = 0.5.
    EXPECT_TRUE(MySetAnchor::ViewportPoint(MySetAnchor::MyAnchorPoint::CenterLeft, p));
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0.5f);
    // The cast makes a value that the enum does not name; the false result tells the caller to
    // leave the object where it is.
    EXPECT_FALSE(MySetAnchor::ViewportPoint(static_cast<MySetAnchor::MyAnchorPoint>(9), p));
}

}  // namespace
}  // namespace road
