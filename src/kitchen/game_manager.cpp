#include "kitchen/game_manager.h"

#include <cmath>

#include "data/achivement_controller.h"
#include "data/currency_controller.h"
#include "data/localization.h"
#include "data/my_constants.h"
#include "data/settings_keys.h"
#include "kitchen/coin_tap.h"
#include "kitchen/customer_order_array.h"
#include "kitchen/customer_order_controller.h"
#include "kitchen/gameplay_tutorial.h"
#include "kitchen/holder_script.h"
#include "platform/anim/particles.h"
#include "platform/core/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/scale_tween.h"
#include "shell/sound_controller.h"
#include "shell/ui_controller.h"

using engine::LogInfo;
using engine::LogWarn;

TM_REGISTER(_GameManager)

namespace {

constexpr float kStartDelay = 4.f;
constexpr float kFirstCustomer = 1.f;
// The longest the level end waits for customers to walk out and coins to reach the bar.
constexpr float kSettleLimit = 30.f;

void PlaySource(const Ref<engine::AudioSource>& s) {
    if (s) s->Play();
}
void StopSource(const Ref<engine::AudioSource>& s) {
    if (s) s->Stop();
}
void Show(GameObject* g, bool on = true) {
    if (g) g->SetActive(on);
}
void SetText(engine::Text* t, const std::string& s) {
    if (t) t->text = s;
}
float NormalInterval(LevelDetail::Difficulty d, bool afterTutorial) {
    switch (d) {
        case LevelDetail::Difficulty::Hard:
            return afterTutorial ? 2.f : 3.f;
        case LevelDetail::Difficulty::Intermediate:
            return afterTutorial ? 10.f : 5.f;
        case LevelDetail::Difficulty::Normal:
            return 5.f;
        case LevelDetail::Difficulty::Easy:
            return 1.f;
    }
    return 5.f;
}
template <class T>
T* At(std::vector<Ref<T>>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)].get() : nullptr;
}
HolderScript* Seat(const Ref<Transform>& t) {
    return t ? t->GetComponent<HolderScript>() : nullptr;
}

}  // namespace

