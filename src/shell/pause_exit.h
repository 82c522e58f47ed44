#pragma once
// The pause popup (stops game time, resumes, goes home, switches the language, resets all progress) and
// the back key with its exit popup.
#include <string>
#include <vector>

#include "data/game.h"

class loading;

class Pause : public Behaviour {
    TM_OBJECT(Pause, Behaviour)
    Pause() { SetWantsUpdate(false); }

    Ref<GameObject> pausePopupParent;  // the popup's whole layer
    Ref<GameObject> popup;             // its panel, scaled in and out
    Ref<GameObject> transBG;
    int selectionSceneIndex = 0;
    std::vector<std::string> filenames;
    static inline bool pauseClicked = true;
    Ref<::loading> loading;
    bool resetclicked = false;

    static constexpr float kScaleTime = 0.2f;  // the panel's scale in and out, real time
    static constexpr float kCloseWait = 0.5f;  // the layer goes this long after Resume
    static constexpr float kResetWait = 1;     // the reset's way to the main menu
    // Every restaurant's kitchen interior file.
    static inline const std::vector<std::string> kInteriorFiles = {
        "FastFoodKitchenInteriorStore.dat", "SportsKitchenInteriorStore.dat",
        "BakeryKitchenInteriorStore.dat", "GourmetKitchenInteriorStore.dat"};

    void Start() override;
    void PauseClicked();
    void ResumeClick();
    void Home();
    void openSubObj(GameObject* g);
    void OnClickLanguage(const std::string& filename);
    void OnClickReset();
    void AfterReset();

    // Writes FILE fresh with an empty root, whatever it held; a missing file stays missing. True when
    // the file existed.
    static bool EmptySaveFile(const std::string& file);

    static void Describe(TypeBuilder<Pause>& t);

  private:
    Routine StopTimeAfterScaleIn();
    Routine HideAfterClose();
    engine::Coroutine stopping_;
    engine::Coroutine closing_;
};

class Exit : public Behaviour {
    TM_OBJECT(Exit, Behaviour)

    Ref<GameObject> exitPopupParent;
    Ref<GameObject> popup;
    Ref<GameObject> exitButtonGO;
    Ref<GameObject> transBG;
    bool isMainMenu = false;
    static inline bool stopExitPopUp = false;  // the pause popup is open
    static inline bool stopAtLoading = true;   // the back key is ignored
    bool isFirstClick = false;
    bool exitPopupOn = false;
    Ref<Pause> pause;

    static constexpr float kGuard = 3;  // the back key sleeps this long after the scene starts

    void Start() override;
    void Update() override;
    void ExitClicked();
    void YesClick();
    void NoClick();
    void ExitPopupCloseDelay();

    static void Describe(TypeBuilder<Exit>& t);

  private:
    Routine Guard();
    Routine StopTimeNextFrame();
    Routine HideAfterRealtime();
    engine::Coroutine stopping_;
};
