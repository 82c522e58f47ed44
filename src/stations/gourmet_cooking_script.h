#pragma once
// The gourmet stove item. Cooked, it never goes straight onto a plate: it refills its serving container,
// becomes a cutting-board item on a free board, or waits in a food warmer.
#include <vector>

#include "stations/cooking_script.h"

class _Container;

class GourmetCookingScript : public _CookingScript {
    TM_OBJECT(GourmetCookingScript, _CookingScript)
    GourmetCookingScript();

    bool ForContaier = false;  // the cooked item refills `Container`
    Ref<_Container> Container;
    std::vector<Ref<HolderScript>> FoodWArmer;
    int tapcount2 = 0;

    Routine Cooked();  // the warning blink

    static void Describe(TypeBuilder<GourmetCookingScript>& t);

  protected:
    int OnMouseUpp() override;

  private:
    bool ContainerPass();
    bool BoardPass();
    bool WarmerPass();
};