void _GameManager::Describe(TypeBuilder<_GameManager>& t) {
    t.field("Holders", &_GameManager::Holders)
        .field("popups", &_GameManager::popups)
        .field("bars", &_GameManager::bars)
        .field("orderticks", &_GameManager::orderticks)
        .field("cancreatecustomer", &_GameManager::cancreatecustomer)
        .field("isLastCustomer", &_GameManager::isLastCustomer)
        .field("CoinPop", &_GameManager::CoinPop)
        .field("noOfCustomer", &_GameManager::noOfCustomer)
        .field("customerLeft", &_GameManager::customerLeft)
        .field("customerServed", &_GameManager::customerServed)
        .field("customerLeave", &_GameManager::customerLeave)
        .field("trans", &_GameManager::trans)
        .field("WonPopup", &_GameManager::WonPopup)
        .field("BigStar1", &_GameManager::BigStar1)
        .field("BigStar2", &_GameManager::BigStar2)
        .field("BigStar3", &_GameManager::BigStar3)
        .field("confetti", &_GameManager::confetti)
        .field("levelupPopup", &_GameManager::levelupPopup)
        .field("starBand1", &_GameManager::starBand1)
        .field("starBand2", &_GameManager::starBand2)
        .field("starBand3", &_GameManager::starBand3)
        .field("loading", &_GameManager::loading)
        .field("totalXpText", &_GameManager::totalXpText)
        .setsText()
        .field("LevelupCoins", &_GameManager::LevelupCoins)
        .setsText()
        .field("experience_No", &_GameManager::experience_No)
        .setsText()
        .field("LevelupGem", &_GameManager::LevelupGem)
        .setsText()
        .field("CurrentLevelxp", &_GameManager::CurrentLevelxp)
        .setsText()
        .field("Targetxp", &_GameManager::Targetxp)
        .setsText()
        .field("totalCoinsText", &_GameManager::totalCoinsText)
        .setsText()
        .field("levelstatus", &_GameManager::levelstatus)
        .setsText()
        .field("currentLevel", &_GameManager::currentLevel)
        .setsText()
        .field("targetCoinsTextPop", &_GameManager::targetCoinsTextPop)
        .setsText()
        .field("levelcomplete_earningText", &_GameManager::levelcomplete_earningText)
        .setsText()
        .field("levelComplete_tips", &_GameManager::levelComplete_tips)
        .setsText()
        .field("levelComplete_bonus", &_GameManager::levelComplete_bonus)
        .setsText()
        .field("levelComplete_customerserved", &_GameManager::levelComplete_customerserved)
        .setsText()
        .field("levelComplete_customerlost", &_GameManager::levelComplete_customerlost)
        .setsText()
        .field("levelComplete_earnedNow", &_GameManager::levelComplete_earnedNow)
        .setsText()
        .field("levelComplete_currentBalance", &_GameManager::levelComplete_currentBalance)
        .field("totalCustomer", &_GameManager::totalCustomer)
        .setsText()
        .field("SpTutorial", &_GameManager::SpTutorial)
        .field("startPopUp", &_GameManager::startPopUp)
        .field("dustbin", &_GameManager::dustbin)
        .field("coinspos", &_GameManager::coinspos)
        .field("coinsprefab", &_GameManager::coinsprefab)
        .field("star1", &_GameManager::star1)
        .field("star2", &_GameManager::star2)
        .field("star3", &_GameManager::star3)
        .field("achivementBtn", &_GameManager::achivementBtn)
        .field("taskTutorial", &_GameManager::taskTutorial)
        .field("nextbtn", &_GameManager::nextbtn)
        .field("restartbtn", &_GameManager::restartbtn)
        .field("achivemnt_button_winPopUp", &_GameManager::achivemnt_button_winPopUp)
        .field("dustbinOpen", &_GameManager::dustbinOpen)
        .field("dusbinclose", &_GameManager::dusbinclose)
        .field("EndGame", &_GameManager::EndGame)
        .field("totalcoinsbar", &_GameManager::totalcoinsbar)
        .field("totalxpbar", &_GameManager::totalxpbar)
        .field("tip", &_GameManager::tip)
        .field("levelno", &_GameManager::levelno)
        .field("Achivement_No", &_GameManager::Achivement_No)
        .property<int>(
            "totalcoins", [](const _GameManager& m) { return m.totalcoins; },
            [](_GameManager& m, int v) { m.SetTotalCoin(v); })
        .field("thirdStarPos", &_GameManager::thirdStarPos)
        .field("TickPartical", &_GameManager::TickPartical)
        .field("coins2xButton", &_GameManager::coins2xButton)
        .field("coins2xButton_Parent", &_GameManager::coins2xButton_Parent)
        .field("PopUpAnimator", &_GameManager::PopUpAnimator)
        .field("CustomersPrefab", &_GameManager::CustomersPrefab)
        .field("SpecialCustomers", &_GameManager::SpecialCustomers)
        .field("TargetCoins", &_GameManager::TargetCoins)
        .field("hasburn", &_GameManager::hasburn)
        .field("bintext", &_GameManager::bintext)
        .setsText()
        .field("star1got", &_GameManager::star1got)
        .field("star2got", &_GameManager::star2got)
        .field("star3got", &_GameManager::star3got)
        .field("CustomerFastServingTimer", &_GameManager::CustomerFastServingTimer)
        .field("levelInfo", &_GameManager::levelInfo)
        .field("coinsParticle", &_GameManager::coinsParticle)
        .field("tutorial", &_GameManager::tutorial)
        .field("CelebrityOn", &_GameManager::CelebrityOn)
        .field("SmellyOn", &_GameManager::SmellyOn)
        .field("coinPosition", &_GameManager::coinPosition)
        .field("FireWorkSound", &_GameManager::FireWorkSound)
        .method("RewardedVideoComplete", &_GameManager::RewardedVideoComplete)
        .method("OnVisibleDirtyItems", &_GameManager::OnVisibleDirtyItems)
        .method("StartGame", &_GameManager::StartGame)
        .method("OnWinExtraWork", &_GameManager::OnWinExtraWork)
        .method("UpdateCupcake", &_GameManager::UpdateCupcake)
        .method("UpdateTaskCount", &_GameManager::UpdateTaskCount)
        .method("NextButtonClick", &_GameManager::NextButtonClick)
        .method("startNorMalGame", &_GameManager::startNorMalGame)
        .method("AddCustomer", &_GameManager::AddCustomer)
        .method("playcoinbarAnim", &_GameManager::playcoinbarAnim)
        .method("destroycoins", &_GameManager::destroycoins)
        .method("bindetuction", &_GameManager::bindetuction)
        .method("changeimage", &_GameManager::changeimage)
        .method("UpdateXp", &_GameManager::UpdateXp)
        .method("AfterCustomerServed", &_GameManager::AfterCustomerServed)
        .method("TimeUP", &_GameManager::TimeUP)
        .method("GameEnd", &_GameManager::GameEnd)
        .method("LevelCompleteValuesCounters", &_GameManager::LevelCompleteValuesCounters)
        .method("LevelCompleteValuesCounters_again", &_GameManager::LevelCompleteValuesCounters_again)
        .method("AfterWinAnimation_ButtonsTrue", &_GameManager::AfterWinAnimation_ButtonsTrue)
        .method("CLoseWinAnimator", &_GameManager::CLoseWinAnimator)
        .method("OnClickOk_LevelUPPopup", &_GameManager::OnClickOk_LevelUPPopup)
        .method("OnClick_Coin2X", &_GameManager::OnClick_Coin2X)
        .method("Coin2X", &_GameManager::Coin2X)
        .method("ResumeClicked", &_GameManager::ResumeClicked)
        .method("PlayGpSoundAgain", &_GameManager::PlayGpSoundAgain)
        .method("CloseTutorial", &_GameManager::CloseTutorial);
}

// ---------------------------------------------------------------- virtual operations (defaults)

