#pragma once
// The hub's city states ("BOUGHT", "UNLOCK", "LOCK") in "GamePlayStatus.dat"; only "BOUGHT" lasts, the
// others follow the experience level at every load.
#include <string>
#include <vector>

#include "data/game.h"
#include "data/save_file_owner.h"
#include "platform/ui/graphic.h"

class DataController;

class SelectionFilesController : public Behaviour, public ISaveFileOwner {
    TM_OBJECT(SelectionFilesController, Behaviour)
    SelectionFilesController() { SetWantsUpdate(false); }
    static constexpr int kCities = 11;
    static inline const std::string kBought = "BOUGHT";
    static inline const std::string kUnlock = "UNLOCK";
    static inline const std::string kLock = "LOCK";

    std::vector<std::string> status = StartStatus();
    std::vector<Ref<DataController>> Gameplays;  // city order: index 0 is "City1"
    int count = 0;
    std::string Filename = "GamePlayStatus.dat";
    Ref<GameObject> tutorial;
    bool tutorialMode = false;
    std::vector<Ref<engine::Image>> gameplayImgs;
    std::vector<Ref<GameObject>> PlayButtons;

    static inline Ref<SelectionFilesController> _selectionfilecontroller;

    void LoadDetails();
    void SaveDetails();
    void unlockCity(int id);
    void Reset();

    void Awake() override;
    void Start() override;

    static std::vector<std::string> StartStatus();
    // The save file replaced from outside: queued writes are dropped and the file read again.
    std::string OwnedSaveFile() const override { return Filename; }
    void ReloadSaveFile() override;

    static void Describe(TypeBuilder<SelectionFilesController>& t);
};
