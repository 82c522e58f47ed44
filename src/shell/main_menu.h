#pragma once
// The main menu "mainmeny": first-run defaults, the stored volumes and the menu music, Play through the
// loader, the privacy and store pages, the three side buttons that slide in, and the support mail.
#include <string>
#include <vector>

#include "data/game.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"

class _MainMenuManager : public Behaviour {
    TM_OBJECT(_MainMenuManager, Behaviour)
    _MainMenuManager() { SetWantsUpdate(false); }

    Ref<GameObject> loading;  // carries the loader; hidden until Play
    Ref<GameObject> canvas;
    Ref<GameObject> rateus;
    Ref<GameObject> privacy;
    Ref<GameObject> quit;
    Ref<GameObject> support;
    Ref<engine::SpriteRenderer> glass1;
    Ref<engine::SpriteRenderer> glass2;
    Ref<engine::SpriteRenderer> glass3;
    engine::Sprite cola;
    engine::Sprite rateussp;
    engine::Sprite quitsp;
    engine::Sprite privacysp;

    static constexpr const char* kAppId = "com.quenwick.tallowmere";
    static constexpr float kSlideTime = 0.5f;

    void Start() override;
    void OnClickPlay();
    void onClickCross(GameObject* g);
    void OnClickOpen(GameObject* g);
    void OnClickPrivacyBtn();
    void OnClicRateUs();
    void GlassImageChange();
    void playAnim();
    // The quit side button.
    void OnClickQuit();

    static void Describe(TypeBuilder<_MainMenuManager>& t);

  private:
    Routine SlideIn();
    bool enable = false;  // Play has been pressed in this visit
};

class EmailUs : public Behaviour {
    TM_OBJECT(EmailUs, Behaviour)
    EmailUs() { SetWantsUpdate(false); }

    Ref<engine::Dropdown> dropdown;
    Ref<engine::InputField> inputF;
    // Keys of the subject options, shown in the player's language.
    std::vector<std::string> subjectKeys;

    void Start() override;
    void SendEmail();
    void DropDownValueChanged();

    // The mail link for the chosen subject and the player's message: the product name and the subject,
    // and a body of the message and the app and device facts, percent-encoded.
    static std::string Compose(const std::string& address, const std::string& subjectOption,
                               const std::string& message);
    // The facts block that ends every body.
    static std::string FactsBlock();

    static void Describe(TypeBuilder<EmailUs>& t);

  private:
    std::string SubjectOption() const;
    std::string email;
    std::string subject;
    std::string body;
};