void _GameManager::RewardedVideoComplete() {
    Coin2X();
}
void _GameManager::OnVisibleDirtyItems(int) {}
void _GameManager::OnWinExtraWork() {}
void _GameManager::UpdateCupcake() {}
int _GameManager::GetCupcakeCount() {
    return 0;
}
void _GameManager::UpdateTaskCount() {}

void _GameManager::StartGame() {
    BeginLevel();
    const LevelDetail* l = CurrentLevelDetail();
    InvokeRepeating("AddCustomer", kFirstCustomer,
                    NormalInterval(l ? l->difficulty : LevelDetail::Difficulty::Normal, false));
}

void _GameManager::NextButtonClick() {
    // _SelectionManager.FromSelection = false (the level selection's flag).
    Settings::SetInt(Keys::SelecionTarget, Settings::GetInt(Keys::SelecionTarget) + 1);
    if (SoundController* s = Sound()) {
        StopSource(s->_WinSound);
        StopSource(s->_LossSound);
    }
    // AdsManager.SHOW_BANNER(main-menu placement) when the advertisement manager exists.
    StopSource(FireWorkSound);
    PlaySound(&SoundController::PlayBgMusic);
    Time::timeScale = 1;
    // Analytics event "LevelProgression", parameter "Completed", value scene + "Level" + L.
    if (UIcontroller::_uiController)
        UIcontroller::_uiController->Loadingon(MyConstants::CurrentWorld + "Store");
}

// ---------------------------------------------------------------- level manager core

void _GameManager::SetTotalCoin(int value) {
    totalcoins = value;
    SetText(totalCoinsText, std::to_string(totalcoins));
}

customerOrderArray* _GameManager::LevelList() const {
    if (levelInfo) return levelInfo.get();
    return customerOrderArray::_customerOrderArray.get();
}

const LevelDetail* _GameManager::CurrentLevelDetail() const {
    customerOrderArray* list = LevelList();
    if (!list) {
        LogWarn("_GameManager: no level list in the scene (" + path() + ")");
        return nullptr;
    }
    return list->Level(MyConstants::CurrentLevel);
}

void _GameManager::SetUpLevel(const std::string& title, const std::string& startEvent) {
    PlaySound(&SoundController::PlayGpMusic);
    (void)startEvent;  // Analytics event `startEvent`.
    customers = CustomersPrefab;
    CurrencyController* cc = CurrencyController::_currencyController;
    if (cc) {
        SetText(totalXpText, std::to_string(cc->Totalxp()));
        SetText(Targetxp, std::to_string(cc->TargetExperienceLevel));
        SetText(CurrentLevelxp, std::to_string(cc->CurrentExperienceLevel));
    }
    SetGamePause(true);
    SetText(currentLevel, title);
    SetText(targetCoinsTextPop, std::to_string(MyConstants::TargetCoins));
    const LevelDetail* l = CurrentLevelDetail();
    if (!l || MyConstants::TargetCoins <= 0) {
        // Never play a level the scene's list or the level table lacks: it would end at once as a level
        // of nothing, and its restart would open the same.
        LogError("_GameManager: level " + std::to_string(MyConstants::CurrentLevel) + " (target " +
                 std::to_string(MyConstants::TargetCoins) + ") is not a level of " + path() +
                 "'s list; the level does not start");
        return;
    }
    noOfCustomer = (l ? static_cast<int>(l->customers.size()) : 0) + MyConstants::ExtraClient;
    TargetCoins = MyConstants::TargetCoins;
    Show(startPopUp);
    if (totalxpbar && cc && cc->TargetExperienceLevel != 0)
        totalxpbar->SetFillAmount(static_cast<float>(cc->Totalxp()) /
                                  static_cast<float>(cc->TargetExperienceLevel));
    Invoke("StartGame", kStartDelay);
}

void _GameManager::PlaceStarMarks() {
    auto holder = [](const Ref<GameObject>& s) -> Transform* {
        return s ? s->transform()->parent() : nullptr;
    };
    Transform* h1 = holder(star1);
    Transform* h2 = holder(star2);
    Transform* h3 = holder(star3);
    if (!h1) return;
    float y = h1->localPosition.y;
    float p = static_cast<float>(thirdStarPos);
    h1->localPosition = {p / 1.5f, y, 0};
    if (h3) h3->localPosition = {p, y, 0};
    if (h2) h2->localPosition = {p * 0.8333333f, y, 0};
}

void _GameManager::BeginLevel() {
    if (AchivementController* a = AchivementController::_achivementController)
        Achivement_No = a->nooftasktobeclaimed;
    if (CurrencyController* c = CurrencyController::_currencyController) levelno = c->CurrentExperienceLevel;
    Show(startPopUp, false);
    cancreatecustomer = true;
    slots.assign(Holders.size(), false);
    customerLeft = noOfCustomer;
    ShowCustomerLeft();
    SetGamePause(false);
}

void _GameManager::StartSpawning(float interval, _GamePlayTutorial* levelTutorial) {
    if (levelTutorial && levelTutorial->_IsTutorialPhaseActive)
        AddCustomer();
    else
        InvokeRepeating("AddCustomer", kFirstCustomer, interval);
}

