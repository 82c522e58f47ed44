/*
 * Three independent managers that wait for a delay, a connection or the texts and then load the
 * next scene. MainMenuSceneManager uses a timed Invoke; StartupManager polls the localization.
 * SplashManager has two ways to "Selection": Start runs st, which waits and moves on without
 * testing the network, while NetworkTestTryAgain runs NetworkCheck, which leads on through
 * startMMAfterSplash or shows the try-again panel.
 */
#include "shell/launchers.h"

#include "data/localization.h"
#include "platform/core/application.h"
#include "platform/net/reachability.h"
#include "platform/services/analytics.h"

TM_REGISTER(MainMenuSceneManager)
TM_REGISTER(SplashManager)
TM_REGISTER(StartupManager)

void MainMenuSceneManager::Describe(TypeBuilder<MainMenuSceneManager>& t) {
    t.method("SceneChange", &MainMenuSceneManager::SceneChange);
}

void MainMenuSceneManager::Start() {
    // The method is given by name, so the string has to match the one registered in Describe.
    Invoke("SceneChange", kDelay);
}

void MainMenuSceneManager::SceneChange() {
    SceneManager::LoadScene(1);
}

// ---- SplashManager ----

void SplashManager::Describe(TypeBuilder<SplashManager>& t) {
    t.field("networkConnectionTestPanel", &SplashManager::networkConnectionTestPanel)
        .field("networkConnectionTryAgainPanel", &SplashManager::networkConnectionTryAgainPanel)
        .method("NetworkTestTryAgain", &SplashManager::NetworkTestTryAgain)
        .method("NetworkTestExit", &SplashManager::NetworkTestExit)
        .method("Change_scene", &SplashManager::Change_scene)
        .method("st", &SplashManager::st)
        .method("NetworkCheck", &SplashManager::NetworkCheck)
        .method("startMMAfterSplash", &SplashManager::startMMAfterSplash);
}

void SplashManager::Start() {
    StartCoroutine("st");
}

Routine SplashManager::st() {
    co_await WaitForSeconds(3);
    Change_scene();
}

void SplashManager::Change_scene() {
    SceneManager::LoadScene("Selection");
}

void SplashManager::NetworkTestTryAgain() {
    if (networkConnectionTryAgainPanel) networkConnectionTryAgainPanel->SetActive(false);
    StartCoroutine("NetworkCheck");
}

void SplashManager::NetworkTestExit() {
    engine::Application::Quit();
}

Routine SplashManager::NetworkCheck() {
    if (networkConnectionTestPanel) networkConnectionTestPanel->SetActive(true);
    // The test panel stays up for three seconds before reachability is read, so the result
    // reflects the end of the wait.
    co_await WaitForSeconds(3);
    const engine::NetworkReachability reach = engine::Network::internetReachability();
    const std::string state = engine::Network::Name(reach);
    if (reach != engine::NetworkReachability::NotReachable) {
        // The test panel is left on here because startMMAfterSplash hides it before its own
        // one-second wait.
        StartCoroutine("startMMAfterSplash");
    } else {
        if (networkConnectionTestPanel) networkConnectionTestPanel->SetActive(false);
        if (networkConnectionTryAgainPanel) networkConnectionTryAgainPanel->SetActive(true);
    }
    // Fire-and-forget: a failing send must not take the check with it.
    try {
        // Sent after the branch above, so the player's way on is already settled. If the send
        // throws, the log line is skipped too.
        engine::Analytics::Event("SystemStateEvents", "InternetState", state);
        LogInfo("InternetState: " + state);
    } catch (...) {
    }
}

Routine SplashManager::startMMAfterSplash() {
    if (networkConnectionTestPanel) networkConnectionTestPanel->SetActive(false);
    co_await WaitForSeconds(1);
    SceneManager::LoadScene("Selection");
}

// ---- StartupManager ----

void StartupManager::Describe(TypeBuilder<StartupManager>& t) {
    t.method("WaitForTexts", &StartupManager::WaitForTexts);
}

void StartupManager::Start() {
    StartCoroutine(WaitForTexts());
}

Routine StartupManager::WaitForTexts() {
    // The instance is looked up again on each pass because it may not exist yet when this scene
    // starts. There is no time limit.
    while (!(LocalizationManager::instance && LocalizationManager::instance->GetIsReady()))
        co_await NextFrame();
    SceneManager::LoadScene("MenuScreen");
}
