#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/rewarded_ads.h"

namespace okey {

class FakeRewardedAdService;

// An advert that does what the test says, when it says so: it loads, fails, is watched to the
// end or closed early only on the test's call.
class FakeRewardedAd : public RewardedAd {
  public:
    FakeRewardedAd(FakeRewardedAdService& service, std::string unitId);
    ~FakeRewardedAd() override;
    FakeRewardedAd(const FakeRewardedAd&) = delete;
    FakeRewardedAd& operator=(const FakeRewardedAd&) = delete;

    void setHandlers(RewardedAdHandlers handlers) override { m_handlers = std::move(handlers); }
    void load(const AdRequest&) override { ++m_loads; }
    bool isLoaded() const override { return m_loaded; }
    void show() override { ++m_shows; }

    const std::string& unitId() const { return m_unitId; }
    int loads() const { return m_loads; }
    int shows() const { return m_shows; }

    void finishLoading() {
        m_loaded = true;
        if (m_handlers.loaded) m_handlers.loaded();
    }
    void failLoading(const std::string& message) {
        if (m_handlers.failedToLoad) m_handlers.failedToLoad(message);
    }
    void failShowing(const std::string& message) {
        if (m_handlers.failedToShow) m_handlers.failedToShow(message);
    }
    // Opening, the reward, closed: a person who watched it all.
    void watchToEnd() {
        m_loaded = false;
        if (m_handlers.opening) m_handlers.opening();
        if (m_handlers.earnedReward) m_handlers.earnedReward();
        if (m_handlers.closed) m_handlers.closed();
    }
    // Opening and closed, no reward.
    void closeEarly() {
        m_loaded = false;
        if (m_handlers.opening) m_handlers.opening();
        if (m_handlers.closed) m_handlers.closed();
    }

  private:
    FakeRewardedAdService& m_service;
    std::string m_unitId;
    RewardedAdHandlers m_handlers;
    bool m_loaded = false;
    int m_loads = 0;
    int m_shows = 0;
};

// Hands out fake adverts and keeps track of the ones still alive.
class FakeRewardedAdService : public RewardedAdService {
  public:
    std::unique_ptr<RewardedAd> create(std::string_view unitId) override {
        ++m_created;
        return std::make_unique<FakeRewardedAd>(*this, std::string(unitId));
    }

    int created() const { return m_created; }
    // The newest advert its owner still keeps; null when none is left.
    FakeRewardedAd* latest() const { return m_live.empty() ? nullptr : m_live.back(); }
    int alive() const { return static_cast<int>(m_live.size()); }

  private:
    friend class FakeRewardedAd;
    int m_created = 0;
    std::vector<FakeRewardedAd*> m_live;
};

inline FakeRewardedAd::FakeRewardedAd(FakeRewardedAdService& service, std::string unitId)
    : m_service(service), m_unitId(std::move(unitId)) {
    m_service.m_live.push_back(this);
}

inline FakeRewardedAd::~FakeRewardedAd() {
    auto& live = m_service.m_live;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

}  // namespace okey
