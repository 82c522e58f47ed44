#pragma once
// The cross-promotion panel of the loading screen: a picture of another app that opens its page when
// tapped. The loader offers it on the way to a city's store; it shows on every second offer in a run, and
// never again once the player has followed a link.
#include <string>
#include <vector>

#include "data/game.h"
#include "platform/render/graphics.h"
#include "platform/ui/graphic.h"

class OwnAdsManager : public Behaviour {
    TM_OBJECT(OwnAdsManager, Behaviour)
    OwnAdsManager() { SetWantsUpdate(false); }

    // One promoted entry.
    struct Data {
        TM_RECORD(Data)
        engine::Sprite sprite;
        std::string link;
        static void Describe(TypeBuilder<Data>& t);
    };

    std::vector<Data> links;
    Ref<GameObject> Panel;
    Ref<engine::Image> img;

    // The loader's alternation flag (`loading.showCp`): true when the program starts, flipped by each
    // offer. It lives here, below the loader, because only this panel reads and writes it.
    static inline bool showCp = true;

    // The loader's offer, on each load of a store scene once the first run is over.
    void ShowCrossPermotion();
    void OpenLink();
    void Closethis();
    int shownIndex() const { return index; }

    static void Describe(TypeBuilder<OwnAdsManager>& t);

  private:
    Routine ShowAdd();
    Routine Fade();
    int index = -1;
};
