/*
 * Takes one customer from its entrance to its exit. go() must come first: it sets the patience,
 * takes an order record, fills the bubble and starts WalkIn, which seats the customer and adds it
 * to the manager's active list. PatienceLoop then uses up patience while OrderMatch serves
 * products. The last product, spent patience or the level's end sets isleaving and starts
 * LeaveRoutine, which leaves coins or frees the seat, walks the customer off and puts its prefab
 * back in the pool. Throughout, t is the share of patience used and the bar shows what remains.
 */
#include "kitchen/customer_order_controller.h"

#include <algorithm>
#include <cmath>

#include "data/achivement_controller.h"
#include "data/my_constants.h"
#include "kitchen/burger_game_manager.h"
#include "kitchen/coin_tap.h"
#include "kitchen/customer_order_array.h"
#include "kitchen/game_manager.h"
#include "kitchen/gameplay_tutorial.h"
#include "kitchen/holder_script.h"
#include "kitchen/ingredient_detail.h"
#include "kitchen/product_manager.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/renderer.h"
#include "platform/input/camera.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "shell/tween_player.h"

using engine::EaseType;
using engine::TweenArgs;
using engine::Tweens;

namespace {
// Patience base of a burger customer by level band; 0 keeps the template's value.
float BurgerPatienceFor(int level) {
    // The bands include both ends: level 20 still gives 30 and level 21 gives 25. Levels below 1
    // or above 45 fall through to 0.
    if (level >= 1 && level <= 10) return 35;
    if (level >= 11 && level <= 20) return 30;
    if (level >= 21 && level <= 30) return 25;
    if (level >= 31 && level <= 45) return 20;
    return 0;
}
}  // namespace

void _CustomerOrderController::Trigger(const std::string& name) {
    if (CharacterAnimator) CharacterAnimator->SetTrigger(name);
}
void _CustomerOrderController::ResetTrigger(const std::string& name) {
    if (CharacterAnimator) CharacterAnimator->ResetTrigger(name);
}

float _CustomerOrderController::BarFill() const {
    // Without a bar the fill reads 0, so a tip based on it shrinks to its fixed part.
    return _patienceBar ? _patienceBar->fillAmount() : 0.f;
}
void _CustomerOrderController::AddBarFill(float d) {
    if (_patienceBar) _patienceBar->SetFillAmount(_patienceBar->fillAmount() + d);
}
void _CustomerOrderController::SetBarSprite(const engine::Sprite& s) {
    // An unset sprite leaves the current one in place rather than blanking the bar.
    if (_patienceBar && s) _patienceBar->sprite = s;
}

void _CustomerOrderController::ShowMood(Mood mood) {
    SetBarSprite(mood == Mood::Idle ? greenbar : mood == Mood::Frustrated ? yellowbar : redbar);
}

void _CustomerOrderController::TintMood(Mood mood) {
    if (!_patienceBar) return;
    _patienceBar->color = mood == Mood::Idle         ? Color{0, 1, 0, 1}
                          : mood == Mood::Frustrated ? Color{1, 0.92156863f, 0.015686275f, 1}
                                                     : Color{1, 0, 0, 1};
}

void _CustomerOrderController::MoodTrigger(Mood mood) {
    // Pending triggers are cleared first so that an older mood cannot play after the new one.
    // Frustrated and angry share one animation and differ only in the bar.
    Resetalltrigers();
    Trigger(mood == Mood::Idle ? "Ide" : "Angry");
}