void _GameManager::SendStartEvents() {
    // Analytics events "LevelProgression" ("Started", W + "-Level" + L), ("LevelProgression", W + "-Started",
    // "Level" + L) and ("LevelProgression-" + W, "Started", "Level" + L).
}

void _GameManager::ShowCustomerLeft() {
    SetText(totalCustomer, std::to_string(customerLeft < 0 ? 0 : customerLeft));
}

void _GameManager::startNorMalGame() {
    if (normalGameplay) return;
    normalGameplay = true;
    const LevelDetail* l = CurrentLevelDetail();
    InvokeRepeating("AddCustomer", kFirstCustomer,
                    NormalInterval(l ? l->difficulty : LevelDetail::Difficulty::Normal, true));
}

void _GameManager::AddCustomer() {
    if (customerLeft <= 0) {
        // Every customer of the level has come: a tutorial or the repeating call must not send more.
        CancelInvoke("AddCustomer");
        return;
    }
    if (!cancreatecustomer || GamePaused() || EndGame) return;
    StartCoroutine(CreateCustomer());
}

int _GameManager::AvailableSlots() const {
    int n = 0;
    for (const Ref<Transform>& h : Holders)
        if (HolderScript* s = Seat(h); s && !s->isFull) ++n;
    return n;
}

GameObject* _GameManager::PickTemplate(bool& special) {
    special = false;
    bool due = MyConstants::CurrentLevel > 8 && !SpecialCustomerDone && !SpecialCustomers.empty();
    if (due && noOfCustomer == 0) {
        LogWarn("_GameManager: a level of 0 customers gets no special customer (" + path() + ")");
        due = false;
    }
    if (due && customerServed > 1 / noOfCustomer) {
        std::vector<GameObject*> open;
        for (const Ref<GameObject>& s : SpecialCustomers) {
            auto* c = s ? s->GetComponent<_CustomerOrderController>() : nullptr;
            if (c && c->UnlockAt <= MyConstants::currentWorldLEevelCount) open.push_back(s.get());
        }
        if (!open.empty()) {
            special = true;
            return open[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(open.size())))];
        }
    }
    if (customers.empty()) return nullptr;
    size_t i = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(customers.size())));
    GameObject* t = customers[i].get();
    customers.erase(customers.begin() + static_cast<std::ptrdiff_t>(i));
    return t;
}

Routine _GameManager::CreateCustomer() {
    cancreatecustomer = false;
    co_await WaitForSeconds(0.1f);
    if (EndGame) co_return;  // the level ended meanwhile: no one comes in, and no spawn may start again
    if (customerLeft <= 0) {
        cancreatecustomer = true;
        co_return;
    }
    int seat = -1;
    for (int i = 0; i < static_cast<int>(Holders.size()); ++i) {
        HolderScript* h = Seat(Holders[static_cast<size_t>(i)]);
        if (h && !h->isFull && Holders[static_cast<size_t>(i)]->childCount() == 0) {
            seat = i;
            break;
        }
    }
    if (seat < 0) {
        cancreatecustomer = true;
        co_return;
    }
    GameObject* bubble = At(popups, seat);
    GameObject* bar = At(bars, seat);
    if (!bubble || !bar || bubble->transform()->childCount() < 2) {
        LogWarn("_GameManager: seat " + std::to_string(seat) + " has no bubble or patience bar (" + path() +
                ")");
        cancreatecustomer = true;
        co_return;
    }
    Transform* seatT = Holders[static_cast<size_t>(seat)];
    bool special = false;
    GameObject* tmpl = PickTemplate(special);
    if (!tmpl) {
        LogWarn("_GameManager: no customer template left to send (" + path() + ")");
        cancreatecustomer = true;
        co_return;
    }
    Seat(Holders[static_cast<size_t>(seat)])->isFull = true;
    GameObject* go = engine::Instantiate(tmpl, seatT);
    auto* c = go->GetComponent<_CustomerOrderController>();
    if (special) {
        SpecialCustomerDone = true;
        std::string key = Keys::SpecialCustomerKey(c ? c->id : 0);
        if (Settings::GetInt(key) == 0) {
            if (GameObject* panel = At(SpTutorial, c ? c->TutorialId : -1)) {
                panel->SetActive(true);
                Settings::SetInt(key, 1);
                SetGamePause(true);
            } else {
                LogWarn("_GameManager: no explanation panel " + std::to_string(c ? c->TutorialId : -1) +
                        " for a special customer (" + path() + ")");
            }
        }
    }
    go->transform()->localScale = Vector3{0.28f, 0.28f, 0.28f};
    go->transform()->localPosition = Vector3{tmpl->transform()->localPosition.x, 0, 0};
    Transform* slotsRoot = bubble->transform()->GetChild(0);
    for (int k = 0; k < 3 && k < slotsRoot->childCount(); ++k) {
        Transform* slot = slotsRoot->GetChild(k);
        slot->localScale = Vector3::one();
        for (Transform* ch : slot->children()) engine::Destroy(ch->gameObject());
        slot->gameObject()->SetActive(false);
    }
    if (c) {
        c->popUp = bubble;
        c->bar = bar;
        c->_gameManager = this;
        c->tutorial = tutorial;
        c->cupcakePopup = bubble->transform()->GetChild(1)->gameObject();
        c->slotNo = seat;
        c->go();
    } else {
        LogWarn("_GameManager: customer template " + tmpl->name() + " has no customer component");
    }
    customerLeft -= 1;
    ShowCustomerLeft();
    if (customerLeft <= 0) CancelInvoke("AddCustomer");
    cancreatecustomer = true;
}

