// The level manager's seats and spawning: the pace of arrivals, the choice of the next customer and its
// seat.
#include "kitchen/game_manager.h"

#include "data/my_constants.h"
#include "data/settings_keys.h"
#include "kitchen/customer_order_array.h"
#include "kitchen/customer_order_controller.h"
#include "kitchen/game_manager_parts.h"
#include "kitchen/gameplay_tutorial.h"
#include "kitchen/holder_script.h"
#include "services/ads_manager.h"

using engine::LogWarn;
using levelparts::Seat;
using levelparts::SetText;

namespace {

// The first customer comes this long after "StartGame".
constexpr float kFirstCustomer = 1.f;

// Seconds between customers by the level's pace, before and after a tutorial phase.
float NormalInterval(LevelDetail::Difficulty d, bool afterTutorial) {
    // A tutorial does not shift every pace the same way: Hard shortens from 3 to 2 seconds,
    // Intermediate lengthens from 5 to 10, and the other two ignore the flag.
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
    // An index out of range, such as -1, gives null just like an empty entry, so callers need a
    // single test.
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)].get() : nullptr;
}

}  // namespace

void _GameManager::StartGame() {
    BeginLevel();
    const LevelDetail* l = CurrentLevelDetail();
    InvokeRepeating("AddCustomer", kFirstCustomer,
                    NormalInterval(l ? l->difficulty : LevelDetail::Difficulty::Normal, false));
}

int _GameManager::LevelDifficulty() const {
    const LevelDetail* l = CurrentLevelDetail();
    return static_cast<int>(l ? l->difficulty : LevelDetail::Difficulty::Normal);
}

void _GameManager::StartRestaurantLevel(float interval, _GamePlayTutorial* levelTutorial) {
    BeginLevel();
    // During a tutorial phase one customer is sent and no repeating call is set up;
    // startNorMalGame starts the regular arrivals later.
    if (levelTutorial && levelTutorial->_IsTutorialPhaseActive)
        AddCustomer();
    else
        InvokeRepeating("AddCustomer", kFirstCustomer, interval);
    ads::HideBanner();
    SendStartEvents();
}

void _GameManager::startNorMalGame() {
    // A second repeating call would bring customers at twice the pace, so later calls do nothing.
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
    // cancreatecustomer is false while a CreateCustomer is under way, which keeps spawns from
    // overlapping. A call that comes at a bad moment is dropped, and the next repeat tries again.
    if (!cancreatecustomer || GamePaused() || EndGame) return;
    StartCoroutine(CreateCustomer());
}

// Counts by isFull alone, whereas CreateCustomer also requires that nothing is left under the
// seat.
int _GameManager::AvailableSlots() const {
    int n = 0;
    for (const Ref<Transform>& h : Holders)
        if (HolderScript* s = Seat(h); s && !s->isFull) ++n;
    return n;
}

// Prefers a special customer when one is due and otherwise draws a random regular one. A regular
// template is removed from the list when drawn, so each entry is used once; call this only when a
// seat is ready for it.
GameObject* _GameManager::PickTemplate(bool& special) {
    special = false;
    bool due = MyConstants::CurrentLevel > 8 && !SpecialCustomerDone && !SpecialCustomers.empty();
    // The number of customers is a divisor below, so zero must be ruled out first.
    if (due && noOfCustomer == 0) {
        LogWarn("_GameManager: a level of 0 customers gets no special customer (" + path() + ")");
        due = false;
    }
    // Integer division, as the game has it: 0 for two or more customers, so a special customer may come once
    // anyone has been served; a one-customer level never gets one.
    if (due && customerServed > 1 / noOfCustomer) {
        std::vector<GameObject*> open;
        for (const Ref<GameObject>& s : SpecialCustomers) {
            auto* c = s ? s->GetComponent<_CustomerOrderController>() : nullptr;
            if (c && c->UnlockAt <= MyConstants::currentWorldLEevelCount) open.push_back(s.get());
        }
        // If no special customer is unlocked yet, the choice falls through to the regular ones and
        // a later call may try again.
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

// Seats one customer. The way in is closed at the start, so each exit must open it again, except
// the one for an ended level; otherwise no further customer would come.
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
        // A seat can be marked free while the last customer's object is still under it. Requiring
        // no children keeps two customers from sharing a seat.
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
    // Child 0 of the bubble holds the order slots and child 1 the cupcake popup, so both must
    // exist. The check comes before PickTemplate so that a badly set up seat uses up no template.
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
    // The seat is claimed without any wait since it was found free, so nothing else can be seated
    // there in between.
    Seat(Holders[static_cast<size_t>(seat)])->isFull = true;
    GameObject* go = engine::Instantiate(tmpl, seatT);
    auto* c = go->GetComponent<_CustomerOrderController>();
    if (special) {
        SpecialCustomerDone = true;
        std::string key = Keys::SpecialCustomerKey(c ? c->id : 0);
        if (Settings::GetInt(key) == 0) {
            if (GameObject* panel = At(SpTutorial, c ? c->TutorialId : -1)) {
                panel->SetActive(true);
                // The key is stored only when the panel was really shown, so a missing panel does
                // not count as seen.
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
    // The bubble belongs to the seat and is reused, so up to three slots are emptied and hidden
    // before the new customer fills them.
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
        // The customer starts only after its bubble, bar, manager and seat number are in place.
        c->go();
    } else {
        LogWarn("_GameManager: customer template " + tmpl->name() + " has no customer component");
    }
    // The count drops only after a customer has been created, so failed attempts cost the level
    // none.
    customerLeft -= 1;
    ShowCustomerLeft();
    if (customerLeft <= 0) CancelInvoke("AddCustomer");
    cancreatecustomer = true;
}

void _GameManager::ShowCustomerLeft() {
    SetText(totalCustomer, std::to_string(customerLeft < 0 ? 0 : customerLeft));
}
