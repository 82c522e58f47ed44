/*
 * Turns the level's running time into a fraction t from 0 to 1, shows it on the hand, and ends the
 * level through the game manager when t reaches 1. Pause and an active tutorial hold the time
 * still.
 */
#include "kitchen/clock.h"

#include "data/my_constants.h"
#include "kitchen/game_manager.h"
#include "kitchen/gameplay_tutorial.h"
#include "platform/input/input.h"
#include "platform/services/analytics.h"
#include "platform/ui/graphic.h"

TM_REGISTER(CLock)

void CLock::Describe(TypeBuilder<CLock>& t) {
    t.field("totalGameTime", &CLock::totalGameTime)
        .field("arrow", &CLock::arrow)
        .field("hand", &CLock::hand)
        .field("gameManager", &CLock::gameManager)
        .field("tutorial", &CLock::tutorial)
        .field("t", &CLock::t)
        .field("end", &CLock::end);
}

void CLock::Start() {
    gameManager = SceneLevelManager();  // the tutorial link is the scene data's alone
}

void CLock::Update() {
    if (GamePaused() || TutorialActive()) return;
    if (t < 1) {
        if (totalGameTime > 0)
            t += Time::deltaTime * (1.f / totalGameTime);
        else
            t = 1;  // a level without time ends at once rather than dividing by zero
        if (hand)
            if (auto* img = hand->GetComponent<engine::Image>()) img->SetFillAmount(t);
        if (engine::Input::GetKeyDown("z")) t = 1;
    }
    // Kept outside the block above so the level ends in the same frame that t reaches 1. The end
    // flag stops later frames from calling TimeUP and sending the events again.
    if (t >= 1 && !end) {
        end = true;
        if (gameManager) gameManager->TimeUP();
        engine::Analytics::CustomEvent("GameTimesUp");
        engine::Analytics::Event("GameTimesUp: " + SceneManager::GetActiveScene().name + " Level" +
                                 MyConstants::CurrentWorld);
    }
}
