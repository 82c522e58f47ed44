/*
 * Registers an occupied flag and its highlight under their names.
 */
#include "kitchen/holder_script.h"

TM_REGISTER(HolderScript)

void HolderScript::Describe(TypeBuilder<HolderScript>& t) {
    t.field("isFull", &HolderScript::isFull).field("Light", &HolderScript::Light);
}
