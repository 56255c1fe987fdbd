#include "drag_latency.h"

#include <algorithm>
#include <boost/json/parse.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/client_process.h"
#include "tests/e2e/server_process.h"

namespace okey::bench {

namespace {

namespace json = boost::json;
using Clock = std::chrono::steady_clock;

constexpr int kMoves = 300;

json::object answerOf(testing::ClientProcess& client, const std::string& line) {
    boost::system::error_code ec;
    json::value v = json::parse(client.command(line, 30), ec);
    return !ec && v.is_object() ? v.as_object() : json::object{};
}

const json::object* named(const json::object& tree, std::string_view name) {
    if (auto* n = tree.if_contains("name"); n && n->is_string() && n->as_string() == name)
        return &tree;
    if (auto* c = tree.if_contains("children"); c && c->is_array())
        for (const auto& child : c->as_array())
            if (auto* found = named(child.as_object(), name)) return found;
    return nullptr;
}

bool shown(const json::object& reply) {
    auto* node = reply.if_contains("node");
    return node && node->as_object().at("activeInHierarchy") == true;
}

bool waitFor(const std::function<bool()>& ready, double seconds = 60) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The first tile on the rack once the hand is dealt, or "".
std::string firstRackTile(testing::ClientProcess& client) {
    json::object rack = answerOf(client, "dump istakaObj");
    auto* node = rack.if_contains("node");
    if (!node) return {};
    for (const auto& child : node->as_object().at("children").as_array()) {
        const std::string name(child.as_object().at("name").as_string());
        if (name.starts_with("Tile(") && name != "Tile(GetTile)") return name;
    }
    return {};
}

double at(const json::value& pair, int i) {
    return pair.as_array()[static_cast<size_t>(i)].to_number<double>();
}

std::string point(double x, double y) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %.1f", x, y);
    return text;
}

void measure() {
    // Slow bots: the rack stays still while the own tile is dragged.
    e2e::ServerProcess server({"--bot-delay", "0", "--bot-pace", "600", "--turn-seconds", "600"},
                              "bench-drag");
    const std::string settings = testing::freshTempDir("okey_bench_drag");
    testing::ClientProcess client({"--headless", "--automation", "--host", "localhost", "--port",
                                   std::to_string(server.port()), "--ca-file",
                                   server.caFile().string(), "--settings-dir", settings},
                                  {"OKEY_DEVICE_KEY=bench-drag"}, settings + ".log");
    auto fail = [&](const char* what) {
        std::printf("drag latency: %s; no figure\n", what);
        client.kill();
    };
    if (!waitFor([&] { return shown(answerOf(client, "dump GuestLoginButton")); }))
        return fail("no login screen");
    answerOf(client, "click GuestLoginButton");
    // The lobby takes its room and stakes as it fades in; a table is opened once it is in.
    if (!waitFor([&] {
            json::object lobby = answerOf(client, "dump LOBBYSCREEN");
            return shown(lobby) &&
                   lobby.at("node").as_object().at("alpha").to_number<double>() > 0.99;
        }))
        return fail("no lobby");
    answerOf(client, "click CreateGameButton");
    waitFor([&] {
        json::object panel = answerOf(client, "dump CreatePanel");
        return shown(panel) && panel.at("node").as_object().at("alpha").to_number<double>() > 0.99;
    });
    answerOf(client, "click CreatePanel/CreateButton");
    std::string tile;
    if (!waitFor([&] { return !(tile = firstRackTile(client)).empty(); }))
        return fail("no rack dealt");
    // Let the deal's slides settle before grabbing a tile.
    answerOf(client, "wait 1");
    const std::string path = "istakaObj/" + tile;
    json::object start = answerOf(client, "frame " + path);
    if (!start.contains("world")) return fail("the tile has no place");
    const double x0 = at(start.at("world"), 0), y0 = at(start.at("world"), 1);
    answerOf(client, "press " + path);
    // The first moves start the drag; from then on the tile keeps the pointer's offset.
    answerOf(client, "move " + point(x0 + 20, y0 + 20));
    json::object first = answerOf(client, "frame " + path);
    if (!first.contains("world")) return fail("the tile went");
    const double dx = x0 + 20 - at(first.at("world"), 0), dy = y0 + 20 - at(first.at("world"), 1);

    std::mt19937 random(7);
    std::uniform_int_distribution<int> phase(0, 33);
    std::vector<double> latencies;
    int behind = 0;
    for (int i = 0; i < kMoves; ++i) {
        // Moves come at any moment of a frame, as a finger's do.
        std::this_thread::sleep_for(std::chrono::milliseconds(phase(random)));
        const double x = x0 + 40 + 200 * std::sin(i * 0.1), y = y0 + 60 + 80 * std::cos(i * 0.1);
        const auto sent = Clock::now();
        client.send("move " + point(x, y));
        client.send("frame " + path);
        client.readLine(10);  // the move's answer
        boost::system::error_code ec;
        json::value shownAt = json::parse(client.readLine(10), ec);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        if (ec || !shownAt.is_object() || !shownAt.as_object().contains("world"))
            return fail("a frame answer was lost");
        latencies.push_back(ms);
        // The tile drawn in that frame must be where the pointer put it.
        const auto& world = shownAt.as_object().at("world");
        if (std::abs(at(world, 0) - (x - dx)) > 0.5 || std::abs(at(world, 1) - (y - dy)) > 0.5)
            ++behind;
    }
    answerOf(client, "release");
    client.send("quit");
    client.closeInput();
    client.wait(10);
    std::sort(latencies.begin(), latencies.end());
    const double median = latencies[latencies.size() / 2];
    const double p99 = latencies[static_cast<size_t>(latencies.size() * 0.99)];
    std::printf(
        "drag input-to-screen latency: median %.1f ms, p99 %.1f ms over %d moves, %d frames "
        "showed the tile elsewhere (goal: the next frame, < 34 ms at 30 fps)\n",
        median, p99, kMoves, behind);
}

}  // namespace

void printDragLatency() {
    try {
        measure();
    } catch (const std::exception& e) {
        std::printf("drag latency: %s; no figure\n", e.what());
    }
}

}  // namespace okey::bench
