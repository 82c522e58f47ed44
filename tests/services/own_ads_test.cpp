/*
 * Checks when the cross-promotion panel of OwnAdsManager appears. Offer plays one round: ask for
 * the panel, give it frames to show, note whether it did, and close it. The static showCp flag
 * makes the rounds alternate, while the stored setting of the same name ends the panel for good
 * once a link was followed.
 */
#include "services/own_ads_manager.h"

#include "services_fixture.h"

namespace servicestest {
namespace {

class OwnAdsTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The flag is static and changes with the offers, so it is set for each test to make the
        // first offer show.
        OwnAdsManager::showCp = true;
        GameObject* root = Stage("Loading");
        panel = Obj("Panel", root);
        panel->SetActive(false);
        cp = root->AddComponent<OwnAdsManager>();
        cp->Panel = panel;
        cp->links = {{{}, "https://example.com/a"}, {{}, "https://example.com/b"}};
        root->SetActive(true);
    }
    // One offer of the loader, and time for the panel to show.
    bool Offer() {
        cp->ShowCrossPermotion();
        Frames(3);
        // The state is read before closing, since Closethis hides the panel that is being checked.
        const bool shown = panel->activeSelf();
        cp->Closethis();
        return shown;
    }
    GameObject* panel = nullptr;
    OwnAdsManager* cp = nullptr;
};

TEST_F(OwnAdsTest, EverySecondOfferShowsThePanel) {
    EXPECT_TRUE(Offer());
    EXPECT_FALSE(Offer());
    EXPECT_TRUE(Offer());  // closing did not stop it
    EXPECT_FALSE(Offer());
    // Closing is not following a link: the stored value stays 0 and the offers go on.
    EXPECT_EQ(engine::Settings::GetInt("showCp"), 0);
}

TEST_F(OwnAdsTest, AFollowedLinkEndsThePanelForGood) {
    cp->ShowCrossPermotion();
    Frames(3);
    ASSERT_TRUE(panel->activeSelf());
    cp->OpenLink();
    EXPECT_EQ(engine::Links::Opened().size(), 1u);
    // The manager chooses which entry to show, so the expected link is looked up through
    // shownIndex.
    EXPECT_EQ(engine::Links::Opened()[0], cp->links[static_cast<size_t>(cp->shownIndex())].link);
    EXPECT_EQ(engine::Settings::GetInt("showCp"), 1);
    // The panel stays about a second after the link opens: still there at 0.9 s, gone by 1.1 s.
    Seconds(0.9);
    EXPECT_TRUE(panel->activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(panel->activeSelf());
    const bool flag = OwnAdsManager::showCp;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Offer());
    // Once a link was followed, offers must return before they flip the flag.
    EXPECT_EQ(OwnAdsManager::showCp, flag);  // left as it was
}

TEST_F(OwnAdsTest, NoEntriesShowNothing) {
    cp->links.clear();
    EXPECT_FALSE(Offer());
    cp->OpenLink();  // nothing on show: nothing opened
    EXPECT_TRUE(engine::Links::Opened().empty());
}

}  // namespace
}  // namespace servicestest
