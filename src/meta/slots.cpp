/*
 * Runs two slot machines, one that pays and one for show. Spin settles the cost, builds new strips
 * and raises the reels' spinning flags; Update scrolls them and calls StopReel as each arrives,
 * and the last arrival judges the middle row and pays. The result is thus fixed by the icons drawn
 * before anything moves. The show machine fills its columns from a pool of pictures while a
 * coroutine moves them.
 */
#include "meta/slots.h"

#include <algorithm>
#include <cmath>

#include "data/settings_keys.h"
#include "meta/meta_links.h"
#include "meta/reward_links.h"
#include "platform/base/saturate.h"
#include "platform/tween/tween.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"

TM_REGISTER(SlotInfo)
TM_REGISTER(_ReelInfo)
TM_REGISTER(IconInfo)
TM_REGISTER(AudioInfo)
TM_REGISTER(_VegasSlots)
TM_REGISTER(SlotMachine)

void SlotInfo::Describe(TypeBuilder<SlotInfo>& t) {
    t.field("ID", &SlotInfo::ID)
        .field("sp", &SlotInfo::sp)
        .field("size", &SlotInfo::size)
        .field("canAnimate", &SlotInfo::canAnimate)
        .field("animating", &SlotInfo::animating)
        .field("collided", &SlotInfo::collided);
}

void _ReelInfo::Describe(TypeBuilder<_ReelInfo>& t) {
    t.field("reel", &_ReelInfo::reel)
        .field("slotOrder", &_ReelInfo::slotOrder)
        .field("spinning", &_ReelInfo::spinning)
        .field("targetPosition", &_ReelInfo::targetPosition)
        .field("InitialPosition", &_ReelInfo::InitialPosition);
}

void IconInfo::Describe(TypeBuilder<IconInfo>& t) {
    t.field("Name", &IconInfo::Name)
        .field("sprite", &IconInfo::sprite)
        .field("icontype", &IconInfo::icontype)
        .field("frequency", &IconInfo::frequency)
        .field("xTwo", &IconInfo::xTwo)
        .field("xThree", &IconInfo::xThree);
}

void AudioInfo::Describe(TypeBuilder<AudioInfo>& t) {
    t.field("clipName", &AudioInfo::clipName)
        .field("audioVolume", &AudioInfo::audioVolume)
        .field("audioClip", &AudioInfo::audioClip);
}

// ---- _VegasSlots ----

void _VegasSlots::Describe(TypeBuilder<_VegasSlots>& t) {
    t.field("reels", &_VegasSlots::reels)
        .field("iconInfo", &_VegasSlots::iconInfo)
        .field("GreenText", &_VegasSlots::GreenText)
        .setsText()
        .field("cointext", &_VegasSlots::cointext)
        .setsText()
        .field("DiamndText", &_VegasSlots::DiamndText)
        .setsText()
        .field("coinsParticle", &_VegasSlots::coinsParticle)
        .field("Gemparticle", &_VegasSlots::Gemparticle)
        .field("IconsPerReel", &_VegasSlots::IconsPerReel)
        .field("iconsPerReelDifference", &_VegasSlots::iconsPerReelDifference)
        .field("spinSpeed", &_VegasSlots::spinSpeed)
        .field("reboundAmount", &_VegasSlots::reboundAmount)
        .field("reboundSpeed", &_VegasSlots::reboundSpeed)
        .field("iconSize", &_VegasSlots::iconSize)
        .field("audioInfo", &_VegasSlots::audioInfo)
        .field("won", &_VegasSlots::won)
        .field("halfwon", &_VegasSlots::halfwon)
        .field("prevIconCount", &_VegasSlots::prevIconCount)
        .field("iconsSet", &_VegasSlots::iconsSet)
        .field("spinning", &_VegasSlots::spinning)
        .field("curSpinSpeed", &_VegasSlots::curSpinSpeed)
        .field("faceIcons", &_VegasSlots::faceIcons)
        .field("no_of_reels", &_VegasSlots::no_of_reels)
        .field("FreeTry", &_VegasSlots::FreeTry)
        .field("OtherButtons", &_VegasSlots::OtherButtons)
        .field("count", &_VegasSlots::count)
        .field("WonId", &_VegasSlots::WonId)
        .field("prevFaceIcons", &_VegasSlots::prevFaceIcons)
        .field("bet", &_VegasSlots::bet)
        .method("Spin", &_VegasSlots::Spin)
        .method("GenerateNewReels", &_VegasSlots::GenerateNewReels)
        .method("CheckResult", &_VegasSlots::CheckResult)
        .method("StopReel", &_VegasSlots::StopReel)
        .method("close", &_VegasSlots::close);
}

