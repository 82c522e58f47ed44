#pragma once
// Builds "Task.dat" from the restaurants' task lists of the scene data, and completes an older file.
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "data/game.h"

struct Task {
    TM_RECORD(Task)
    std::string id;
    bool IsUnlock = true;
    bool Completed = false;
    int CurrentCount = 0;
    std::string Detail;  // localization key
    int CoinsEarned = 0;
    int XpEarned = 0;
    bool hasClaimed = false;
    int TotalCount = 1;
    std::string hintText;  // localization key
    static void Describe(TypeBuilder<Task>& t);
};

struct Category {
    TM_RECORD(Category)
    std::string GamePlayName;  // "City1" to "City4"
    std::vector<Task> Tasks;
    static void Describe(TypeBuilder<Category>& t);
};

class TAskFilling : public Behaviour {
    TM_OBJECT(TAskFilling, Behaviour)
    TAskFilling() { SetWantsUpdate(false); }
    std::vector<Category> gameplays;
    std::string Filename = "Task.dat";

    // The whole file from the definitions: every record at its start values.
    void Savetask();
    // Builds the file when missing; appends the restaurants and tasks an older file lacks.
    void LoadDetails();

    void Awake() override;

    static void AppendTask(pugi::xml_node gameplay, const Task& task);
    static void Describe(TypeBuilder<TAskFilling>& t);
};
