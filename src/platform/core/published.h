#pragma once
// The guard of a published instance ("one for the whole run", or one per scene), called first thing in
// its Awake:
//
//     void SoundController::Awake() {
//         if (!engine::PublishFirst(_SoundController, this, engine::Lifetime::Run)) return;
//         ...
//
// The first claimant is published; with Lifetime::Run its root object also survives scene changes (a
// scene-lifetime instance reads null once its scene ends, so the next scene's claims). A later claimant
// switches its root off at once, so nothing of it wakes or answers a call, and is destroyed at the end of
// the frame: destroying it inside its own Awake would pull it from under the engine call that wakes it.
#include "platform/core/gameobject.h"

namespace engine {

enum class Lifetime { Scene, Run };

// True for the published instance. `root` is the object that lives or goes with it (its own by default).
template <class T>
bool PublishFirst(Ref<T>& published, T* self, Lifetime lifetime, GameObject* root = nullptr) {
    if (!root) root = self->gameObject();
    if (published && published.get() != self) {
        root->SetActive(false);
        Destroy(root);
        return false;
    }
    published = self;
    if (lifetime == Lifetime::Run) DontDestroyOnLoad(root);
    return true;
}

}  // namespace engine
