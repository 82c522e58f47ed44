#pragma once
// The consent dialog of the first start: it holds the game (time scale 0) until answered, keeps the
// answer in the settings store and offers the privacy page. The advertisement layer starts with the
// answer once it is known.
#include <string>

#include "data/game.h"

class ConsentScript1 : public Behaviour {
    TM_OBJECT(ConsentScript1, Behaviour)
    ConsentScript1() { SetWantsUpdate(false); }

    std::string PrivacyLink;
    Ref<GameObject> dialog;

    void Yes();
    void No();
    void Decline();
    void openPrivacyPolicy();
    void ShowConsentDialog();

    // True while "showConsent" is 0: the dialog is still to be answered.
    static bool showConsent();
    // True when "setConsent" is 1.
    static bool getuserconsent();
    // Whether the answer that goes to the ad network is known: a button of the dialog was pressed in this
    // run, or it was answered before and no dialog is open.
    static bool AnswerKnown();
    // Set by Yes, No and Decline for the rest of the run (a development start that has no dialog sets it
    // too: consent is then "not given" unless answered before).
    static inline bool answeredThisRun = false;

    void Start() override;
    void OnApplicationQuit() override;

    static void Describe(TypeBuilder<ConsentScript1>& t);

  private:
    void Answer(bool forGood, bool consent);
};