// ---------------------------------------------------------------- coins, stars and the bin

float _GameManager::BarScale(int total, int target) {
    if (target == 0) {
        LogWarn("_GameManager: the level's target is 0; the coin bar stays empty");
        return 0;
    }
    float s = static_cast<float>(total) / static_cast<float>(target);
    return s < 1.5f ? s : 1.5f;
}

void _GameManager::playcoinbarAnim(int coins) {
    SetTotalCoin(totalcoins + coins);
    if (totalcoinsbar) {
        GameObject* bar = totalcoinsbar->gameObject();
        if (auto* st = bar->GetComponent<engine::ScaleTweenUI>()) engine::DestroyImmediate(st);
        engine::TweenArgs a = engine::TweenArgs::Over(0.7f).Easing(engine::EaseType::linear).Local();
        engine::Tweens::ScaleTo(bar, {BarScale(totalcoins, MyConstants::TargetCoins), 1, 1}, a);
    }
    if (CoinPop) {
        engine::Tweens::ScaleTo(CoinPop, {1.2f, 1.2f, 1.2f},
                                engine::TweenArgs::Over(0.2f).Easing(engine::EaseType::linear));
        engine::Tweens::ScaleTo(CoinPop, Vector3::one(),
                                engine::TweenArgs::Over(0.2f).Delay(0.2f).Easing(engine::EaseType::linear));
    }
    Invoke("destroycoins", 0.7f);
}

void _GameManager::LightStar(GameObject* star) {
    if (!star) return;
    star->transform()->localScale = Vector3::one();
    engine::Tweens::ScaleTo(star, {1.2f, 1.2f, 1.2f},
                            engine::TweenArgs::Over(0.5f).Local().Easing(engine::EaseType::easeOutBack));
    engine::Tweens::RotateFrom(star, {0, 0, 90},
                               engine::TweenArgs::Over(0.5f).Local().Easing(engine::EaseType::easeInBounce));
    if (Transform* p = star->transform()->parent(); p && p->childCount() > 0)
        if (auto* ps = p->GetChild(0)->gameObject()->GetComponent<engine::ParticleSystem>()) ps->Play();
    PlaySound(&SoundController::playStarSound);
}

void _GameManager::destroycoins() {
    if (MyConstants::TargetCoins == 0) {
        LogWarn("_GameManager: the level's target is 0; no stars are lit");
        return;
    }
    float a = static_cast<float>(totalcoins) / static_cast<float>(MyConstants::TargetCoins);
    if (a >= 1.0f && !star1got) {
        LightStar(star1);
        star1got = true;
    }
    if (a >= 1.25f && !star2got) {
        LightStar(star2);
        star2got = true;
    }
    if (a >= 1.5f && !star3got) {
        LightStar(star3);
        star3got = true;
    }
}

void _GameManager::TakeBackStar(Ref<GameObject>& star, bool& got, Ref<GameObject>& big) {
    if (star)
        engine::Tweens::ScaleTo(star, Vector3::zero(),
                                engine::TweenArgs::Over(0.5f).Local().Easing(engine::EaseType::easeInBack));
    got = false;
    Show(big, false);
}

void _GameManager::bindetuction(int amount) {
    if (totalcoins != 0)
        SetTotalCoin(totalcoins - amount);
    else
        AchivementController::Count(5);
    if (UIcontroller::_uiController) UIcontroller::_uiController->PlayCoinDedudtion();
    if (bintext) {
        GameObject* g = bintext->gameObject();
        g->SetActive(true);
        bintext->text = "-" + std::to_string(amount);
        if (auto* cv = g->GetComponent<engine::Canvas>()) cv->sortingOrder = 100;
        Vector3 p = g->transform()->localPosition;
        engine::Tweens::MoveTo(g, {p.x, 2, p.z}, engine::TweenArgs::Over(0.9f).Local());
    }
    PlaySound(&SoundController::playdustbinSound);
    if (dustbin)
        if (auto* sr = dustbin->GetComponent<engine::SpriteRenderer>()) sr->sprite = dustbinOpen;
    SetText(totalCoinsText, std::to_string(totalcoins));
    if (totalcoinsbar)
        totalcoinsbar->transform()->localScale = {BarScale(totalcoins, MyConstants::TargetCoins), 1, 1};
    if (MyConstants::TargetCoins == 0) {
        LogWarn("_GameManager: the level's target is 0; stars are not taken back");
    } else if (totalcoins / MyConstants::TargetCoins <= 0 && star1got) {
        TakeBackStar(star1, star1got, BigStar1);
        if (star2got) TakeBackStar(star2, star2got, BigStar2);
        if (star3got) TakeBackStar(star3, star3got, BigStar3);
    }
    Invoke("changeimage", 1.f);
}

