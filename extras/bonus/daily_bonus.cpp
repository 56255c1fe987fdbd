#include "extras/bonus/daily_bonus.h"

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"

namespace okey {

using namespace scene_access;

DailyBonus::DailyBonus(Context context) : m_ctx(context) {
    m_ctx.commands.onCom("bns", [this](const json::Value& msg) { dailyBonus(msg); });
}

// The offer ("total") shows the button; the credit ("amount") hides it. Every tap in between
// claims again; the server pays once a day.
void DailyBonus::dailyBonus(const json::Value& msg) {
    FunctionsState& s = m_ctx.state;
    if (msg.nonEmpty("total")) {
        const std::int32_t total = fmt::parseInt32(msg.text("total"));
        setText(s.BonusButton, "GÜNLÜK BONUS\n+" + fmt::formatThousands(total));
        setShown(s.BonusButton, true);
    } else if (msg.nonEmpty("amount")) {
        const std::int32_t amount = fmt::parseInt32(msg.text("amount"));
        m_ctx.game.ToastBox2(fmt::formatThousands(amount) + " günlük bonus hesabınıza yüklendi");
        setShown(s.BonusButton, false);
        // The credit is heard even over another sound.
        m_ctx.audio.play("Audio/chip");
    }
}

// The controller makes the bonus with the other parts.
void FunctionsScript::setUpBonus() {
    m_bonus = makeOwnedPart<DailyBonus>(DailyBonus::Context{
        .game = *this, .state = m_state, .audio = m_services.audio, .commands = m_commands});
}

}  // namespace okey
