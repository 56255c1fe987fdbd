/*
 * Runs the desktop advert on two timers and one card: a delayed call marks an Advert loaded, and a
 * value tween counts the card down. Each Advert keeps its own handlers and loaded flag, while the
 * service keeps the card and m_advert, the advert now on it. Advert::show hands over to the
 * service, which notifies opening, then earnedReward from watched(), then closed from close().
 */
#include "app/desktop_rewarded_ads.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "core/controller/node_bindings.h"
#include "core/controller/scene_access.h"
#include "platform/scene/button.h"
#include "platform/scene/label.h"

namespace okey {

namespace {

std::string remaining(int seconds) {
    return "Ödülün için " + std::to_string(seconds) + " saniye";
}

}  // namespace

class DesktopRewardedAds::Advert final : public RewardedAd {
  public:
    explicit Advert(DesktopRewardedAds& service) : m_service(service) {}
    // The pending load call holds a raw pointer to this advert, so it is killed. An advert dropped
    // while on the card clears m_advert, and watched() and close() then notify nobody.
    ~Advert() override {
        m_loading.kill();
        if (m_service.m_advert == this) m_service.m_advert = nullptr;
    }
    Advert(const Advert&) = delete;
    Advert& operator=(const Advert&) = delete;

    void setHandlers(RewardedAdHandlers handlers) override { m_handlers = std::move(handlers); }

    void load(const AdRequest&) override {
        m_loading.kill();
        // The tween dies with this advert, so the call never outlives it.
        m_loading = m_service.m_tweener
                        .delayedCall(kLoadSeconds,
                                     [this] {
                                         // Set before the handler runs, so a loaded handler may
                                         // call show() at once.
                                         m_loaded = true;
                                         notify(m_handlers.loaded);
                                     })
                        .handle();
    }

    bool isLoaded() const override { return m_loaded; }

    void show() override {
        if (!m_loaded) {
            notify(m_handlers.failedToShow, "Reklam henüz yüklenmedi.");
        } else if (m_service.showing()) {
            notify(m_handlers.failedToShow, "Başka bir reklam açık.");
        } else {
            m_loaded = false;  // an advert is seen once
            m_service.show(*this);
        }
    }

    // A copy runs: the handler may drop this advert.
    static void notify(const std::function<void()>& handler) {
        if (auto copy = handler) copy();
    }
    static void notify(const std::function<void(const std::string&)>& handler,
                       const std::string& message) {
        if (auto copy = handler) copy(message);
    }

    RewardedAdHandlers m_handlers;

  private:
    DesktopRewardedAds& m_service;
    TweenHandle m_loading;
    bool m_loaded = false;
};

DesktopRewardedAds::DesktopRewardedAds(Scene& scene, Tweener& tweener) : m_tweener(tweener) {
    Node& root = scene.root();
    m_card = bindNode(root, "AdvertCard", "AdvertCard", Needs::Node).handle();
    m_countdown =
        bindNode(root, "AdvertCard countdown", "AdvertCard/*Countdown", Needs::Label).handle();
    Node& close = bindNode(root, "AdvertCard close", "AdvertCard/CloseButton", Needs::Button);
    // The listener can outlast the service on the scene's button; the weak pointer then fails to
    // lock and this is not used.
    close.get<Button>()->onClick.addListener([this, alive = std::weak_ptr<void>(m_alive)] {
        if (alive.lock()) this->close();
    });
    m_card->setActive(false);
}

DesktopRewardedAds::~DesktopRewardedAds() {
    m_countdownTween.kill();
}

std::unique_ptr<RewardedAd> DesktopRewardedAds::create(std::string_view /*unitId*/) {
    return std::make_unique<Advert>(*this);
}

// The card's state decides, not m_advert, so an advert dropped on screen still blocks the next
// until the card is closed.
bool DesktopRewardedAds::showing() const {
    return m_card && m_card->active();
}

void DesktopRewardedAds::show(Advert& advert) {
    m_advert = &advert;
    m_card->setActive(true);
    scene_access::setText(m_countdown, remaining(kWatchSeconds));
    Advert::notify(advert.m_handlers.opening);
    m_countdownTween.kill();
    // Linear from 5 to 0 over 5 seconds, so left is the seconds remaining. Rounding up shows 5 at
    // 4.2 left and 0 just at the end.
    m_countdownTween = m_tweener
                           .value(static_cast<float>(kWatchSeconds), 0.f, kWatchSeconds,
                                  [countdown = m_countdown](float left) {
                                      scene_access::setText(
                                          countdown, remaining(static_cast<int>(std::ceil(left))));
                                  })
                           .ease(Ease::Linear)
                           .onComplete([this] { watched(); })
                           .handle();
}

void DesktopRewardedAds::watched() {
    scene_access::setText(m_countdown, "Ödülünü kazandın! Reklamı kapatabilirsin.");
    if (m_advert) Advert::notify(m_advert->m_handlers.earnedReward);
}

// The countdown dies first, so an early close never reaches watched(). m_advert is emptied before
// the closed handler runs, which may then show another advert without this call wiping it.
void DesktopRewardedAds::close() {
    if (!showing()) return;
    m_countdownTween.kill();
    m_card->setActive(false);
    Advert* advert = std::exchange(m_advert, nullptr);
    if (advert) Advert::notify(advert->m_handlers.closed);
}

}  // namespace okey
