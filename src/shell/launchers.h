#pragma once
// The launcher scenes' managers: each moves on to the next scene by itself. The timed launcher opens the
// main menu (build index 1); the network launcher goes to the hub, testing the connection on request; the
// localization launcher waits for the texts and opens "MenuScreen".
#include <string>

#include "data/game.h"

class MainMenuSceneManager : public Behaviour {
    TM_OBJECT(MainMenuSceneManager, Behaviour)
    MainMenuSceneManager() { SetWantsUpdate(false); }
    static constexpr float kDelay = 3;

    void Start() override;
    void SceneChange();

    static void Describe(TypeBuilder<MainMenuSceneManager>& t);
};

class SplashManager : public Behaviour {
    TM_OBJECT(SplashManager, Behaviour)
    SplashManager() { SetWantsUpdate(false); }

    Ref<GameObject> networkConnectionTestPanel;
    Ref<GameObject> networkConnectionTryAgainPanel;

    void Start() override;
    void NetworkTestTryAgain();
    void NetworkTestExit();
    void Change_scene();

    static void Describe(TypeBuilder<SplashManager>& t);

  private:
    Routine st();
    Routine NetworkCheck();
    Routine startMMAfterSplash();
};

class StartupManager : public Behaviour {
    TM_OBJECT(StartupManager, Behaviour)
    StartupManager() { SetWantsUpdate(false); }

    void Start() override;

    static void Describe(TypeBuilder<StartupManager>& t);

  private:
    Routine WaitForTexts();
};