void _CustomerOrderController::PatienceLoop() {
    if (GamePaused() || TutorialActive()) return;
    // While a celebrity is in the level, the other customers lose no patience.
    if (_gameManager && _gameManager->CelebrityOn && !isCelebrity) return;
    if (!isOnSeat || isleaving) return;

    if (CustomerPatience <= 0) {
        LogWarn(path() + ": CustomerPatience is " + std::to_string(CustomerPatience) +
                "; the customer leaves");
        // Ends the patience at once; the step below is then 0, which avoids a division by zero.
        t = 1;
    }
    // With a patience of 25, a 0.02 s frame uses 0.0008 of it. The same step is added to t and
    // taken from the bar, which keeps the two in line.
    const float step = CustomerPatience > 0 ? Time::deltaTime / CustomerPatience : 0.f;
    if (t < threshold) {
        t += step;
        AddBarFill(-step);
        if (t > 0.5f || FrustratedByOthers()) {
            if (!angry) {
                OnFrustrated();
                frustrate = true;
                angry = happy = idle = false;
                ShowMood(Mood::Frustrated);
                MoodTrigger(Mood::Frustrated);
            }
        } else if (!idle) {
            // Runs once on entering the calm stage. Serving a product clears idle, so a customer
            // still below half its patience comes back here from its happy state on the next pass.
            idle = true;
            angry = frustrate = happy = false;
            MoodTrigger(Mood::Idle);
            ShowMood(Mood::Idle);
        }
    } else if (t < 1) {
        t += step;
        AddBarFill(-step);
        ShowMood(Mood::Angry);
        // The flag lets the angry animation start once, although the bar's sprite is set on each
        // pass through this stage.
        if (!angry) {
            angry = true;
            MoodTrigger(Mood::Angry);
        }
    }
    if (t >= 1 && !isleaving) {
        // Set before Leave so that the guard at the top ends later passes and a second
        // LeaveRoutine cannot start from here.
        isleaving = true;
        Leave();
    }
    if (LevelEnded() && !isleaving) {
        isleaving = true;
        // Stops what is left of WalkIn, such as a cupcake popup still waiting to open.
        StopAllCoroutines();
        float screenX = transform()->position().x;
        if (auto* cam = engine::Camera::main())
            screenX = cam->WorldToScreenPoint(transform()->position()).x -
                      static_cast<float>(engine::Screen::width) / 2.f;
        // The customer leaves by the nearer side: on a screen 1920 wide, x = 700 gives 700 - 960 =
        // -260, so it walks left (1). Without a camera the sign of the world x decides.
        randomDirection = screenX < 0 ? 1 : 0;
        Leave();
    }
}

void _CustomerOrderController::GiveLevelTableTip() {
    const float fill = BarFill();
    const float base = static_cast<float>(MyConstants::TipAmount);
    const int level = MyConstants::CurrentLevel;
    // Level 1 counts more in the level's tip total than it pays.
    const float counted = level == 1 ? 25.f : level == 2 ? 15.f : 10.f;
    const float paid = level == 1 ? 20.f : counted;
    // The casts drop the fraction. With a base of 10 and a half-full bar, level 1 adds 22 to the
    // tip total and 20 to the cost; level 3 adds 15 to both.
    if (_gameManager) _gameManager->tip += static_cast<float>(static_cast<int>(base + fill * counted));
    cost += static_cast<int>(base + fill * paid);
    // LeaveRoutine reads this to show the tip part of the coins.
    hasTip = true;
}

void _CustomerOrderController::go() {
    _patienceBar = bar ? bar->GetComponent<engine::Image>() : nullptr;
    if (GameObject* xa = GameObject::Find("xpAnim")) xpAnim = xa->GetComponent<engine::Animation>();

    if (FastFoodCostumer)
        if (float band = BurgerPatienceFor(MyConstants::CurrentLevel); band > 0)
            CONSTANT_CUSTOMER_PATIENCE = band;
    CustomerPatience = CONSTANT_CUSTOMER_PATIENCE + MyConstants::customerPatience;

    LinkToLevel(Link::FillEmpty);

    // The record belongs to the list and is overwritten by the next TakeOrder, so it is used only
    // within this call and not kept for the coroutines.
    const Customer* record = nullptr;
    if (auto* list = customerOrderArray::_customerOrderArray.get())
        record = list->TakeOrder();
    else
        LogWarn(path() + ": no level list in the scene; the customer orders nothing");
    currentOrders = record ? static_cast<int>(record->orders.size()) : 0;
    if (currentOrders > 3) {
        // Orders is filled for three slots, so the count is cut before it is used as a loop limit.
        LogWarn(path() + ": an order of " + std::to_string(currentOrders) + " products; the bubble shows 3");
        currentOrders = 3;
    }

    Transform* slots =
        (popUp && popUp->transform()->childCount() > 0) ? popUp->transform()->GetChild(0) : nullptr;
    for (int i = 0; i < 3; ++i) {
        // Slots are the children of the bubble's first child; a missing one becomes null and is
        // passed over later.
        Orders[static_cast<size_t>(i)] = (slots && i < slots->childCount()) ? slots->GetChild(i) : nullptr;
        if (Orders[static_cast<size_t>(i)]) Orders[static_cast<size_t>(i)]->localScale = Vector3::one();
    }
    // The previous customer on this seat left the shared bar empty.
    if (_patienceBar) _patienceBar->SetFillAmount(1);
    remainingOrders = currentOrders;

    for (int k = 0; k < currentOrders; ++k) {
        Transform* slot = Orders[static_cast<size_t>(k)];
        // record cannot be null here, because without a record currentOrders is 0 and the loop
        // does not run.
        Transform* product = record->orders[static_cast<size_t>(k)];
        if (!slot || !product) {
            LogWarn(path() + ": order " + std::to_string(k) + " has no bubble slot or no product template");
            continue;
        }
        GameObject* p = engine::Instantiate(product->gameObject(), slot);
        // closeOrder switches a slot off, so it has to be switched on again for a new order.
        slot->gameObject()->SetActive(true);
        slot->localScale = Vector3::one();
        if (p) p->transform()->localScale = Vector3::one();
    }
    CupcakeActive = record && record->CupcakeOn;
    // The seat's cupcake popup may still show for the customer who sat here before.
    if (cupcakePopup && !CupcakeActive) cupcakePopup->SetActive(false);
    initialpos = position;
    // Once the level has ended, a new customer is set up but does not walk in.
    if (!LevelEnded()) StartCoroutine(WalkIn());
    transform()->localScale = Vector3(scale, scale, scale);
}

