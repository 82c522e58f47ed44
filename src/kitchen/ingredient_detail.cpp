/*
 * Turns an ingredient id into an upgrade level and uses it to index the per-level coins, times,
 * dishes, sprites and positions. At checks the range for these arrays: a bad level is logged and
 * gives null, which callers turn into 0, an empty sprite or no change. The Start methods apply the
 * result to the scene once, as art, visibility or position, so they do not pick up a level that
 * changes later.
 */
#include "kitchen/ingredient_detail.h"
#include <algorithm>

#include "data/my_constants.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/graphic.h"

namespace {
// With three entries, levels 0 to 2 give a pointer into v, while 3 or -1 logs and gives null. The
// pointer holds only as long as the vector is unchanged.
template <class T>
const T* At(const std::vector<T>& v, int level, const Component& owner, const char* field) {
    if (level >= 0 && level < static_cast<int>(v.size())) return &v[static_cast<size_t>(level)];
    LogWarn(owner.path() + ": " + field + " has no value for upgrade level " + std::to_string(level));
    return nullptr;
}
}  // namespace

int _IngredientDetail::LevelOf(int ingredientId) {
    // Looked up with find because operator[] would insert a 0 entry, and the unknown id would pass
    // for a store item from then on.
    auto it = MyConstants::IngredientCount.find(ingredientId);
    if (it != MyConstants::IngredientCount.end()) return it->second;
    LogWarn("ingredient id " + std::to_string(ingredientId) + " is not a store item; level 0 used");
    return 0;
}

int _IngredientDetail::CoinsAt(int level) const {
    const int* v = At(CoinsGet, level, *this, "CoinsGet");
    return v ? *v : 0;
}
int _IngredientDetail::TimerAt(int level) const {
    const int* v = At(Timer, level, *this, "Timer");
    return v ? *v : 0;
}
int _IngredientDetail::DishesAt(int level) const {
    const int* v = At(Dishes, level, *this, "Dishes");
    return v ? *v : 0;
}
engine::Sprite _IngredientDetail::ImageAt(int level) const {
    const engine::Sprite* v = At(gpImgs, level, *this, "gpImgs");
    return v ? *v : engine::Sprite{};
}
bool _IngredientDetail::Unlocked() const {
    // UnlockAt 5 is locked at count 4 and open at 5; the default 0 is open from the start.
    return MyConstants::currentWorldLEevelCount >= UnlockAt;
}

void _IngredientDetail::Start() {
    // Emptiness is tested before ImageAt, so an item without art causes no log line.
    if (gpImgs.empty() || DontSetImage) return;
    if (auto* sr = GetComponent<engine::SpriteRenderer>()) {
        engine::Sprite s = ImageAt(Level());
        // An empty sprite would blank the object, so the placed art stays when the level has none.
        if (s) sr->sprite = s;
    }
}

void _IngredientDetail::Describe(TypeBuilder<_IngredientDetail>& t) {
    t.property<int>(
         "id", [](const _IngredientDetail& d) { return d.id; }, [](_IngredientDetail& d, int v) { d.id = v; })
        .field("Name", &_IngredientDetail::Name)
        .field("CoinsGet", &_IngredientDetail::CoinsGet)
        .field("Timer", &_IngredientDetail::Timer)
        .field("Dishes", &_IngredientDetail::Dishes)
        .field("gpImgs", &_IngredientDetail::gpImgs)
        .field("InitialUpdateCount", &_IngredientDetail::InitialUpdateCount)
        .field("UnlockAt", &_IngredientDetail::UnlockAt)
        .field("isspecial", &_IngredientDetail::isspecial)
        .field("DontSetImage", &_IngredientDetail::DontSetImage);
}
TM_REGISTER(_IngredientDetail)

void ReserveFood::Start() {
    auto* d = GetComponent<_IngredientDetail>();
    if (!d) {
        LogWarn(path() + ": ReserveFood: no _IngredientDetail on the object");
        return;
    }
    // Both conditions must hold: with RequiredUpgrade 2, an unlocked ingredient at level 1 is
    // still hidden. An id unknown to the store counts as level 0.
    gameObject()->SetActive(d->Unlocked() && d->Level() >= RequiredUpgrade);
}