// The id is an index into iconInfo, so the order of that list decides the prizes: a match of 0 to
// 2 pays coins, 3 to 5 gems. At most one of coins and gems is set, which lets StopReel pick the
// bubble by asking which is above zero.
_VegasSlots::Payout _VegasSlots::PayoutFor(int id, bool three, bool pair, int stake) {
    Payout p;
    if (three) {
        switch (id) {
            case 0: {
                // The bubble shows the exact product; the balance gets its whole part.
                const double exact = stake * 1.5;
                // A stake of 5 gives 7.5, so 7 coins are credited. The clamp precedes the cast
                // because converting a double outside the range of int is undefined, and a very
                // large stake would get there.
                p.coins = static_cast<int>(std::clamp(std::trunc(exact), -2147483648.0, 2147483647.0));
                p.shown = engine::detail::FloatText(exact);
                return p;
            }
            case 1:
                p.coins = engine::SaturatingMul(stake, 2);
                break;
            case 2:
                p.coins = engine::SaturatingMul(stake, 3);
                break;
            case 3:
                p.gems = 5;
                break;
            case 4:
                p.gems = 10;
                break;
            case 5:
                p.gems = 15;
                break;
            default:
                return p;  // three of a kind beyond the table pays nothing
        }
    } else if (pair) {
        switch (id) {
            case 3:
                p.gems = 1;
                break;
            case 4:
                p.gems = 2;
                break;
            case 5:
                p.gems = 3;
                break;
            default:
                // Integer division: a stake of 5 pays 2, and a stake of 1 pays 0, for which
                // StopReel shows no bubble.
                p.coins = stake / 2;
        }
    } else {
        return p;
    }
    p.shown = std::to_string(p.coins > 0 ? p.coins : p.gems);
    return p;
}

void _VegasSlots::Buttons(bool free) {
    meta::Show(FreeTry.get(), free);
    meta::Show(OtherButtons.get(), !free);
}

// Takes the reel count and each reel's x from the scene's own objects before GenerateNewReels
// destroys them. InitialPosition lives in the _ReelInfo record, so it outlasts the object.
void _VegasSlots::Start() {
    Buttons(Settings::GetInt(Keys::Trials) < kFreeTries);
    no_of_reels = static_cast<int>(reels.size());
    for (int k = 0; k < no_of_reels; ++k) {
        _ReelInfo& r = reels[static_cast<size_t>(k)];
        if (r.reel) {
            // A popup that starts hidden has not laid its elements out yet.
            if (auto* rt = engine::detail::ComponentAs<engine::RectTransform>(r.reel->transform()))
                rt->Sync();
            r.InitialPosition = r.reel->transform()->localPosition;
        }
        RepositionReel(k, r.targetPosition);
    }
    // Measured before the first prize, because ShowPrize shrinks these parents to zero and a scale
    // read after a win would be no use as a base.
    bubbleScale_ = {cointext && cointext->transform()->parent() ? cointext->transform()->parent()->localScale
                                                                : Vector3::one(),
                    DiamndText && DiamndText->transform()->parent()
                        ? DiamndText->transform()->parent()->localScale
                        : Vector3::one()};
    GenerateNewReels();
}

void _VegasSlots::RepositionReel(int ID, float yPos) {
    if (ID < 0 || ID >= static_cast<int>(reels.size())) return;
    _ReelInfo& r = reels[static_cast<size_t>(ID)];
    if (r.reel) r.reel->transform()->localPosition = Vector3(r.InitialPosition.x, yPos, 0);
}

// The order matters: the old faces are saved before PopulateFaceIcons overwrites them, and icons
// need the reels they hang on. iconsSet is raised last, so the first build finds no earlier faces
// to carry over.
void _VegasSlots::GenerateNewReels() {
    StorePreviousFaceIcons();
    RemovePreviousReels();
    UpdateAmountOfReels();
    UpdateIconsPerReel();
    PopulateFaceIcons();
    iconsSet = true;
}

void _VegasSlots::StorePreviousFaceIcons() {
    if (iconsSet) prevFaceIcons = faceIcons;
}

