#pragma once

#include <memory>
#include <string_view>

#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "platform/services/rewarded_ads.h"
#include "platform/tween/tween_handle.h"
#include "platform/tween/tweener.h"

namespace okey {

// The desktop's rewarded adverts: no advert network, a stand-in of ours. An advert "loads" a
// moment after it is asked for; shown, it is the layout's full-screen AdvertCard with a countdown,
// and only when the countdown has run out is the reward earned. The card's close button ends it
// at any time; closed early, it earns nothing. The card stays until it is closed, also when the
// game has dropped its advert meanwhile (as a phone's advert screen would).
class DesktopRewardedAds final : public RewardedAdService {
  public:
    static constexpr double kLoadSeconds = 1;
    static constexpr int kWatchSeconds = 5;

    // Binds the card, its countdown and its close button (throws LayoutBindingError naming a
    // missing path). The scene and the tweener must outlive the service, and the service every
    // advert it made.
    DesktopRewardedAds(Scene& scene, Tweener& tweener);
    ~DesktopRewardedAds() override;
    DesktopRewardedAds(const DesktopRewardedAds&) = delete;
    DesktopRewardedAds& operator=(const DesktopRewardedAds&) = delete;

    std::unique_ptr<RewardedAd> create(std::string_view unitId) override;

    bool showing() const;

  private:
    class Advert;
    void show(Advert& advert);
    void watched();
    void close();

    Tweener& m_tweener;
    NodeHandle m_card;
    NodeHandle m_countdown;
    Advert* m_advert = nullptr;  // the advert on the card, while the game still holds it
    TweenHandle m_countdownTween;
    std::shared_ptr<void> m_alive = std::make_shared<int>(0);
};

}  // namespace okey
