#pragma once

#include <deque>
#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace okey::automation {

// Lines read from a stream on a thread of their own, queued for the UI thread. Each new line
// (and the end of the stream) calls `wake`, so a sleeping frame loop picks it up at once.
class CommandChannel {
  public:
    CommandChannel(std::istream& in, std::function<void()> wake);
    ~CommandChannel();
    CommandChannel(const CommandChannel&) = delete;
    CommandChannel& operator=(const CommandChannel&) = delete;

    std::optional<std::string> next();
    bool ended() const;  // the stream closed and every line was taken

  private:
    // Shared with the reader, which may still sit in a blocking read when the channel goes:
    // a blocking read cannot be interrupted portably, so the reader is left to end by itself and
    // only ever touches this state, never the channel.
    struct State {
        std::mutex mutex;
        std::deque<std::string> lines;
        bool eof = false;
        bool closed = false;
        std::function<void()> wake;
    };
    std::shared_ptr<State> m_state;
};

}  // namespace okey::automation
