#pragma once

#include "core/controller/functions_state.h"
#include "core/dispatch/commands.h"
#include "platform/json/json.h"
#include "platform/services/audio.h"

namespace okey {

class FunctionsScript;

// The daily bonus of the lobby: the server offers the day's amount, `BonusButton` shows it, a tap
// claims it (the button is wired with the table's controls), and the server credits it and says
// how much.
class DailyBonus {
  public:
    struct Context {
        FunctionsScript& game;  // the side notice
        FunctionsState& state;  // BonusButton
        AudioOut& audio;
        Commands& commands;  // takes com "bns"
    };

    // Takes com "bns".
    explicit DailyBonus(Context context);
    DailyBonus(const DailyBonus&) = delete;
    DailyBonus& operator=(const DailyBonus&) = delete;

    // com "bns": the day's offer ("total") or its credit ("amount").
    void dailyBonus(const json::Value& msg);

  private:
    Context m_ctx;
};

}  // namespace okey
