#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace okey {

// What a rewarded advert tells its owner, on the UI thread. An empty handler is not called.
struct RewardedAdHandlers {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void(const std::string& message)> failedToShow;
    // The person watched to the end: the only event that earns the reward.
    std::function<void()> earnedReward;
    std::function<void()> closed;
};

// The request an advert is loaded with. The game asks for nothing in particular: the default
// request carries no targeting.
struct AdRequest {};

// One advert of the service: loaded once, shown once. Dropping it ends whatever it was doing;
// no handler runs after that.
class RewardedAd {
  public:
    virtual ~RewardedAd() = default;
    virtual void setHandlers(RewardedAdHandlers handlers) = 0;
    // Starts loading; the outcome comes as `loaded` or `failedToLoad`.
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    // Shows the loaded advert: `opening`, then `earnedReward` if it is watched to the end, and
    // `closed`; or `failedToShow`.
    virtual void show() = 0;
};

// The rewarded-advert service of the platform (a phone's advert SDK; on the desktop a stand-in
// of ours).
class RewardedAdService {
  public:
    virtual ~RewardedAdService() = default;
    // An advert of the service's account `unitId`, not loading yet.
    virtual std::unique_ptr<RewardedAd> create(std::string_view unitId) = 0;
};

}  // namespace okey