Routine _CustomerOrderController::WalkIn() {
    randomDirection = 0;
    // Positions are local to the seat: the customer starts 10 units to its left and has arrived at
    // x = 0.
    transform()->localPosition = Vector3(-10, position.y, 0);
    // The seat's own sorting layer is used while walking; a seated customer moves to L5, and
    // LeaveRoutine returns it to the seat's layer.
    LayerManager::MoveToLayer(transform(), "L" + std::to_string(slotNo));
    while (!isOnSeat) {
        co_await NextFrame();
        Vector3& p = transform()->localPosition;
        p.x += Time::deltaTime * speed;
        // The walking bob stays between 0.175 below and 0.075 above position.y.
        p.y = position.y - 0.05f + 0.125f * std::sin(10.f * static_cast<float>(Time::time));
        if (p.x >= 0) {
            if (Flagged()) Trigger("Ide");
            isOnSeat = true;
            // The active list holds customers from the moment they reach the seat until
            // LeaveRoutine removes them.
            if (_gameManager) _gameManager->Activecustomers.push_back(this);
        }
    }
    co_await NextFrame();
    // Removes the overshoot of the last step and whatever height the bob had reached.
    transform()->localPosition = Vector3(0, position.y, 0);
    LayerManager::MoveToLayer(transform(), "L5");
    Check_ForSpecialCustomers(true);
    if (popUp)
        Tweens::ScaleTo(popUp, Vector3(0.2f, 0.2f, 0.2f),
                        TweenArgs::Over(0.3f).Easing(EaseType::easeOutBack));
    PlaySound(&SoundController::PlayOrderBellSound);
    // Lets the bubble finish opening before the cupcake popup appears.
    co_await WaitForSeconds(0.3f);
    if (CupcakeActive) {
        if (tutorial && !TutorialActive() && MyConstants::CurrentWorld == "City1")
            tutorial->CheckPref("CTutorial", 10);
        if (cupcakePopup) cupcakePopup->SetActive(true);
    }
}

