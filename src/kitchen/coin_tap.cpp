/*
 * Collects a seat's coins once and pays them out in timed steps. Start arms a timer, and a tap or
 * that timer leads to Collect, which hides the pile and starts Flight. Flight sends the coin to
 * the bar, credits the money, frees the seat and then destroys the object, so the seat stays taken
 * until the payment is done.
 */
#include "kitchen/coin_tap.h"

#include "kitchen/game_manager.h"
#include "kitchen/gameplay_tutorial.h"
#include "kitchen/holder_script.h"
#include "platform/anim/particles.h"
#include "platform/tween/tween.h"

TM_REGISTER(coinTap)

void coinTap::Describe(TypeBuilder<coinTap>& t) {
    t.field("id", &coinTap::id)
        .field("money", &coinTap::money)
        .field("coinIcon", &coinTap::coinIcon)
        .field("coinAnim", &coinTap::coinAnim)
        .field("coinBundle", &coinTap::coinBundle)
        .field("finalpos", &coinTap::finalpos)
        .method("Collect", &coinTap::Collect);
}

void coinTap::Start() {
    _gameManager = SceneLevelManager();
    tutorial = SceneTutorial();
    Invoke("Collect", 2.f);
}

void coinTap::OnMouseDown() {
    Collect();
}

void coinTap::Collect() {
    // The flag is set before anything else, so a tap and the timer cannot pay the same coins
    // twice.
    if (tapped) return;
    tapped = true;
    CancelInvoke("Collect");
    StartCoroutine(Flight());
    if (TutorialActive() && !TutorialIs("BurnTutorial") && !TutorialIs("CTutorial")) {
        AdvanceTutorial();
        // In these two tutorials the next customer comes when the coins are collected.
        if ((TutorialIs("BurgerCola") || TutorialIs("SausageOlive")) && _gameManager)
            _gameManager->AddCustomer();
    }
    if (coinBundle) coinBundle->SetActive(false);
    // Child 2 is the part a leaving customer switches on when it tipped; child 0 is the coin that
    // flies.
    if (transform()->childCount() > 2) transform()->GetChild(2)->gameObject()->SetActive(false);
    PlaySound(&SoundController::PlayCoinCollect);
}

Routine coinTap::Flight() {
    GameObject* coin = transform()->childCount() > 0 ? transform()->GetChild(0)->gameObject() : nullptr;
    if (coin) coin->SetActive(true);
    co_await WaitForSeconds(0.25f);
    if (coin) {
        Vector3 start = coin->transform()->position();
        Vector3 mid{(finalpos.x - start.x) * 0.5f, finalpos.y * 0.5f, 1};
        engine::TweenArgs a;
        a.speed = 30;
        a.easeType = engine::EaseType::linear;
        engine::Tweens::MoveToPath(coin, {start, mid, finalpos}, a);
    }
    co_await WaitForSeconds(1.f);
    if (_gameManager) _gameManager->playcoinbarAnim(money);
    // Reached 1.25 s after the collect, right after the money was handed to the manager.
    credited_ = true;
    co_await WaitForSeconds(1.f);
    if (_gameManager) {
        // A second after the credit the seat opens for the next customer. A negative id, one past
        // the end or an empty holder entry goes to the warning instead.
        if (id >= 0 && id < static_cast<int>(_gameManager->Holders.size()) && _gameManager->Holders[id]) {
            if (auto* h = _gameManager->Holders[static_cast<size_t>(id)]->GetComponent<HolderScript>())
                h->isFull = false;
        } else {
            engine::LogWarn("coinTap: seat " + std::to_string(id) + " is not a seat of the level (" + path() +
                            ")");
        }
    }
    // The object lives 3.25 s after the collect in all, which leaves the coin's particles time to
    // play.
    co_await WaitForSeconds(1.f);
    if (coin)
        if (auto* ps = coin->GetComponent<engine::ParticleSystem>()) ps->Stop();
    engine::Destroy(gameObject());
}
