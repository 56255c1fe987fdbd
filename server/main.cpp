/*
 * Starts the server and runs it until SIGINT or SIGTERM. main() turns the arguments into options,
 * and serve() builds the TLS context, the bus, the store, the event loops, the bots and the hub
 * before the listener opens. Later objects are handed references to earlier ones, so the order of
 * the declarations matters for construction and, reversed, for teardown. Start-up errors travel as
 * exceptions to main(), which turns them into an exit code: 2 for a wrong setting or usage, 1 for
 * other failures.
 */
#include <sys/resource.h>

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl/context.hpp>
#include <chrono>
#include <iostream>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/cluster/node_bus.h"
#include "server/config/options.h"
#include "server/lobby/bot_roster.h"
#include "server/lobby/hub.h"
#include "server/log.h"
#include "server/metrics/node_status.h"
#include "server/net/io_pool.h"
#include "server/net/listener.h"
#include "server/store/database.h"
#include "server/store/sql.h"
#include "server/tls/certificates.h"

using namespace okey::server;

namespace {

// A type of its own lets main() tell a wrong store setting (exit code 2) from other runtime errors
// (exit code 1).
class StoreSettingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Each connection is a descriptor; the usual soft limit (1,024) would refuse players long
// before the machine runs short.
void raiseFileLimit() {
    rlimit files{};
    // Nothing to do when the soft limit already equals the hard one. A process may raise its soft
    // limit up to the hard one without privileges.
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur >= files.rlim_max) return;
    files.rlim_cur = files.rlim_max;
    // A failure is only logged: the server goes on with the limit it had.
    if (setrlimit(RLIMIT_NOFILE, &files) != 0) logLine("could not raise the open-file limit");
}

// A database that does not open stops the server before it listens, naming the setting.
std::unique_ptr<Database> openStore(const Options& options) {
    // Node ids below 1 count as 1: a nodeId of 0 opens the store as node 1, while 3 stays 3.
    const int node = std::max(1, options.nodeId);
    // Without a store URL the data lives in an SQLite file in the data directory. This branch is
    // outside the try, so its errors are not reported as a wrong --store setting.
    if (options.storeUrl.empty())
        return std::make_unique<Database>(options.dataDir / "okey.sqlite", std::chrono::seconds(2),
                                          node);
    try {
        return std::make_unique<Database>(PostgresStore{options.storeUrl}, node);
    } catch (const SqlError& e) {
        throw StoreSettingError(std::string("--store (\"store\" in settings.json): ") + e.what());
    }
}

int serve(const Options& options) {
    raiseFileLimit();
    CertificatePaths certificates{options.dataDir / "ca.pem", options.certFile, options.keyFile};
    // Without a configured certificate all three paths are replaced by those of the local
    // certificates, and the CA's path is printed because clients need that file to accept the
    // server.
    if (options.certFile.empty()) {
        certificates = ensureLocalCertificates(options.dataDir);
        std::cout << "certificate authority: " << certificates.caCert.string()
                  << " (give it to the client as its CA file)" << std::endl;
    }
    boost::asio::ssl::context tls(boost::asio::ssl::context::tls_server);
    // With these versions switched off, TLS 1.2 is the oldest a client can use.
    tls.set_options(boost::asio::ssl::context::default_workarounds |
                    boost::asio::ssl::context::no_sslv2 | boost::asio::ssl::context::no_sslv3 |
                    boost::asio::ssl::context::no_tlsv1 | boost::asio::ssl::context::no_tlsv1_1 |
                    boost::asio::ssl::context::single_dh_use);
    tls.use_certificate_chain_file(certificates.serverCert.string());
    tls.use_private_key_file(certificates.serverKey.string(), boost::asio::ssl::context::pem);

    const auto bus = makeBus(options);
    const auto store = openStore(options);
    Database& db = *store;
    // Runs before the listener opens, while this node has no new hand in play that could be taken
    // for an unfinished one.
    if (const int recovered = db.recoverOpenHands(); recovered > 0) {
        std::cout << "returned the pots of " << recovered << " unfinished hands" << std::endl;
    }
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1. By
    // default 16 cores give 8 threads and 4 give 4; a positive `threads` option is taken as it is,
    // even above 8.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int threads =
        options.threads > 0 ? options.threads : static_cast<int>(std::min(cores, 8u));
    IoPool loops(threads);
    BotRoster bots(db, options.seed.value_or(std::random_device{}()));
    Hub hub(loops.first().get_executor(), db, options, bots, bus.get());
    const auto status = startNodeStatus(options, hub, db, *bus);

    const auto address = boost::asio::ip::make_address(options.bindAddress);
    auto listener = std::make_shared<Listener>(
        loops, tls, hub, boost::asio::ip::tcp::endpoint(address, options.port));
    listener->run();
    std::cout << "listening on wss://" << options.bindAddress << ":" << listener->port()
              << std::endl;

    boost::asio::signal_set signals(loops.first(), SIGINT, SIGTERM);
    // Stopping the loops makes run() below return, so the rest of serve() happens on the main
    // thread and not in a signal handler.
    signals.async_wait([&](auto, int) { loops.stop(); });
    loops.run();
    // Written, and told to the tables, while their event loops are still there.
    db.flush();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::string reply;
        auto options = loadOptions(std::vector<std::string>(argv + 1, argv + argc), &reply);
        // No options but a reply means there is only something to print, which is a normal end.
        if (!options) {
            std::cout << reply;
            return 0;
        }
        return serve(*options);
    } catch (const StoreSettingError& e) {
        // The handlers for the specific types must stay above the one for std::exception, which
        // would otherwise catch them first and return 1.
        std::cerr << "okey-server: " << e.what() << std::endl;
        return 2;
    } catch (const BusSettingError& e) {
        std::cerr << "okey-server: " << e.what() << std::endl;
        return 2;
    } catch (const UsageError& e) {
        std::cerr << "okey-server: " << e.what() << "\n" << usageText();
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "okey-server: " << e.what() << std::endl;
        return 1;
    }
}