bool _CustomerOrderController::OrderMatch(const std::vector<Ref<_IngredientDetail>>& order, bool Toserve) {
    // Looks for the first unserved product that the food matches. With Toserve false it only
    // answers whether there is one and changes nothing; with true it serves that one and stops. If
    // two equal products were ordered, one call therefore serves one of them.
    for (int i = 0; i < std::min(currentOrders, 3); ++i) {
        auto si = static_cast<size_t>(i);
        Transform* slot = Orders[si];
        if (!slot || served[si] || slot->childCount() == 0) continue;
        auto* product = slot->GetChild(0)->gameObject()->GetComponent<_ProductManager>();
        if (!product || !product->MatchFood(order)) continue;
        if (!Toserve) return true;

        // Together with the emptied Orders entry below, this keeps the slot out of later matches.
        served[si] = true;
        if (tick) {
            GameObject* mark = engine::Instantiate(tick, slot);
            if (mark) {
                mark->transform()->localPosition = Vector3::zero();
                mark->transform()->localScale = Vector3::one();
            }
        }
        remainingOrders -= 1;
        if (popUp)
            if (auto* tp = popUp->GetComponent<TweenPlayer>()) tp->PlayTween();
        // A customer that is already frustrated or angry is not cheered up by a serving, and one
        // still happy from the last serving does not repeat the sound.
        if (!angry && !frustrate && !happy) {
            happy = true;
            angry = frustrate = idle = false;
            if (Flagged()) Trigger("Happy");
            if (MyHappySound && !happySounds.empty())
                MyHappySound->PlayOneShot(happySounds[static_cast<size_t>(
                    engine::Random::Range(0, static_cast<int>(happySounds.size())))]);
        }
        AchivementController::Count(1);
        if (product->productType == _ProductManager::ProductType::Drink) {
            AchivementController::Count(8);
            AchivementController::Count(17);
        }
        if (_gameManager) _gameManager->UpdateXp(product->xp);
        if (xpAnim) xpAnim->Play();
        // The price is collected here and paid only when the coins left by LeaveRoutine are picked
        // up.
        cost += product->Price();
        Orders[si] = nullptr;

        if (remainingOrders > 0) {
            if (CustomerPatience > 0) {
                // With a patience of 25 this is 0.2, so t = 0.6 drops to 0.4. An early serving can
                // take t below zero, 0.1 to -0.1, which gives the customer more time than it
                // started with.
                t -= 5.f / CustomerPatience;  // five seconds of patience back; not clamped
                AddBarFill(5.f / CustomerPatience);
            } else {
                LogWarn(path() + ": CustomerPatience is " + std::to_string(CustomerPatience) +
                        "; no patience back");
            }
            if (Flagged()) Trigger("Ide");
        } else {
            // Stops PatienceLoop, so the customer cannot also leave through lack of patience.
            isleaving = true;
            // With a TipTime of 10, a tip is given up to t = 0.5. It has to be settled before
            // LeaveRoutine starts, since that empties the bar and later passes cost to the coins.
            if (t <= MyConstants::TipTime / 100.f + 0.4f) Give_Tips();
            if (_gameManager) _gameManager->AfterCustomerServed();
            leaveRoutine_ = StartCoroutine(LeaveRoutine());
        }
        return true;
    }
    return false;
}

void _CustomerOrderController::Leave() {
    leaveRoutine_ = StartCoroutine(LeaveRoutine());
}

