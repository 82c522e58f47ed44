/*
 * Decides where a gourmet item goes when it is released. OnMouseUpp tries one pass after another:
 * an item meant for a container tries only that, while others try a free cutting board and then a
 * free warmer. A pass that returns true has taken the item over, and beginDrag stays set; if none
 * does, the item stays put and can be tapped again.
 */
#include "stations/gourmet_cooking_script.h"

#include "kitchen/holder_script.h"
#include "kitchen/order_manager.h"
#include "stations/raw_tray.h"
#include "stations/topping.h"

TM_REGISTER(GourmetCookingScript)

GourmetCookingScript::GourmetCookingScript() {
    sizzlesOnStart_ = false;
    fasterInTutorial_ = false;
    armsBurnTutorial_ = false;
    hidesLightOnBin_ = false;
    // Must match the name under which Describe registers Cooked().
    blinkRoutine_ = "Cooked";
}

namespace {
// A holder that is switched off, or sits under a switched-off parent, does not count as free.
bool FreeAndShown(const HolderScript* h) {
    return h && !h->isFull && h->gameObject()->activeInHierarchy();
}
}  // namespace

bool GourmetCookingScript::ContainerPass() {
    if (!Container) {
        LogWarn(path() + ": GourmetCookingScript: ForContaier without a Container; the item stays");
        return false;
    }
    if (!Container->Add()) return false;  // still full: the item waits on its slot
    if (TutorialActive()) AdvanceTutorial();
    LeaveHolder(false);
    engine::Destroy(gameObject());
    return true;
}

bool GourmetCookingScript::BoardPass() {
    for (const Ref<HolderScript>& ref : otherbins) {
        HolderScript* board = ref.get();
        if (!FreeAndShown(board)) continue;
        // Tested only once a free board is found. Returning false still lets OnMouseUpp try the
        // warmers.
        if (!IngredientObj) {
            LogWarn(path() + ": GourmetCookingScript: IngredientObj: missing; nothing goes on the board");
            return false;
        }
        SetCollider(false);
        if (TutorialActive()) AdvanceTutorial();
        GameObject* item = engine::Instantiate(IngredientObj.get(), board->transform());
        // Claims the board at once. _CuttingBoard::OnMouseDown frees it through the item's parent,
        // so the item has to be created directly under the board.
        board->isFull = true;
        if (auto* cut = item->GetComponent<_CuttingBoard>())
            cut->Holders = bins;
        else
            LogWarn(path() + ": GourmetCookingScript: IngredientObj has no _CuttingBoard; it serves nothing");
        item->transform()->localPosition = pos;
        LeaveHolder(false);
        item->transform()->localScale = OrOne(objScale);
        engine::Destroy(gameObject());
        return true;
    }
    return false;
}

bool GourmetCookingScript::WarmerPass() {
    for (const Ref<HolderScript>& ref : FoodWArmer) {
        HolderScript* warmer = ref.get();
        if (!FreeAndShown(warmer)) continue;
        Park(*warmer, false, false);
        return true;  // the move stays under way until SetOrder
    }
    return false;
}

// Without beginDrag the release is ignored. An item with isReserve set may still go to a board but
// is not parked in a warmer, and a burnt one with no container skips both.
int GourmetCookingScript::OnMouseUpp() {
    if (!beginDrag) return 0;
    if (ForContaier) {
        if (ContainerPass()) return 0;
    } else if (!otherbins.empty() && !isburn) {
        if (BoardPass()) return 0;
        if (!isReserve && WarmerPass()) return 0;
    }
    // Nothing took the item, so the next tap must be let in again.
    beginDrag = false;
    if (!isburn && !isReserve && !TutorialActive() && !BurnProof()) ShowCanvas(true);
    return 0;
}

// Gives the base class's cooked() a second name that can be registered for this class.
Routine GourmetCookingScript::Cooked() {
    return cooked();
}

void GourmetCookingScript::Describe(TypeBuilder<GourmetCookingScript>& t) {
    t.field("ForContaier", &GourmetCookingScript::ForContaier)
        .field("Container", &GourmetCookingScript::Container)
        .field("FoodWArmer", &GourmetCookingScript::FoodWArmer)
        .field("tapcount2", &GourmetCookingScript::tapcount2)
        .method("Cooked", &GourmetCookingScript::Cooked);
}