// Only the objects go; the records stay in the vector and keep InitialPosition for the next build.
void _VegasSlots::RemovePreviousReels() {
    for (_ReelInfo& r : reels) {
        for (SlotInfo& s : r.slotOrder)
            if (s.sp) engine::DestroyImmediate(s.sp.get());
        r.slotOrder.clear();
        if (r.reel) engine::DestroyImmediate(r.reel.get());
        r.reel = nullptr;
    }
}

void _VegasSlots::UpdateAmountOfReels() {
    reels.resize(static_cast<size_t>(std::max(no_of_reels, 0)));
    for (int k = 0; k < no_of_reels; ++k) {
        GameObject* g = meta::NewUiObject("Reel " + std::to_string(k), transform());
        g->transform()->localScale = Vector3::one();
        auto* rt = engine::detail::ComponentAs<engine::RectTransform>(g->transform());
        rt->sizeDelta = {static_cast<float>(kIconSize), static_cast<float>(kIconSize)};
        auto* grid = g->AddComponent<engine::GridLayoutGroup>();
        grid->cellSize = {static_cast<float>(kIconSize), static_cast<float>(kIconSize)};
        // Filling from the lower left puts slot 0 at the bottom, as the bottom-up slotOrder and
        // the downward scroll in Update expect. The reel is one cell wide, so the icons form a
        // single column.
        grid->startCorner = engine::GridLayoutGroup::Corner::LowerLeft;
        grid->childAlignment = engine::TextAnchor::LowerLeft;
        auto* audio = g->AddComponent<AudioSource>();
        audio->playOnAwake = false;
        reels[static_cast<size_t>(k)].reel = g;
    }
}

// Weighted choice by rejection: pick a kind evenly, keep it with chance 1/(f+1), otherwise pick
// again. With one MostCommon and one Rare icon the chances are 1 and 1/4, so the first comes up
// four times in five. An empty iconInfo gives 0, which callers must still check against the list.
int _VegasSlots::DrawIcon() const {
    const int kinds = static_cast<int>(iconInfo.size());
    if (kinds == 0) return 0;
    (void)engine::Random::Range(0, kinds);
    for (;;) {
        const int m = engine::Random::Range(0, kinds);
        const int f = std::clamp(static_cast<int>(iconInfo[static_cast<size_t>(m)].frequency), 0, 3);
        if (engine::Random::value() < 1.0f / static_cast<float>(f + 1)) return m;
    }
}

// With the defaults, reels 0, 1 and 2 get 12, 15 and 18 icons. They share one speed, so the longer
// strips run longer and the reels stop in index order.
void _VegasSlots::UpdateIconsPerReel() {
    const bool again = iconsSet && prevFaceIcons.size() >= reels.size() * 3;
    for (int k = 0; k < no_of_reels; ++k) {
        _ReelInfo& r = reels[static_cast<size_t>(k)];
        // At least the three rows on show.
        const int n = std::max(3, k * iconsPerReelDifference + IconsPerReel);
        r.slotOrder.assign(static_cast<size_t>(n), SlotInfo{});
        for (int i = 0; i < n; ++i) {
            // Saved faces run from the top down and slots from the bottom up, hence the 2 - i
            // below: for reel 1, slots 0, 1 and 2 take entries 5, 4 and 3.
            int id = DrawIcon();
            // A reel starts from the picture it stopped on.
            if (again && i < 3) id = prevFaceIcons[static_cast<size_t>(3 * k + 2 - i)];
            // A carried-over ID may lie beyond a list that has become shorter. With an empty list
            // the ID is 0 and the sprite stays unset.
            id = std::clamp(id, 0, std::max(0, static_cast<int>(iconInfo.size()) - 1));
            GameObject* icon = meta::NewUiObject("Slot " + std::to_string(i), r.reel->transform());
            auto* img = icon->AddComponent<engine::Image>();
            img->raycastTarget = false;
            if (static_cast<size_t>(id) < iconInfo.size())
                img->sprite = iconInfo[static_cast<size_t>(id)].sprite;
            img->SetNativeSize();
            icon->transform()->localScale = Vector3::one();
            SlotInfo& s = r.slotOrder[static_cast<size_t>(i)];
            s.ID = id;
            s.sp = icon;
            s.size = {static_cast<float>(kIconSize), static_cast<float>(kIconSize)};
        }
        // At -100 the lowest three slots are in view, at the target the highest three. For 12
        // icons the target is 100 * (2 - 12) = -1000, a travel of 900 or nine icons: the 12 less
        // the three already showing.
        RepositionReel(k, -static_cast<float>(kIconSize));
        r.targetPosition = static_cast<float>(kIconSize * (2 - n));
    }
    prevIconCount = IconsPerReel;
}

