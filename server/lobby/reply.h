#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/post.hpp>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "server/log.h"
#include "server/table/member.h"

namespace okey::server {

// What a player hears when the store could not write what he asked for: nothing changed.
inline constexpr const char* kNotWrittenToast = "İşleminiz kaydedilemedi, lütfen tekrar deneyin.";

// Where the answers to a player's request go: his connection, and its strand for the answers
// that wait for the store. The store tells of a write on its writer's thread; the answer goes
// on from the connection's strand, where his session lives, and to nobody once he is gone.
class Reply {
  public:
    Reply(boost::asio::any_io_executor strand, std::weak_ptr<Peer> peer)
        : m_strand(std::move(strand)), m_peer(std::move(peer)) {}

    void send(std::string frame) const {
        if (auto peer = m_peer.lock()) peer->send(std::move(frame));
    }
    // A callback for the store: `then(peer, what the store told)` runs on the strand.
    template <typename Then>
    auto later(Then then) const {
        return [strand = m_strand, peer = m_peer, then = std::move(then)](auto told) {
            boost::asio::post(strand, [peer, then, told] {
                const auto to = peer.lock();
                if (!to) return;
                try {
                    then(*to, told);
                } catch (const std::exception& e) {
                    logLine(std::string("session: an answer failed: ") + e.what());
                }
            });
        };
    }
    const boost::asio::any_io_executor& strand() const { return m_strand; }

  private:
    boost::asio::any_io_executor m_strand;
    std::weak_ptr<Peer> m_peer;
};

}  // namespace okey::server
