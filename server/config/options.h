#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/net/trusted_proxies.h"

namespace okey::server {

// A social login token the server accepts, standing in for the social network locally.
struct SocialIdentity {
    uint64_t socialId = 0;  // above 3,000,000
    std::string name;
};

struct Options {
    std::string bindAddress = "127.0.0.1";
    uint16_t port = 2096;
    std::filesystem::path dataDir;
    // The PostgreSQL database of the accounts and the ledger (postgresql://...); empty: the
    // SQLite file okey.sqlite in the data folder.
    std::string storeUrl;
    double botDelaySeconds = 5.0;  // a human alone at a table waits this long before bots sit
    double botPaceSeconds = 1.5;   // a bot's thinking time per move
    double turnSeconds = 0;        // 0: 15 s on a fast table, 25 s otherwise
    double turnGraceSeconds = 2.0;
    // A player whose link drops during a hand keeps his seat, played for him, for the rest of
    // the hand and at least this long, so logging in again seats him back.
    double seatHoldSeconds = 60.0;
    int signupsPerHour = 5;  // new accounts per network address; 0: no limit
    // What one network address may hold and do; 0: no limit. Tests and benchmarks that open
    // many connections from the loopback address raise them.
    int connectionsPerAddress = 32;
    int loginsPerMinute = 20;    // logins per network address
    int maxConnections = 20000;  // connections in all
    int friendRequestWins = 10;  // won hands a player needs before he may ask for friendship
    std::optional<uint64_t> seed;
    std::filesystem::path certFile;  // both empty: the server's own CA issues one
    std::filesystem::path keyFile;
    std::string pictureToken;  // access token of the picture service
    // The browser client's page, served at "/" beside the link; empty: none.
    std::filesystem::path webDir;
    std::map<std::string, SocialIdentity> socialTokens;
    int threads = 0;  // 0: one per core, at most 8
    // Tests and demos only: every hand is dealt with these tiles on top of the deck (the
    // indicator first, then the racks in turn order); empty: a fair shuffle.
    std::vector<int> dealTiles;
    // Staff accounts: by player id, and social accounts by their social id (a local play's own
    // social account may not have a player id yet).
    std::set<int64_t> staffPlayers;
    std::set<uint64_t> staffSocialIds;
    int64_t dailyBonus = 2500;    // chips, once per calendar day; 0: none offered
    int64_t advertReward = 1000;  // chips per advert watched; 0: none offered
    // The advert runs this long: a reward claimed sooner after its advert loaded is not paid.
    double advertSeconds = 5.0;
    // Cluster mode: the Redis the nodes share (empty: a node alone) and this node's id.
    std::string clusterUrl;
    int nodeId = 0;  // 0: none given (1 when alone)
    // The status port (/health, /metrics); 0: none, unless statusPortGiven (0 then picks one).
    uint16_t statusPort = 0;
    bool statusPortGiven = false;
    std::string statusBind = "127.0.0.1";
    // Connections from these open with a PROXY protocol header, whose address is the player's.
    TrustedProxies trustedProxies;
};

// The tile ids of a deal file: numbers 1..106 apart by spaces, commas or line ends, "#" starting
// a comment; distinct, and the first (the indicator) not a fake okey (105, 106). Throws UsageError.
std::vector<int> readDealFile(const std::filesystem::path& file);

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

std::string usageText();
std::string versionText();

// Flags win over the settings file named by --settings, which wins over DATA_DIR/settings.json,
// which wins over the defaults. Returns nullopt when --help or --version was asked for, with
// `reply` set to what to print. Throws UsageError on a bad flag or value.
std::optional<Options> loadOptions(const std::vector<std::string>& args,
                                   std::string* reply = nullptr);

std::filesystem::path defaultDataDir();

}  // namespace okey::server
