/*
 * Describes the probe component to the engine's type system, so its field and methods can be found
 * by name.
 */
#include "anim_fixture.h"

namespace animtest {

void Probe::Describe(engine::TypeBuilder<Probe>& t) {
    t.field("color", &Probe::color)
        .method("Ping", &Probe::Ping)
        .method("Take", &Probe::Take)
        .method("Say", &Probe::Say)
        .method("Hide", &Probe::Hide)
        .method("OnParticleSystemStopped", &Probe::OnParticleSystemStopped);
}

TM_REGISTER(Probe)

}  // namespace animtest
