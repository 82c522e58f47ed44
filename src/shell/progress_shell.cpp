// The shell's side of the progress lists: their pause flag, sounds and glow marks go to the scene's
// interface controller and the sound controller, each skipped while that controller is gone.
#include "data/progress_links.h"
#include "shell/sound_controller.h"
#include "shell/ui_controller.h"

namespace {

class ShellForProgress final : public ProgressShell {
  public:
    bool GamePaused() const override {
        UIcontroller* ui = UIcontroller::_uiController;
        return ui && ui->GamePause;
    }
    void SetGamePause(bool on) override {
        if (UIcontroller* ui = UIcontroller::_uiController) ui->GamePause = on;
    }
    void PlayTap() override {
        if (SoundController* s = SoundController::_SoundController) s->PlayButtonTap2Sound();
    }
    void PlayUpgrade() override {
        if (SoundController* s = SoundController::_SoundController) s->PlayUpgradeSound();
    }
    void RefreshTaskRays() override {
        if (UIcontroller* ui = UIcontroller::_uiController) ui->checkForTaskRays();
    }
    void RefreshAchievementRays() override {
        if (UIcontroller* ui = UIcontroller::_uiController) ui->checkForRays();
    }
    void PlayClaimAnimation() override {
        if (UIcontroller* ui = UIcontroller::_uiController) ui->PlayClaimAnimation();
    }
};

// Provided when the program starts, like the types' self-registration (the library is linked whole).
ShellForProgress shell;
[[maybe_unused]] const bool provided = (ProgressShell::Provide(&shell), true);

}  // namespace
