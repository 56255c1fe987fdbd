#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace okey::server {

class Metrics;

// What a node may need before it takes players, asked at each health check.
struct ReadinessProbe {
    std::string name;             // "store", "bus"
    std::function<bool()> ready;  // may block shortly; a throw counts as not ready
};

// The node's status port: plain HTTP, GET /health (200 "ready", or 503 naming what does not
// answer: what HAProxy checks) and GET /metrics (Prometheus's text format). It runs on a thread
// of its own, so a slow probe or a scrape never holds up a game loop.
class StatusServer {
  public:
    StatusServer(const boost::asio::ip::tcp::endpoint& endpoint, const Metrics& metrics,
                 std::vector<ReadinessProbe> probes);
    ~StatusServer();
    StatusServer(const StatusServer&) = delete;
    StatusServer& operator=(const StatusServer&) = delete;

    uint16_t port() const { return m_port; }

  private:
    void accept();

    boost::asio::io_context m_io;
    boost::asio::ip::tcp::acceptor m_acceptor;
    const Metrics& m_metrics;
    const std::vector<ReadinessProbe> m_probes;
    uint16_t m_port = 0;
    std::thread m_thread;
};

}  // namespace okey::server