void _GameManager::changeimage() {
    if (dustbin)
        if (auto* sr = dustbin->GetComponent<engine::SpriteRenderer>()) sr->sprite = dusbinclose;
    if (bintext) {
        GameObject* g = bintext->gameObject();
        engine::Tweens::Stop(g, engine::TweenKind::Move);
        g->SetActive(false);
        g->transform()->localPosition = {g->transform()->localPosition.x, 1, 0};
    }
}

void _GameManager::UpdateXp(int xp) {
    CurrencyController* cc = CurrencyController::_currencyController;
    if (!cc) return;
    cc->Updatexp(xp);
    SetText(totalXpText, std::to_string(cc->Totalxp()));
    SetText(Targetxp, std::to_string(cc->TargetExperienceLevel));
    SetText(CurrentLevelxp, std::to_string(cc->CurrentExperienceLevel));
    if (totalxpbar && cc->TargetExperienceLevel != 0)
        totalxpbar->SetFillAmount(static_cast<float>(cc->Totalxp()) /
                                  static_cast<float>(cc->TargetExperienceLevel));
}

void _GameManager::AfterCustomerServed() {
    customerServed += 1;
    AchivementController* a = AchivementController::_achivementController;
    if (a && !a->CheckStatus(3) && CustomerFastServingTimer) CustomerFastServingTimer->StartTimerAchivement();
    AchivementController::Count(9);
}

// ---------------------------------------------------------------- level end

void _GameManager::TimeUP() {
    if (EndGame) return;
    EndGame = true;
    cancreatecustomer = false;
    if (tutorial) tutorial->OnGameEnd();
    CancelInvoke("AddCustomer");
    StartCoroutine(End());
}

Routine _GameManager::End() {
    auto anySeatFull = [this] {
        for (const Ref<Transform>& h : Holders)
            if (HolderScript* s = Seat(h); s && s->isFull) return true;
        return false;
    };
    if (anySeatFull()) co_await WaitForSeconds(4.f);
    bool collected = false;
    for (const Ref<Transform>& h : Holders) {
        HolderScript* s = Seat(h);
        if (!s || !s->isFull) continue;
        for (coinTap* c : h->gameObject()->GetComponentsInChildren<coinTap>(true))
            if (!c->Tapped()) {
                c->Collect();
                collected = true;
            }
    }
    co_await WaitForSeconds(collected ? 4.f : 1.f);
    // Customers still walking out drop their coins late: wait until none sits or stands on a seat and
    // every coin on the tables has reached the total, so the result counts them.
    float waited = 0;
    while (true) {
        bool busy = false;
        for (const Ref<Transform>& h : Holders)
            if (h && !h->gameObject()->GetComponentsInChildren<_CustomerOrderController>(true).empty())
                busy = true;
        for (coinTap* c : engine::FindObjectsOfType<coinTap>(true)) {
            if (!c->Tapped()) c->Collect();
            if (!c->Credited()) busy = true;
        }
        if (!busy) break;
        if (waited >= kSettleLimit) {
            LogWarn("_GameManager: the level end stopped waiting for customers and coins (" + path() + ")");
            break;
        }
        co_await NextFrame();
        waited += Time::deltaTime;
    }
    if (totalcoins > TargetCoins) {
        Show(confetti);
        if (SoundController* s = Sound()) {
            PlaySource(s->_WinSound);
            StopSource(s->_GpMusic);
        }
        Invoke("PlayGpSoundAgain", 5.f);
    }
    if (!hasburn) {
        AchivementController::Count(2);
        AchivementController::Count(19);
    }
    Show(WonPopup);
    StartCoroutine(starsAnim());
}

Routine _GameManager::starsAnim() {
    auto showBig = [](GameObject* big) {
        if (!big) return;
        big->SetActive(true);
        if (big->transform()->childCount() > 0) big->transform()->GetChild(0)->gameObject()->SetActive(true);
    };
    if (star1got) {
        showBig(BigStar1);
        if (SoundController* s = Sound()) {
            s->StopBgMusic();
            s->PlayLevelComplete();
        }
    }
    if (star2got) showBig(BigStar2);
    if (star3got) showBig(BigStar3);
    co_await WaitForSeconds(0.02f);
    CurrencyController* cc = CurrencyController::_currencyController;
    if (cc && levelno < cc->CurrentExperienceLevel) {
        levelUpShown_ = true;
        SetText(experience_No,
                Localized("You Have Reached Experience Level ", experience_No) + std::to_string(levelno + 1));
        Show(levelupPopup);
        PlaySound(&SoundController::PlayXpLevelUP);
        if (tutorial) tutorial->CheckPref(Keys::LevelUpPopup, 7);
        Settings::SetInt(Keys::LevelUpPopup, 1);
        if (const ExperienceDetail* r = cc->RewardFor(levelno)) {
            StartCoroutine(textcounter(0, r->RewardedCoins, LevelupCoins, false, nullptr, false));
            StartCoroutine(textcounter(0, r->RewardedGems, LevelupGem, false, nullptr, false));
        } else {
            LogWarn("_GameManager: no experience table entry for level " + std::to_string(levelno));
        }
    } else {
        GameEnd();
    }
}

