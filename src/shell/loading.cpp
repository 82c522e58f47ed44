#include "shell/loading.h"

#include "data/settings_keys.h"
#include "platform/core/published.h"
#include "services/ads_manager.h"

TM_REGISTER(loading)

void loading::Describe(TypeBuilder<loading>& t) {
    t.field("SceneName", &loading::SceneName)
        .field("toClose", &loading::toClose)
        .field("anim", &loading::anim)
        .field("BAR", &loading::BAR)
        .field("tips", &loading::tips)
        .field("CrossPermotionShow", &loading::CrossPermotionShow)
        .field("isLoading", &loading::busy_)
        .method("LoadScene", &loading::LoadScene);
}

bool loading::IsLevelScene(const std::string& name) {
    return name == "BurgerGamePlay" || name == "SportsGamePlay" || name == "BakeryGamePlay" ||
           name == "GourmetGamePlay";
}

bool loading::IsStoreScene(const std::string& name) {
    return name == "City1Store" || name == "City2Store" || name == "City3Store" || name == "City4Store";
}

// Every visit of the main menu brings its own loader object: only the first one serves. Published on
// waking, not at Start: the caller that showed the object starts it in the same frame.
void loading::Awake() {
    engine::PublishFirst(_loading, this, engine::Lifetime::Run);
}

GameObject* loading::panel() const {
    Transform* t = transform();
    return t->childCount() > 0 ? t->GetChild(0)->gameObject() : nullptr;
}

void loading::ShowPanel(bool on) {
    if (GameObject* p = panel()) p->SetActive(on);
}

bool loading::Hand(const std::string& scene, const std::string& from) {
    loading* l = _loading;
    if (!l) {
        LogWarn(from + ": no scene loader yet; \"" + scene + "\" not loaded");
        return false;
    }
    l->gameObject()->SetActive(true);
    l->SceneName = scene;
    l->LoadScene();
    return true;
}

void loading::LoadScene() {
    if (busy_) {
        LogWarn(path() + ": already loading; \"" + SceneName + "\" ignored");
        return;
    }
    if (SceneManager::BuildIndexOf(SceneName) < 0) {
        LogError(path() + ": the scene \"" + SceneName + "\" is not in the build list; not loaded");
        ShowPanel(false);
        return;
    }
    busy_ = true;
    StartCoroutine(LoadYourScene(SceneName));
}

Routine loading::LoadYourScene(std::string scene) {
    ShowPanel(true);
    co_await WaitForSeconds(kCoverWait);

    const int counted = Settings::GetInt(Keys::ShowAdOnPlay);
    if (counted < kFreeLoads) {
        Settings::SetInt(Keys::ShowAdOnPlay, counted + 1);
    } else if (IsLevelScene(scene)) {
        ads::ShowInterstitial(Placement::Gameplay);
    }
    if (IsStoreScene(scene) && Settings::GetInt(Keys::GameOpen_FirstTime) == 1 && CrossPermotionShow)
        CrossPermotionShow->ShowCrossPermotion();

    if (!tips.empty()) {
        const int shown = engine::Random::Range(0, static_cast<int>(tips.size()));
        for (const Ref<engine::Text>& tip : tips)
            if (tip) tip->gameObject()->SetActive(false);
        if (const Ref<engine::Text>& tip = tips[static_cast<size_t>(shown)])
            tip->gameObject()->SetActive(true);
    }
    co_await WaitForSeconds(kTipWait);

    std::shared_ptr<engine::AsyncOperation> op = SceneManager::LoadSceneAsync(scene);
    while (!op->isDone) co_await NextFrame();
    busy_ = false;

    // On the first run the panel stays up along the road into the first burger level, but only into a
    // scene that leads on by itself: anywhere else it would cover the screen for good.
    if (Settings::GetInt(Keys::GameOpen_FirstTime) == 1 || scene == "BurgerManager" ||
        !LeadsOnByItself(scene))
        ShowPanel(false);
}

bool loading::LeadsOnByItself(const std::string& scene) {
    // The hub's first language choice opens City1, and a store's first visit opens level 1.
    if (scene == "Selection") return Settings::GetInt(Keys::OnlyForFirsttimeLanguage) != 2;
    return IsStoreScene(scene) && Settings::GetInt(Keys::SelectionTutorialDone) == 0;
}