// Each reel gets three entries, its last slot first: with 12 icons, reel 0 stores slots 11, 10 and
// 9 in entries 0, 1 and 2. UpdateIconsPerReel relies on this layout at the next build.
void _VegasSlots::PopulateFaceIcons() {
    faceIcons.assign(reels.size() * 3, 0);
    for (size_t k = 0; k < reels.size(); ++k) {
        const std::vector<SlotInfo>& slots = reels[k].slotOrder;
        const size_t n = slots.size();
        for (size_t j = 1; j <= 3 && j <= n; ++j) faceIcons[3 * k + j - 1] = slots[n - j].ID;
    }
}

// A reel rests with its last three slots in view, so the middle one is second from the end.
// CheckResult needs the -1 so as not to take two missing icons for a pair.
int _VegasSlots::MiddleIcon(int k) const {
    if (k < 0 || static_cast<size_t>(k) >= reels.size()) return -1;
    const std::vector<SlotInfo>& slots = reels[static_cast<size_t>(k)].slotOrder;
    return slots.size() >= 2 ? slots[slots.size() - 2].ID : -1;
}

void _VegasSlots::PlaySound(AudioSource* source, int sound) const {
    if (!source || sound < 0 || static_cast<size_t>(sound) >= audioInfo.size()) return;
    const AudioInfo& info = audioInfo[static_cast<size_t>(sound)];
    // The machine's sounds follow the effects volume like every other effect.
    const float volume = info.audioVolume * std::clamp(Settings::GetFloat(Keys::Sound), 0.0f, 1.0f);
    if (info.audioClip && volume > 0) source->PlayOneShot(info.audioClip, volume);
}

void _VegasSlots::Status(const char* key, Color color) {
    if (!GreenText) return;
    GreenText->text = meta::Localized(key, GreenText.get());
    GreenText->color = color;
}

// A running spin ignores further calls, so it is not charged twice. Trials is compared before it
// is raised: 0, 1 and 2 spin free, and the spin that starts at 2 already switches to the paid
// buttons.
void _VegasSlots::Spin(int Deduction) {
    if (spinning) return;
    const int trials = Settings::GetInt(Keys::Trials);
    CurrencyController* money = meta::Money();
    // A player without gems can still use the free tries. Past this test, trials at the limit
    // means that money exists and holds a gem, which is why the paid branch uses the pointer
    // unchecked.
    if ((!money || money->totalgems <= 0) && trials >= kFreeTries) {
        if (UIcontroller* ui = meta::Ui()) ui->NoMoney_Popup(0, 1);
        return;
    }
    if (trials < kFreeTries) {
        Buttons(true);
        Settings::SetInt(Keys::Trials, trials + 1);
        if (trials + 1 >= kFreeTries) Buttons(false);
    } else {
        Buttons(false);
        money->totalgems -= 1;
        if (UIcontroller* ui = meta::Ui()) ui->PlayGemsDedudtion();
        money->SaveDetails();
        money->LoadDetails();
        meta::RefreshMoneyHeader();
    }
    // The stake only scales the coin prizes; it is never taken from the balance.
    bet = Deduction;
    Status("SlotsSpinning", Color{0.16f, 0.45f, 0.9f, 1});
    PlaySound(GetComponent<AudioSource>(), 0);
    GenerateNewReels();
    spinning = true;
    for (_ReelInfo& r : reels) r.spinning = true;
}