Routine _CustomerOrderController::LeaveRoutine() {
    initialpos = Vector3(-10, position.y, 0);
    if (popUp)
        Tweens::ScaleTo(popUp, Vector3::zero(),
                        TweenArgs::Over(0.3f).Delay(0.5f).Easing(EaseType::easeInBack));
    // The seat's bar is shared by the customers that sit there: it reads empty until the next one.
    if (_patienceBar) _patienceBar->SetFillAmount(0);
    // Counted before the first wait, so customers leaving at the same time are all included when
    // the end of the level is checked below.
    if (_gameManager) _gameManager->customerLeave += 1;
    if (!angry && Flagged()) Trigger("Happy");
    co_await WaitForSeconds(2);

    LayerManager::MoveToLayer(transform(), "L" + std::to_string(slotNo));
    Transform* seat = transform()->parent();
    // One served product is enough to pay, even if the customer left before the rest came. In this
    // case the seat stays full until the coins are collected, as coinTap's Flight clears isFull.
    if (remainingOrders < currentOrders) {
        if (isSpecial) {
            std::string key = MyConstants::CurrentWorld + "Count3";
            Settings::SetInt(key, Settings::GetInt(key) + 1);
        }
        if (coinPrefab && seat) {
            GameObject* coins = engine::Instantiate(coinPrefab, seat);
            if (hasTip && coins->transform()->childCount() > 2)
                coins->transform()->GetChild(2)->gameObject()->SetActive(true);
            coins->transform()->localPosition = coinPosition;
            if (auto* ct = coins->GetComponent<coinTap>()) {
                // The seat index tells the coins which holder to free.
                ct->id = slotNo;
                ct->money = cost;
            } else {
                LogWarn(path() + ": coinPrefab carries no coinTap; the coins cannot be collected");
            }
            coins->transform()->localScale = Vector3(0.8f, 0.8f, 0.8f);
        } else {
            LogWarn(path() + ": no coinPrefab or seat; " + std::to_string(cost) + " coins are lost");
        }
        PlaySound(&SoundController::PlayCoinDrop);
        co_await WaitForSeconds(0.5f);
    } else {
        if (_gameManager) {
            // Nothing was served, so no coins will free the seat and it is done here: the slots
            // flag, the ordered products and the holder's isFull.
            if (slotNo >= 0 && slotNo < static_cast<int>(_gameManager->slots.size()))
                _gameManager->slots[static_cast<size_t>(slotNo)] = false;
            else
                LogWarn(path() + ": seat " + std::to_string(slotNo) + " has no flag in slots");
        }
        for (auto& o : Orders)
            if (o && o->childCount() > 0) engine::Destroy(o->GetChild(0)->gameObject());
        if (seat)
            if (auto* h = seat->gameObject()->GetComponent<HolderScript>()) h->isFull = false;
    }

    // Ends the level early after the last customer: with noOfCustomer at 12, no customers left to
    // come and customerLeave at 12, there is nothing to wait for. The LevelEnded test avoids
    // asking for the end again after time has run out.
    if (_gameManager && _gameManager->customerLeft <= 0 &&
        _gameManager->noOfCustomer == _gameManager->customerLeave && !LevelEnded())
        _gameManager->TimeUP();

    // An incomplete order takes this branch even if part of it was paid for.
    if (remainingOrders > 0) {
        AchivementController::SetBack(4, 0);
        AchivementController::SetBack(6, 0);
        AchivementController::Count(21);
    } else {
        AchivementController::Count(28);
    }
    // The counterpart of the call with true that WalkIn makes on arrival.
    Check_ForSpecialCustomers(false);

    Invoke("Leave_Walk_Animation", 0.5f);
    for (;;) {
        Vector3& p = transform()->localPosition;
        // Direction 0 walks right until x passes 15, direction 1 left until it passes -15. At a
        // moveOutSpeed of 5, the 15 units from the seat take 3 s.
        if (!((randomDirection == 0 && p.x <= 15) || (randomDirection == 1 && p.x >= -15))) break;
        p.x += (randomDirection == 0 ? 1.f : -1.f) * Time::deltaTime * moveOutSpeed;
        p.y = initialpos.y - 0.05f + 0.125f * std::sin(10.f * static_cast<float>(Time::time));
        co_await NextFrame();
    }

    // Done only after the walk, so the pool does not get this character back while it is still on
    // screen.
    if (_gameManager) {
        auto& prefabs = _gameManager->CustomersPrefab;
        if (id >= 0 && id < static_cast<int>(prefabs.size()))
            _gameManager->customers.push_back(prefabs[static_cast<size_t>(id)]);
        else
            LogWarn(path() + ": id " + std::to_string(id) +
                    " is not an index of CustomersPrefab; nothing back in the pool");
        auto& active = _gameManager->Activecustomers;
        // Also drops entries whose customer no longer exists. It must come before the Destroy
        // below so that the list does not keep this one.
        active.erase(
            std::remove_if(active.begin(), active.end(),
                           [this](const Ref<_CustomerOrderController>& c) { return !c || c.get() == this; }),
            active.end());
    }
    engine::Destroy(gameObject());
}

void _CustomerOrderController::closeOrder() {
    // CloseOrderid must be a valid index of Orders; it is not checked here. A null slot was
    // served, closed or never found, and is left alone.
    auto si = static_cast<size_t>(CloseOrderid);
    Transform* slot = Orders[si];
    if (!slot) return;
    slot->gameObject()->SetActive(false);
    slot->localScale = Vector3::one();
    if (slot->childCount() > 0) engine::Destroy(slot->GetChild(0)->gameObject());
    Orders[si] = nullptr;
}

void _CustomerOrderController::resetTrigger() {
    if (Flagged()) Trigger("Ide");
}

void _CustomerOrderController::Leave_Walk_Animation() {
    // Walk_TrigerSet lets the walk animation start once, however often this is called.
    if (!Flagged() || Walk_TrigerSet) return;
    Resetalltrigers();
    Trigger("walk");
    Walk_TrigerSet = true;
}

