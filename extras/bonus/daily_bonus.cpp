#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"

namespace okey {

using namespace scene_access;

// com "bns": the day's offer ("total") shows the button; the credit ("amount") hides it. Every tap
// in between claims again; the server pays once a day.
void FunctionsScript::dailyBonus(const json::Value& msg) {
    FunctionsState& s = m_state;
    if (msg.nonEmpty("total")) {
        const std::int32_t total = fmt::parseInt32(msg.text("total"));
        setText(s.BonusButton, "GÜNLÜK BONUS\n+" + fmt::formatThousands(total));
        setShown(s.BonusButton, true);
    } else if (msg.nonEmpty("amount")) {
        const std::int32_t amount = fmt::parseInt32(msg.text("amount"));
        ToastBox2(fmt::formatThousands(amount) + " günlük bonus hesabınıza yüklendi");
        setShown(s.BonusButton, false);
        // The credit is heard even over another sound.
        m_services.audio.play("Audio/chip");
    }
}

}  // namespace okey
