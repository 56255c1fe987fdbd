#pragma once

#include <memory>

namespace okey {

class Tween;

// A reference to a tween that outlives it safely: once the tween has ended (or its Tweener is
// gone) every query answers "not active" and every command does nothing. Empty by default.
class TweenHandle {
  public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<Tween> tween) : m_tween(std::move(tween)) {}

    bool isActive() const;
    bool isPlaying() const;
    double elapsed() const;  // 0 once the tween has ended
    void kill(bool complete = false);
    void rewind();
    void restart();

    friend bool operator==(const TweenHandle& a, const TweenHandle& b) {
        return a.m_tween == b.m_tween;
    }

  private:
    std::shared_ptr<Tween> m_tween;
};

}  // namespace okey
