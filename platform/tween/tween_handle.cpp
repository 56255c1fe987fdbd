/*
 * Forwards calls to the held tween; the null check covers empty handles, while ended tweens answer
 * through their own phase.
 */
#include "platform/tween/tween_handle.h"

#include "platform/tween/tween.h"

namespace okey {

bool TweenHandle::isActive() const {
    return m_tween && m_tween->isActive();
}

bool TweenHandle::isPlaying() const {
    return m_tween && m_tween->isPlaying();
}

double TweenHandle::elapsed() const {
    // An ended tween keeps its last time, hence this test.
    return isActive() ? m_tween->elapsed() : 0;
}

void TweenHandle::kill(bool complete) {
    if (m_tween) m_tween->kill(complete);
}

void TweenHandle::rewind() {
    if (m_tween) m_tween->rewind();
}

void TweenHandle::restart() {
    if (m_tween) m_tween->restart();
}

}  // namespace okey
