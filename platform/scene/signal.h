#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace okey {

// A list of callbacks, like a widget's onClick. Listeners are wired by code for each instance, so
// a copy (a cloned widget) starts with none; the template's listeners would act on the template.
template <class... Args>
class Signal {
  public:
    using Listener = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) {}
    Signal& operator=(const Signal&) {
        m_listeners.clear();
        return *this;
    }
    Signal(Signal&&) noexcept = default;
    Signal& operator=(Signal&&) noexcept = default;

    void addListener(Listener l) { m_listeners.push_back(std::move(l)); }
    void removeAllListeners() { m_listeners.clear(); }
    int listenerCount() const { return static_cast<int>(m_listeners.size()); }

    // Runs on a copy, so a listener may add or remove listeners, or destroy the widget.
    void invoke(Args... args) const {
        auto listeners = m_listeners;
        for (auto& l : listeners) l(args...);
    }

  private:
    std::vector<Listener> m_listeners;
};

}  // namespace okey
