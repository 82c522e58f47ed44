/*
 * Finds the live components that own a given save file through a run-time cast, since the
 * interface is not itself a component type, and has them reread it.
 */
#include "data/save_file_owner.h"

#include "data/game.h"

int ReloadSaveFileOwners(const std::string& file) {
    int n = 0;
    for (Component* c : engine::FindObjectsOfType<Component>(true))
        if (auto* owner = dynamic_cast<ISaveFileOwner*>(c); owner && owner->OwnedSaveFile() == file) {
            engine::World::Guard(c, "ReloadSaveFile", [owner] { owner->ReloadSaveFile(); });
            ++n;
        }
    return n;
}
