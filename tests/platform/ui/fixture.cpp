/*
 * Gives click bindings a target that records the selection and argument for tests to check.
 */
#include "ui_fixture.h"

namespace uitest {

void Receiver::Pick(int i) {
    engine::GameObject* sel = engine::EventSystem::current()->currentSelectedGameObject();
    selectedAtCall = sel ? sel->name() : "";
    calls.push_back("pick " + std::to_string(i));
}

TM_REGISTER(Receiver)

}  // namespace uitest
