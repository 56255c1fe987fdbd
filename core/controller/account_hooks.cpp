#include "core/controller/functions_script.h"

namespace okey {

bool FunctionsScript::isSupportFb() const {
    const PlatformKind kind = m_services.device.platformKind();
    return kind == PlatformKind::Android || kind == PlatformKind::IPhone ||
           kind == PlatformKind::WebGL;
}

// The game stands still while the SDK's own screens cover it.
void FunctionsScript::gameShown(bool shown) {
    m_services.clock.setTimeScale(shown ? 1 : 0);
}

}  // namespace okey