void _GameManager::OnClickOk_LevelUPPopup() {
    Show(levelupPopup, false);
    if (CurrencyController* cc = CurrencyController::_currencyController)
        levelno = cc->CurrentExperienceLevel;
    Show(WonPopup);
    GameEnd();
}

std::string _GameManager::Localized(const std::string& key, engine::Text* field) const {
    if (LocalizationManager* l = LocalizationManager::instance)
        return l->GetLocalizedValue(key, field, false);
    return key;
}

bool _GameManager::BonusLevel(int level, int openLevels) {
    return (level == 1 || level % 5 == 0) && level == openLevels;
}

bool _GameManager::BonusHolds() const {
    return BonusLevel(MyConstants::CurrentLevel, MyConstants::currentWorldLEevelCount);
}

int _GameManager::BonusAmount() const {
    const LevelDetail* l = CurrentLevelDetail();
    return l ? l->bonus : 0;
}

void _GameManager::GameEnd() {
    if (decided_) return;  // the result is decided, banked and counted once
    decided_ = true;
    Show(trans);
    if (AchivementController* a = AchivementController::_achivementController;
        a && Achivement_No < a->nooftasktobeclaimed) {
        Show(achivementBtn);
        if (Settings::GetInt(Keys::AchivementTutorial) == 0) {
            Settings::SetInt(Keys::AchivementTutorial, 1);
            if (achivementBtn && achivementBtn->transform()->childCount() > 0)
                achivementBtn->transform()->GetChild(0)->gameObject()->SetActive(true);
        }
    }
    won_ = totalcoins >= TargetCoins;
    if (!won_) {
        StartCoroutine("LevelCompleteValuesCounters");
        if (PopUpAnimator) PopUpAnimator->SetTrigger("Loss");
        SetText(levelstatus, Localized("Level", levelstatus) + " " + Localized("Failed", levelstatus));
        if (SoundController* s = Sound()) {
            PlaySource(s->_LossSound);
            StopSource(s->_GpMusic);
        }
        Invoke("PlayGpSoundAgain", 3.f);
        AfterWinAnimation_ButtonsTrue();
        if (SoundController* s = Sound()) StopSource(s->_Counter);
        // Nothing to double after a loss.
        Show(coins2xButton_Parent, false);
        AchivementController::Count(24);
        // AdsController.SHOW_ON_FAIL().
    } else {
        if (PopUpAnimator) PopUpAnimator->SetTrigger("Win");
        StartCoroutine("LevelCompleteValuesCounters");
        CurrencyController* cc = CurrencyController::_currencyController;
        if (BonusHolds()) {
            int bonus = BonusAmount();
            bonusBanked_ = bonus;
            SetText(levelComplete_bonus, std::to_string(bonus));
            if (cc) cc->UpdateCurrency(bonus);
        }
        SetText(levelstatus, Localized("Level", levelstatus) + " " + Localized("Completed", levelstatus));
        if (cc) cc->UpdateCurrency(totalcoins);
        OnWinExtraWork();
        if (customerServed >= noOfCustomer) {
            AchivementController::Count(4);
            AchivementController::Count(6);
        }
        AchivementController::SetBack(24, 0);
        int tips = static_cast<int>(std::nearbyint(tip));
        AchivementController::CountBy(16, tips);
        AchivementController::CountBy(23, tips);
        if (totalcoins - TargetCoins >= 200) AchivementController::CountBy(25, tips);
        // AdsController.SHOW_ON_SUCCESS().
    }
    // Analytics: event ("Level_Fail" | "Level_Complete") + L; event "LevelProgression" ("Failed" |
    // "Completed", W + "-Level" + L); custom event ("LevelFail-" | "LevelComplete-") + L.
    SetGamePause(true);
}

void _GameManager::SetButtonsUsable(bool usable) {
    if (nextbtn) {
        if (auto* img = nextbtn->GetComponent<engine::Image>()) img->SetEnabled(usable);
        if (auto* txt = nextbtn->GetComponentInChildren<engine::Text>(true)) txt->SetEnabled(usable);
    }
    if (restartbtn)
        if (auto* img = restartbtn->GetComponent<engine::Image>()) img->SetEnabled(usable);
}

