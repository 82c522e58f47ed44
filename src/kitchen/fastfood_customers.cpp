#include "kitchen/fastfood_customers.h"

#include "data/my_constants.h"
#include "kitchen/game_manager.h"
#include "kitchen/gameplay_tutorial.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/input/camera.h"

void FastFoodCustomers::Start() {
    Trigger("walk");
    if (_patienceBar) _patienceBar->sprite = greenbar;
    coinPosition = Vector3(-0.8f, 1.6f, 0);
    if (happySounds.empty() && MyHappySound && MyHappySound->clip) happySounds.push_back(MyHappySound->clip);
}

void FastFoodCustomers::Update() {
    if (GamePaused() || TutorialActive()) return;
    if (_gameManager && _gameManager->CelebrityOn && !isCelebrity) return;
    if (!isOnSeat || isleaving) return;

    if (CustomerPatience <= 0) {
        LogWarn(path() + ": CustomerPatience is " + std::to_string(CustomerPatience) +
                "; the customer leaves");
        t = 1;
    }
    const float step = CustomerPatience > 0 ? Time::deltaTime / CustomerPatience : 0.f;
    if (t < threshold) {
        t += step;
        AddBarFill(-step);
        bool smelly = _gameManager && _gameManager->SmellyOn && !isSmelly;
        if (t > 0.5f || smelly) {
            if (!angry) {
                if (isCelebrity && _gameManager) _gameManager->CelebrityOn = false;
                frustrate = true;
                angry = happy = idle = false;
                SetBarSprite(yellowbar);
                Resetalltrigers();
                Trigger("Angry");
            }
        } else if (!idle) {
            idle = true;
            angry = frustrate = happy = false;
            Resetalltrigers();
            Trigger("Ide");
            SetBarSprite(greenbar);
        }
    } else if (t < 1) {
        t += step;
        AddBarFill(-step);
        SetBarSprite(redbar);
        if (!angry) {
            angry = true;
            Resetalltrigers();
            Trigger("Angry");
        }
    }
    if (t >= 1 && !isleaving) {
        isleaving = true;
        Leave();
    }
    if (LevelEnded() && !isleaving) {
        isleaving = true;
        StopAllCoroutines();
        float screenX = transform()->position().x;
        if (auto* cam = engine::Camera::main())
            screenX = cam->WorldToScreenPoint(transform()->position()).x -
                      static_cast<float>(engine::Screen::width) / 2.f;
        randomDirection = screenX < 0 ? 1 : 0;
        Leave();
    }
}

void FastFoodCustomers::Give_Tips() {
    // One coin more than the interior bonus and the share of the bill, the fraction dropped.
    int tipValue = static_cast<int>(static_cast<float>(MyConstants::TipAmount) +
                                    _tipMultiple * static_cast<float>(cost) + 1.f);
    if (_gameManager) _gameManager->tip += static_cast<float>(tipValue);
    cost += tipValue;
    hasTip = true;
}

void FastFoodCustomers::Check_ForSpecialCustomers(bool start) {
    if (!_gameManager) return;
    if (isCelebrity)
        _gameManager->CelebrityOn = start;
    else if (isSmelly)
        _gameManager->SmellyOn = start;
}

void FastFoodCustomers::Resetalltrigers() {
    ResetTrigger("walk");
    ResetTrigger("Happy");
    ResetTrigger("Angry");
    Trigger("Ide");
}

void FastFoodCustomers::Describe(TypeBuilder<FastFoodCustomers>&) {}
TM_REGISTER(FastFoodCustomers)
