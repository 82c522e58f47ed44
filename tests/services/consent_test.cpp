/*
 * Plays the consent dialog through several starts of the game and checks what each answer leaves
 * behind. Start stages the scene with a new dialog, a test then answers or leaves it, and calling
 * Start again stands for the next visit. What carries over between starts is the stored settings
 * and the static answeredThisRun; the time scale is 0 while an answer is awaited and 1 afterwards.
 */
#include "services/consent_script1.h"

#include "services_fixture.h"

namespace servicestest {
namespace {

class ConsentTest : public ServicesTest {
  protected:
    // One start of the dialog's scene.
    ConsentScript1* Start() {
        EnterScene("mainmeny");
        GameObject* root = Stage("Consent");
        dialog = Obj("Dialog", root);
        // The dialog starts hidden, so finding it active later proves that the script opened it.
        dialog->SetActive(false);
        auto* c = root->AddComponent<ConsentScript1>();
        c->dialog = dialog;
        c->PrivacyLink = "https://www.example.com/tallowmere/privacy.html";
        // Activation comes last, because the script needs its dialog set when it starts.
        root->SetActive(true);
        Frames(1);
        return c;
    }
    GameObject* dialog = nullptr;
};

TEST_F(ConsentTest, TheButtonsStoreTheAnswerAndRestartTime) {
    struct Case {
        const char* button;
        int showConsent, setConsent;
        bool askedAgain;
    };
    // Decline closes the dialog and counts for this run, but stores 0 for showConsent, so the next
    // start asks again.
    const Case cases[] = {{"Yes", 1, 1, false}, {"No", 1, 0, false}, {"Decline", 0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Clearing the settings makes each case begin like a first start, without the answer of
        // the case before.
        engine::Settings::DeleteAll();
        ConsentScript1* consent = Start();
        EXPECT_TRUE(dialog->activeSelf());
        EXPECT_EQ(engine::Time::timeScale, 0);
        EXPECT_FALSE(ConsentScript1::AnswerKnown());
        // The method is called by its name, so the names have to stay registered.
        consent->CallMethod(c.button);
        EXPECT_FALSE(dialog->activeSelf());
        EXPECT_EQ(engine::Time::timeScale, 1);
        EXPECT_EQ(engine::Settings::GetInt("showConsent"), c.showConsent);
        EXPECT_EQ(engine::Settings::GetInt("setConsent"), c.setConsent);
        EXPECT_TRUE(ConsentScript1::AnswerKnown());
        // The next start of the game.
        ConsentScript1::answeredThisRun = false;
        // answeredThisRun is static and would survive into this start within one process; with it
        // reset, only the stored settings can decide.
        Start();
        EXPECT_EQ(dialog->activeSelf(), c.askedAgain);
        EXPECT_EQ(engine::Time::timeScale, c.askedAgain ? 0 : 1);
    }
}

TEST_F(ConsentTest, ThePrivacyLinkCountsAsAnAnswerButKeepsTheDialogOpen) {
    ConsentScript1* consent = Start();
    consent->openPrivacyPolicy();
    EXPECT_EQ(engine::Links::Opened(),
              std::vector<std::string>{"https://www.example.com/tallowmere/privacy.html"});
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 0);
    EXPECT_EQ(engine::Settings::GetInt("showConsent"), 1);
    EXPECT_FALSE(ConsentScript1::AnswerKnown());  // the dialog is still open
    // Left without an answer: the next start asks nothing and consent reads 0.
    Start();
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 1);
    EXPECT_EQ(engine::Settings::GetInt("setConsent"), 0);
    // GetInt also gives 0 for a key that is absent, so HasKey is what proves that a 0 was really
    // stored.
    EXPECT_TRUE(engine::Settings::HasKey("setConsent"));
    EXPECT_TRUE(ConsentScript1::AnswerKnown());
}

TEST_F(ConsentTest, ComingFromAnotherSceneSkipsTheDialogStepOnce) {
    engine::Settings::SetInt("Coming_From_OtherScene", 1);
    Start();
    EXPECT_FALSE(dialog->activeSelf());
    // The flag is used up by the start that reads it, which is why the second start shows the
    // dialog again.
    EXPECT_EQ(engine::Settings::GetInt("Coming_From_OtherScene"), 0);
    EXPECT_EQ(engine::Time::timeScale, 0);  // still unanswered
    Start();
    EXPECT_TRUE(dialog->activeSelf());
}

}  // namespace
}  // namespace servicestest
