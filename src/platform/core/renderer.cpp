#include "platform/core/renderer.h"

namespace engine {

TM_REGISTER(Renderer)

// Drawing happens in the draw phase, never in Update.
Renderer::Renderer() {
    SetWantsUpdate(false);
}
Renderer::~Renderer() = default;

void Renderer::Describe(TypeBuilder<Renderer>& t) {
    t.field("sortingLayerName", &Renderer::sortingLayerName).field("sortingOrder", &Renderer::sortingOrder);
}

}  // namespace engine