void _VegasSlots::Update() {
    const float dt = Time::deltaTime;
    if (spinning) {
        // Speed builds up from the zero that StopReel leaves: at the default 1500 and a frame of
        // 0.02 s, the first value is 30 units a second.
        curSpinSpeed = engine::Mathf::Lerp(curSpinSpeed, spinSpeed, dt);
        for (int k = 0; k < static_cast<int>(reels.size()); ++k) {
            _ReelInfo& r = reels[static_cast<size_t>(k)];
            if (!r.spinning || !r.reel) continue;
            Transform* t = r.reel->transform();
            // The reel first runs past its resting place: a target of -1000 and the default
            // rebound of 40 give a goal of -1040. MoveTowards does not pass its goal, so the reel
            // lands on it and the test below stops it.
            const float goal = r.targetPosition - reboundAmount;
            t->localPosition.y = engine::Mathf::MoveTowards(t->localPosition.y, goal, curSpinSpeed * dt);
            if (t->localPosition.y <= goal) StopReel(k);
        }
    }
    // Stopped reels rise back by a share of the remaining gap each frame, slowing as they near the
    // target. This stays outside the spinning test because the last reel must still rise after
    // StopReel has ended the spin.
    for (_ReelInfo& r : reels) {
        if (r.spinning || !r.reel) continue;
        Transform* t = r.reel->transform();
        if (t->localPosition.y < r.targetPosition)
            t->localPosition.y = engine::Mathf::Lerp(t->localPosition.y, r.targetPosition,
                                                     dt * static_cast<float>(reboundSpeed));
    }
}

// The flag must drop before the any_of test, or the last reel would count itself as still turning
// and the spin would not end. What follows that test runs once per spin.
void _VegasSlots::StopReel(int key) {
    if (key < 0 || static_cast<size_t>(key) >= reels.size()) return;
    _ReelInfo& stopped = reels[static_cast<size_t>(key)];
    stopped.spinning = false;
    if (stopped.reel) PlaySound(stopped.reel->GetComponent<AudioSource>(), 1);
    if (std::any_of(reels.begin(), reels.end(), [](const _ReelInfo& r) { return r.spinning; })) return;

    // Stopped before the result is announced, since the win sound plays on this same source and
    // would be cut off by a later stop.
    if (AudioSource* own = GetComponent<AudioSource>()) own->Stop();
    CheckResult();
    if (won) {
        Status("SlotsBingo", Color{0.2f, 0.7f, 0.2f, 1});
        PlaySound(GetComponent<AudioSource>(), 2);
    } else if (halfwon) {
        Status("SlotsAlmostHit", Color{0.95f, 0.75f, 0.1f, 1});
    } else {
        Status("SlotsTryAgain", Color{0.85f, 0.2f, 0.2f, 1});
    }
    curSpinSpeed = 0;
    spinning = false;
    // Without a match WonId still holds an earlier result, but PayoutFor reads the id only when
    // one of the two flags is set.
    const Payout p = PayoutFor(WonId, won, halfwon, bet);
    CurrencyController* money = meta::Money();
    if (p.coins > 0) {
        if (money) money->totalcurrency = engine::SaturatingAdd(money->totalcurrency, p.coins);
        ShowPrize(cointext.get(), coinsParticle.get(), Gemparticle.get(), p.shown);
        meta::PlayCoinCollect();
    } else if (p.gems > 0) {
        if (money) money->totalgems = engine::SaturatingAdd(money->totalgems, p.gems);
        ShowPrize(DiamndText.get(), Gemparticle.get(), coinsParticle.get(), p.shown);
        meta::PlayCoinCollect();
    }
    if (money) {
        money->SaveDetails();
        money->LoadDetails();
    }
    meta::RefreshMoneyHeader();
    Invoke("close", 1);
}

// The text's parent is the bubble: it jumps to six times its scene scale and shrinks to nothing in
// two seconds. The start comes from bubbleScale_ because an earlier prize leaves the current scale
// at zero.
void _VegasSlots::ShowPrize(engine::Text* text, GameObject* effect, GameObject* other,
                            const std::string& shown) {
    meta::SetText(text, shown);
    if (text && text->transform()->parent()) {
        GameObject* bubble = text->transform()->parent()->gameObject();
        const Vector3 scale =
            bubbleScale_.size() == 2 ? bubbleScale_[text == cointext.get() ? 0 : 1] : Vector3::one();
        bubble->SetActive(true);
        bubble->transform()->localScale = scale * 6;
        engine::Tweens::ScaleTo(bubble, Vector3::zero(),
                                engine::TweenArgs::Over(2).Easing(engine::EaseType::linear));
    }
    meta::Show(effect, true);
    meta::Show(other, false);
}

// Counts equal pairs. With three reels, icons 5-5-5 make three pairs and set won, 5-2-5 makes one
// and sets halfwon, and 1-2-3 makes none.
void _VegasSlots::CheckResult() {
    count = 0;
    const int n = static_cast<int>(reels.size());
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (MiddleIcon(i) >= 0 && MiddleIcon(i) == MiddleIcon(j)) {
                ++count;
                WonId = MiddleIcon(i);
            }
    won = count > 1;
    halfwon = count == 1;
}

