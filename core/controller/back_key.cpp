#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "platform/format/format_error.h"
#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"

namespace okey {

using namespace scene_access;

namespace {

// The stake as the question shows it; a stake that is not a whole number is shown as it came.
std::string stakeText(const std::string& stake) {
    try {
        return fmt::formatThousands(fmt::parseInt64(stake));
    } catch (const fmt::FormatError&) {
        return stake;
    }
}

}  // namespace

// Android's back key: the first line that applies acts.
void FunctionsScript::backKey() {
    FunctionsState& s = m_state;
    if (shows(s.LOGINSCREEN)) {
        m_services.device.quit();
    } else if (shows(s.VIREL)) {
        // Leaving a running hand costs the stake, so a seated player is asked first.
        if (!s.playing || s.seat == 0) {
            m_connection.send(wire::leaveTable());
        } else {
            setText(childOf(s.leaveAskPanel, 2),
                    stakeText(s.roomscriptscore) +
                        " puan masada bırakılacak.\nMasadan ayrılmak istiyor musunuz ?");
            ShowleaveAskPanel();
        }
    } else if (shows(s.StatsPanel)) {
        ShowStatsPanel();
    } else if (shows(s.DavetPanel)) {
        ShowDavetPanel();
    } else if (shows(s.CreatePanel)) {
        ShowCreatePanel();
    }
}

}  // namespace okey
