#pragma once
// A restaurant's level manager on a stage of its own, with the interface controller, the level's tutorial
// and the restaurant's statistics; the city's tasks on request.
#include <string>
#include <utility>
#include <vector>

#include "data/progress_fixture.h"
#include "data/task_filling.h"
#include "data/task_manager.h"
#include "kitchen/gameplay_tutorial.h"
#include "platform/base/random.h"
#include "shell/ui_controller.h"

template <class Manager, class Stats>
class RestaurantTest : public progresstest::ProgressTest {
  protected:
    // The manager stays inactive until Start, so each test sets its fields first.
    void SetUpRestaurant(const std::string& scene, const std::string& city, int seed) {
        ProgressTest::SetUp();
        EnterScene(scene);
        engine::Random::InitState(seed);
        MyConstants::CurrentWorld = city;
        MyConstants::CurrentLevel = 1;
        MyConstants::TargetCoins = 50;
        stage = Stage("Level");
        ui = Obj("UI", stage)->AddComponent<UIcontroller>();
        tut = Obj("Tutorial", stage)->AddComponent<_GamePlayTutorial>();
        stats = Obj("Stats", stage)->AddComponent<Stats>();
        gm = Obj("GameManager", stage)->AddComponent<Manager>();
        gm->tutorial = tut;
        gm->Tutorial = tut;
    }
    void Start() {
        stage->SetActive(true);
        Frames(1);
        ui->GamePause = false;
    }
    // The city's task list with these (id, total) tasks, one row each.
    void CityTasks(const std::vector<std::pair<const char*, int>>& list) {
        GameObject* canvas = Stage("Tasks");
        auto* fill = canvas->AddComponent<TAskFilling>();
        Category city;
        city.GamePlayName = MyConstants::CurrentWorld;
        for (auto [id, total] : list) {
            ::Task t;
            t.id = id;
            t.Detail = "TaskDetailStreak";
            t.TotalCount = total;
            city.Tasks.push_back(t);
        }
        fill->gameplays.push_back(city);
        tasks = AddTaskList(canvas, fill);
        for (size_t i = 0; i < list.size(); ++i) AddTaskRow(tasks, "Row" + std::to_string(i));
        canvas->SetActive(true);
        tasks->LoadDetails();
    }

    GameObject* stage = nullptr;
    UIcontroller* ui = nullptr;
    _GamePlayTutorial* tut = nullptr;
    Stats* stats = nullptr;
    Manager* gm = nullptr;
    _TaskManager* tasks = nullptr;
};