Routine _GameManager::textcounter(int start, int count, Ref<engine::Text> text, bool end,
                                  std::function<void(bool)> completedBool, bool fast) {
    if (!end) {
        if (achivemnt_button_winPopUp) achivemnt_button_winPopUp->gameObject()->SetActive(false);
        SetButtonsUsable(false);
    }
    float currentDisplayScore = 0;
    int b = start + count;
    while (currentDisplayScore < 1 && start < b) {
        start += 1;
        currentDisplayScore += fast ? 2 * Time::deltaTime : Time::deltaTime / 5;
        SetText(text, std::to_string(start));
        co_await NextFrame();
    }
    SetText(text, std::to_string(b));
    if (end) AfterWinAnimation_ButtonsTrue();
    if (SoundController* s = Sound()) StopSource(s->_Counter);
    if (completedBool) completedBool(true);
}

Routine _GameManager::LevelCompleteValuesCounters() {
    co_await WaitForSecondsRealtime(3.f);
    if (SoundController* s = Sound()) PlaySource(s->_Counter);
    co_await NextFrame();
    // A lost level shows no bonus and adds none.
    // The bonus as decided at the level end: the win has moved the open level count on since.
    bool bonus = won_ && bonusBanked_ >= 0;
    int bonusAmount = bonus ? bonusBanked_ : 0;
    struct Row {
        Ref<engine::Text> text;
        int value;
        bool fast;
    };
    std::vector<Row> rows;
    rows.push_back(
        {levelcomplete_earningText, static_cast<int>(static_cast<float>(totalcoins) - tip), false});
    rows.push_back({levelComplete_tips, static_cast<int>(tip), false});
    if (bonus) rows.push_back({levelComplete_bonus, bonusAmount, true});
    rows.push_back({levelComplete_customerserved, customerServed, false});
    rows.push_back({levelComplete_customerlost, noOfCustomer - customerServed, false});
    rows.push_back({levelComplete_earnedNow, totalcoins + bonusAmount, true});
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i + 1 < rows.size())
            if (SoundController* s = Sound()) PlaySource(s->_Counter);
        // Each row waits for the one before to finish counting.
        co_await StartCoroutine(textcounter(0, rows[i].value, rows[i].text, false, nullptr, rows[i].fast));
    }
    AfterWinAnimation_ButtonsTrue();
    if (SoundController* s = Sound()) StopSource(s->_Counter);
}

Routine _GameManager::LevelCompleteValuesCounters_again() {
    co_await NextFrame();
    auto done = std::make_shared<bool>(false);
    if (SoundController* s = Sound()) PlaySource(s->_Counter);
    StartCoroutine(textcounter(
        0, totalcoins, levelComplete_earnedNow, false, [done](bool v) { *done = v; }, true));
    co_await WaitUntil([done] { return *done; });
    *done = false;
    AfterWinAnimation_ButtonsTrue();
}

void _GameManager::AfterWinAnimation_ButtonsTrue() {
    if (achivemnt_button_winPopUp) achivemnt_button_winPopUp->gameObject()->SetActive(true);
    if (nextbtn) {
        nextbtn->interactable = true;
        nextbtn->transform()->localScale = Vector3::one();
    }
    if (restartbtn) restartbtn->interactable = true;
    SetButtonsUsable(true);
}

void _GameManager::CLoseWinAnimator() {
    if (PopUpAnimator) PopUpAnimator->SetEnabled(false);
}

void _GameManager::OnClick_Coin2X() {
    LogInfo("Before : " + std::to_string(totalcoins));
    // AdsManager.CallRewardedAd(this): the advertisement layer calls RewardedVideoComplete after the video.
}

void _GameManager::Coin2X() {
    // Only a won result doubles, once, and only a positive total.
    if (!Won() || doubled_) {
        LogInfo("_GameManager: no doubled reward for this result");
        return;
    }
    if (totalcoins <= 0) {
        LogInfo("_GameManager: a total of " + std::to_string(totalcoins) + " is not doubled");
        return;
    }
    doubled_ = true;
    int added = totalcoins;
    SetTotalCoin(totalcoins * 2);
    if (CurrencyController* cc = CurrencyController::_currencyController) cc->UpdateCurrency(added);
    StartCoroutine("LevelCompleteValuesCounters_again");
    if (achivemnt_button_winPopUp) achivemnt_button_winPopUp->gameObject()->SetActive(true);
    SetButtonsUsable(true);
    LogInfo("after : " + std::to_string(totalcoins));
    if (coins2xButton) {
        if (auto* an = coins2xButton->GetComponent<engine::Animator>()) an->SetTrigger("End");
        Show(coins2xButton_Parent, false);
    }
}

void _GameManager::ResumeClicked() {
    if (SoundController* s = Sound()) {
        StopSource(s->_WinSound);
        StopSource(s->_LossSound);
    }
    // AdsManager: hide the banner when the advertisement manager exists.
    Time::timeScale = 1;
    // Analytics: event "LevelProgression" ("Completed", scene + "Level" + L); event "Restart Level No - " +
    // L.
    SceneManager::LoadScene(SceneManager::GetActiveScene().name);
}

void _GameManager::PlayGpSoundAgain() {
    if (SoundController* s = Sound()) PlaySource(s->_GpMusic);
}

void _GameManager::CloseTutorial(GameObject* toClose) {
    SetGamePause(false);
    Show(toClose, false);
}
