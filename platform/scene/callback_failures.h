#pragma once

#include <exception>
#include <functional>
#include <utility>

namespace okey {

// Where a callback the UI thread runs (a pointer or key handler, a tween's start, update or
// completion, a delayed call) sends what it threw. The engine that runs the callbacks catches
// each failure right where it happens, so a faulty callback neither skips the ones after it nor
// leaves the engine half-way through an event or an update.
//
// The program sets a handler: its one reporter, which logs the failure and tells the server.
// Without one nothing is lost either: the first failure is kept and raised again once the
// engine's outermost call is done, so a test that wires nothing still sees it.
class CallbackFailures {
  public:
    using Handler = std::function<void(std::exception_ptr)>;

    void setHandler(Handler handler) { m_handler = std::move(handler); }

    template <class F>
    void run(F&& callback) noexcept {
        ++m_depth;
        try {
            std::forward<F>(callback)();
        } catch (...) {
            report(std::current_exception());
        }
        --m_depth;
    }

    void report(std::exception_ptr failure) noexcept {
        if (m_handler) {
            try {
                m_handler(failure);
                return;
            } catch (...) {
                // The reporter itself failed: raised by the engine like any unreported failure.
                failure = std::current_exception();
            }
        }
        if (!m_kept) m_kept = failure;
    }

    // At the end of an engine's public call. Inside a callback it does nothing: a call made
    // from a callback leaves the failure to the outermost call.
    void rethrowKept() {
        if (m_depth > 0 || !m_kept) return;
        std::rethrow_exception(std::exchange(m_kept, nullptr));
    }

  private:
    Handler m_handler;
    std::exception_ptr m_kept;
    int m_depth = 0;
};

}  // namespace okey
