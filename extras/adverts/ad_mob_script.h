#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/connection.h"
#include "core/log_sink.h"
#include "platform/json/json.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "platform/services/audio.h"
#include "platform/services/rewarded_ads.h"
#include "platform/tween/tween_handle.h"
#include "platform/tween/tweener.h"

namespace okey {

class FunctionsScript;

// Build setting: the advert service's account the rewarded adverts are asked from.
inline constexpr const char* kAdvertUnitIdKey = "advert_unit_id";
inline constexpr const char* kAdvertUnitIdDefault = "okey-rewarded";

// Watch and earn: the server offers chips, an advert is loaded for the offer, and once the server
// has heard it is ready the watch button shows; an advert watched to the end is reported, and the
// server pays and says how much. The client never changes the chips itself.
class AdMobScript {
  public:
    struct Context {
        FunctionsScript& game;  // the side notice
        Scene& scene;
        Tweener& tweener;
        AudioOut& audio;
        Connection& connection;
        Commands& commands;          // takes com "ik" and "ral"
        RewardedAdService* service;  // none: no advert ever loads
        std::string unitId;
        LogSink log;
        // Expires when the controller starts going away.
        std::weak_ptr<void> alive;
    };

    // Binds `Buttonizle` (throws LayoutBindingError naming a missing path) and wires it.
    explicit AdMobScript(Context context);
    AdMobScript(const AdMobScript&) = delete;
    AdMobScript& operator=(const AdMobScript&) = delete;

    // A new advert for the unit, in place of the one held, loading at once.
    void CreateAndLoadRewardedAd();
    // The watch button: shows the advert when it has loaded.
    void UserChoseToWatchAd();

    // com "ik": an offer ("total") or the credit of a watched advert ("amount").
    void watchAndEarn(const json::Value& msg);
    // com "ral": the server took note of the loaded advert.
    void showWatchButton();

    NodeHandle Buttonizle;

  private:
    void log(const std::string& line) const;

    template <class F>
    auto guard(F fn) const {
        return [alive = m_ctx.alive, fn = std::move(fn)](auto&&... args) {
            if (alive.lock()) fn(std::forward<decltype(args)>(args)...);
        };
    }

    Context m_ctx;
    std::unique_ptr<RewardedAd> rewardedAd;
    TweenHandle m_fade;
};

}  // namespace okey