void _CustomerOrderController::Describe(TypeBuilder<_CustomerOrderController>& t) {
    using C = _CustomerOrderController;
    // Leave_Walk_Animation is started by Invoke through its name as a string, so a rename has to
    // change the method entry and that call together.
    t.field("bar", &C::bar)
        .field("coinPrefab", &C::coinPrefab)
        .field("tick", &C::tick)
        .field("scale", &C::scale)
        .field("MyHappySound", &C::MyHappySound)
        .field("happySounds", &C::happySounds)
        .field("_tipMultiple", &C::_tipMultiple)
        .field("CustomerPatience", &C::CustomerPatience)
        .field("position", &C::position)
        .field("isleaving", &C::isleaving)
        .field("nearleave", &C::nearleave)
        .field("slotNo", &C::slotNo)
        .field("CupcakeActive", &C::CupcakeActive)
        .field("grid", &C::grid)
        .field("cupcakePopup", &C::cupcakePopup)
        .field("currentOrders", &C::currentOrders)
        .field("remainingOrders", &C::remainingOrders)
        .field("popUp", &C::popUp)
        .field("id", &C::id)
        .field("hasTip", &C::hasTip)
        .field("angry", &C::angry)
        .field("frustrate", &C::frustrate)
        .field("happy", &C::happy)
        .field("idle", &C::idle)
        .field("randomDirection", &C::randomDirection)
        .field("isOnSeat", &C::isOnSeat)
        .field("cost", &C::cost)
        .field("_gameManager", &C::_gameManager)
        .field("tutorial", &C::tutorial)
        .field("isCelebrity", &C::isCelebrity)
        .field("isSmelly", &C::isSmelly)
        .field("isSpecial", &C::isSpecial)
        .field("UnlockAt", &C::UnlockAt)
        .field("TutorialId", &C::TutorialId)
        .field("CONSTANT_CUSTOMER_PATIENCE", &C::CONSTANT_CUSTOMER_PATIENCE)
        .field("t", &C::t)
        .field("coinPosition", &C::coinPosition)
        .field("yellowbar", &C::yellowbar)
        .field("greenbar", &C::greenbar)
        .field("redbar", &C::redbar)
        .field("CharacterAnimator", &C::CharacterAnimator)
        .field("FastFoodCostumer", &C::FastFoodCostumer)
        .field("_BGM", &C::_BGM)
        .field("BakeryCostumer", &C::BakeryCostumer)
        .field("SportsCostumer", &C::SportsCostumer)
        .method("go", &C::go)
        .method("Give_Tips", &C::Give_Tips)
        .method("Check_ForSpecialCustomers", &C::Check_ForSpecialCustomers)
        .method("Leave", &C::Leave)
        .method("closeOrder", &C::closeOrder)
        .method("resetTrigger", &C::resetTrigger)
        .method("Leave_Walk_Animation", &C::Leave_Walk_Animation);
}
TM_REGISTER(_CustomerOrderController)

void LayerManager::Start() {
    root = transform();
}

void LayerManager::MoveToLayer(Transform* r, const std::string& layer) {
    if (!r) return;
    // An object without a renderer is passed over, but its children are still visited, so the
    // whole character changes layer together.
    if (auto* rend = r->gameObject()->GetComponent<engine::Renderer>()) rend->sortingLayerName = layer;
    for (Transform* c : r->children()) MoveToLayer(c, layer);
}

void LayerManager::Describe(TypeBuilder<LayerManager>& t) {
    t.field("root", &LayerManager::root).field("layerName", &LayerManager::layerName);
}
TM_REGISTER(LayerManager)

void _AnimatorController::SetTrigger() {
    auto* c = GetComponentInParent<_CustomerOrderController>();
    // Variations play only while the customer above this object is idle, so they do not interrupt
    // a happy, angry or leaving one.
    if (!c || !c->idle || Number_of_idle_animation < 1) return;
    auto* anim = GetComponent<engine::Animator>();
    if (!anim) return;
    // Triggers are named by number from 1: a count of 3 picks "1", "2" or "3", as the upper bound
    // is excluded.
    anim->SetTrigger(std::to_string(engine::Random::Range(1, Number_of_idle_animation + 1)));
}

void _AnimatorController::Describe(TypeBuilder<_AnimatorController>& t) {
    t.field("Number_of_idle_animation", &_AnimatorController::Number_of_idle_animation)
        .method("SetTrigger", &_AnimatorController::SetTrigger);
}
TM_REGISTER(_AnimatorController)