void ReserveFood::Describe(TypeBuilder<ReserveFood>& t) {
    t.field("isReserved", &ReserveFood::isReserved)
        .field("RequiredUpgrade", &ReserveFood::RequiredUpgrade)
        .field("ON_Light", &ReserveFood::ON_Light);
}
TM_REGISTER(ReserveFood)

namespace {
// The interior item's Id, read through its description: the interior view is another module's.
int InteriorId(GameObject* go) {
    if (!go) return -1;
    Component* c = go->GetComponent("KitchenInteriorItemDetail");
    if (!c) return -1;
    // The description may spell the field either way; with neither, the item counts as
    // unidentified.
    const engine::FieldInfo* f = c->type().FindField("Id");
    if (!f) f = c->type().FindField("id");
    if (!f) return -1;
    // Field access needs the address of the described type, which may differ from that of its
    // Component base, so fromObject converts it where the type supplies one.
    void* self = c->type().fromObject ? c->type().fromObject(c) : c;
    try {
        // stoi throws on text that is no number or does not fit an int; both end as -1, like a
        // missing component.
        return std::stoi(f->text(self));
    } catch (const std::exception&) {
        return -1;
    }
}
}  // namespace

void _SetIconImage::Start() {
    if (isBg) {
        // Stays -1 until an item is found. Levels 1, 3 and 2 give 3, and items that cannot be
        // resolved are logged and skipped.
        int level = -1;
        for (auto& r : bgReferenceObj) {
            int iid = InteriorId(r.get());
            auto it = MyConstants::InteriorIngredientCount.find(iid);
            if (it == MyConstants::InteriorIngredientCount.end()) {
                LogWarn(path() + ": _SetIconImage: bgReferenceObj without a kitchen interior item");
                continue;
            }
            level = std::max(level, it->second);
        }
        // With no item resolved the placed art stays, and At is not asked for level -1.
        if (level < 0) return;
        auto* sr = GetComponent<engine::SpriteRenderer>();
        const engine::Sprite* s = At(UpgradeImgs, level, *this, "UpgradeImgs");
        if (sr && s) sr->sprite = *s;
        return;
    }
    _IngredientDetail* d = ReferenceObj ? ReferenceObj->GetComponent<_IngredientDetail>() : nullptr;
    if (!d) {
        LogWarn(path() + ": _SetIconImage: ReferenceObj carries no _IngredientDetail");
        return;
    }
    if (!d->Unlocked()) gameObject()->SetActive(false);  // the art is still chosen below
    int level = d->Level();
    // A missing sprite does not end the method: the position below is still applied.
    if (const engine::Sprite* s = At(UpgradeImgs, level, *this, "UpgradeImgs")) {
        if (isCanvas) {
            if (auto* img = GetComponent<engine::Image>()) {
                img->sprite = *s;
                // Resizes the element to the new art, which would otherwise be drawn in the old
                // one's rectangle.
                img->SetNativeSize();
            }
        } else if (auto* sr = GetComponent<engine::SpriteRenderer>()) {
            sr->sprite = *s;
        }
    }
    if (ifHasDiffPos)
        if (const Vector3* p = At(pos, level, *this, "pos")) transform()->localPosition = *p;
}

void _SetIconImage::Describe(TypeBuilder<_SetIconImage>& t) {
    t.field("ReferenceObj", &_SetIconImage::ReferenceObj)
        .field("bgReferenceObj", &_SetIconImage::bgReferenceObj)
        .field("ifHasDiffPos", &_SetIconImage::ifHasDiffPos)
        .field("UpgradeImgs", &_SetIconImage::UpgradeImgs)
        .field("pos", &_SetIconImage::pos)
        .field("isBg", &_SetIconImage::isBg)
        .field("isCanvas", &_SetIconImage::isCanvas);
}
TM_REGISTER(_SetIconImage)