// Hides both effects, so it need not know which prize was paid. The bubble is left to its own
// longer tween.
void _VegasSlots::close() {
    meta::Show(coinsParticle.get(), false);
    meta::Show(Gemparticle.get(), false);
}

// ---- SlotMachine ----

void SlotMachine::Describe(TypeBuilder<SlotMachine>& t) {
    t.field("a", &SlotMachine::a)
        .field("imgs1", &SlotMachine::imgs1)
        .field("items", &SlotMachine::items)
        .field("timer", &SlotMachine::timer)
        .field("canspin", &SlotMachine::canspin)
        .field("spinButton", &SlotMachine::spinButton)
        .method("OnClickSpin", &SlotMachine::OnClickSpin)
        .method("fill", &SlotMachine::fill)
        .method("selectimgs", &SlotMachine::selectimgs);
}

engine::Button* SlotMachine::Button() const {
    return spinButton ? spinButton.get() : GetComponent<engine::Button>();
}

void SlotMachine::Start() {
    if (engine::Button* b = Button()) b->interactable = false;
    fill();
    selectimgs();
}

void SlotMachine::fill() {
    list = items;
}

// Draws without putting back, so a pool entry is not reused until the pool runs out: with 5
// pictures and 7 children, the last two draws come from a refilled pool. Enabling the button is
// the last step, which ends the lock set by Start or OnClickSpin.
void SlotMachine::selectimgs() {
    for (size_t c = 0; c < imgs1.size(); ++c) {
        GameObject* column = imgs1[c].get();
        if (!column) continue;
        Transform* t = column->transform();
        for (int i = t->childCount() - 1; i >= 0; --i) {
            // If the pool is still empty after refilling, items itself is empty and Range would
            // have no valid index to return.
            if (list.empty()) fill();
            if (list.empty()) break;
            const int pick = engine::Random::Range(0, static_cast<int>(list.size()));
            if (auto* img = t->GetChild(i)->gameObject()->GetComponent<engine::Image>())
                img->sprite = list[static_cast<size_t>(pick)];
            list.erase(list.begin() + pick);
        }
        fill();
        // Set after the random fill so that it replaces the picture drawn there. A column with no
        // entry in a, or an index outside items, keeps its random one.
        if (t->childCount() > 1 && c < a.size() && a[c] >= 0 && static_cast<size_t>(a[c]) < items.size())
            if (auto* img = t->GetChild(1)->gameObject()->GetComponent<engine::Image>())
                img->sprite = items[static_cast<size_t>(a[c])];
    }
    if (engine::Button* b = Button()) b->interactable = true;
}

// The columns go back to their start height before Drop moves them, and the button goes off so
// that another click does not start a second Drop over the running one.
void SlotMachine::OnClickSpin() {
    meta::PlayButtonTap();
    for (const Ref<GameObject>& c : imgs1)
        if (c) c->transform()->localPosition = Vector3(0, -60, 0);
    if (timer) timer->ChestClick();
    if (engine::Button* b = Button()) b->interactable = false;
    StartCoroutine(Drop());
}

// Staggers three columns by a tenth of a second: each steps down one unit, then glides to height
// 91 while the next takes its step. A missing column is passed over without changing the timing.
// The pictures are redrawn as the last glide starts, about 0.3 seconds in, not when it ends.
Routine SlotMachine::Drop() {
    auto column = [this](size_t i) { return i < imgs1.size() ? imgs1[i].get() : nullptr; };
    auto down = [](GameObject* g) {
        if (g)
            engine::Tweens::MoveAdd(g, Vector3(0, -1, 0),
                                    engine::TweenArgs::Over(0.1f).Local().Easing(engine::EaseType::linear));
    };
    auto settle = [](GameObject* g) {
        if (g) {
            const Vector3 at(g->transform()->localPosition.x, 91, 0);
            engine::Tweens::MoveTo(g, at,
                                   engine::TweenArgs::Over(0.5f).Local().Easing(engine::EaseType::linear));
        }
    };
    down(column(0));
    co_await WaitForSeconds(0.1f);
    down(column(1));
    settle(column(0));
    co_await WaitForSeconds(0.1f);
    down(column(2));
    settle(column(1));
    co_await WaitForSeconds(0.1f);
    settle(column(2));
    fill();
    selectimgs();
}
