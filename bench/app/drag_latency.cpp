/*
 * Starts a server and a headless client, brings the client to a table, picks up a rack tile and
 * times a series of pointer moves. Each move is sent together with a request for the next frame,
 * and the answer gives both the time taken and the tile's place, which is checked against the
 * pointer. The steps depend on their order: the hand must be dealt before a tile can be named, and
 * the drag must have begun before the pointer's offset can be taken. A step that fails ends the
 * measurement with a message instead of a figure.
 */
#include "drag_latency.h"

#include <algorithm>
#include <boost/json/parse.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "client_driver.h"
#include "tests/e2e/server_process.h"

namespace okey::bench {

namespace {

namespace json = boost::json;
using Clock = std::chrono::steady_clock;

constexpr int kMoves = 300;

// The first tile on the rack once the hand is dealt, or "".
std::string firstRackTile(BenchClient& client) {
    json::object rack = client.node("istakaObj");
    auto* children = rack.if_contains("children");
    if (!children || !children->is_array()) return {};
    for (const auto& child : children->as_array()) {
        const std::string name(child.as_object().at("name").as_string());
        // Tile(GetTile) has the same form of name as the rack's tiles but is not taken for the
        // drag.
        if (name.starts_with("Tile(") && name != "Tile(GetTile)") return name;
    }
    return {};
}

double at(const json::value& pair, int i) {
    return pair.as_array()[static_cast<size_t>(i)].to_number<double>();
}

std::string point(double x, double y) {
    char text[64];
    // Rounding to a tenth moves the point by at most 0.05, well inside the 0.5 allowed when the
    // tile's place is checked.
    std::snprintf(text, sizeof text, "%.1f %.1f", x, y);
    return text;
}

void measure() {
    // Slow bots: the rack stays still while the own tile is dragged.
    e2e::ServerProcess server({"--bot-delay", "0", "--bot-pace", "600", "--turn-seconds", "600"},
                              "bench-drag");
    // Declared after the server and so destroyed before it: the client quits while its server
    // still exists.
    BenchClient client(server, "drag");
    auto fail = [&](const char* what) {
        std::printf("drag latency: %s; no figure\n", what);
        client.process().kill();
    };
    if (!client.logInAsGuest()) return fail("no lobby");
    if (!client.openTable()) return fail("no table");
    std::string tile;
    // The assignment inside the test keeps the name from the very ask that found a tile.
    if (!client.waitFor([&] { return !(tile = firstRackTile(client)).empty(); }))
        return fail("no rack dealt");
    // Let the deal's slides settle before grabbing a tile.
    client.answer("wait 1");
    const std::string path = "istakaObj/" + tile;
    json::object start = client.answer("frame " + path);
    if (!start.contains("world")) return fail("the tile has no place");
    const double x0 = at(start.at("world"), 0), y0 = at(start.at("world"), 1);
    client.answer("press " + path);
    // The first moves start the drag; from then on the tile keeps the pointer's offset.
    client.answer("move " + point(x0 + 20, y0 + 20));
    json::object first = client.answer("frame " + path);
    if (!first.contains("world")) return fail("the tile went");
    // The offset is pointer minus tile. If the pointer is at 120 and the tile is shown at 115, dx
    // is 5, and with the pointer at 300 the tile belongs at 295.
    const double dx = x0 + 20 - at(first.at("world"), 0), dy = y0 + 20 - at(first.at("world"), 1);

    // The fixed seed repeats the same pauses from run to run; 0 to 33 ms spans about one frame at
    // 30 fps.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> phase(0, 33);
    std::vector<double> latencies;
    int behind = 0;
    for (int i = 0; i < kMoves; ++i) {
        // Moves come at any moment of a frame, as a finger's do.
        std::this_thread::sleep_for(std::chrono::milliseconds(phase(random)));
        // The pointer follows an ellipse from x0 - 160 to x0 + 240 across and from y0 - 20 to y0 +
        // 140 in height, so the tile has a new place to reach each time.
        const double x = x0 + 40 + 200 * std::sin(i * 0.1), y = y0 + 60 + 80 * std::cos(i * 0.1);
        const auto sent = Clock::now();
        // Both commands go out before any answer is read. Waiting for the move's answer first
        // would add a round trip to the time and could push the request into a later frame. The
        // answers must then be read in the order of sending.
        client.process().send("move " + point(x, y));
        client.process().send("frame " + path);
        client.process().readLine(10);  // the move's answer
        boost::system::error_code ec;
        json::value shownAt = json::parse(client.process().readLine(10), ec);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        if (ec || !shownAt.is_object() || !shownAt.as_object().contains("world"))
            return fail("a frame answer was lost");
        // Any lost answer has returned by now, so after the loop the list holds exactly kMoves
        // times and is not empty.
        latencies.push_back(ms);
        // The tile drawn in that frame must be where the pointer put it.
        const auto& world = shownAt.as_object().at("world");
        if (std::abs(at(world, 0) - (x - dx)) > 0.5 || std::abs(at(world, 1) - (y - dy)) > 0.5)
            ++behind;
    }
    client.answer("release");
    client.quit();
    std::sort(latencies.begin(), latencies.end());
    const double median = latencies[latencies.size() / 2];
    // With 300 sorted times this is index 297, the third largest; the median above is index 150.
    const double p99 = latencies[static_cast<size_t>(latencies.size() * 0.99)];
    std::printf(
        "drag input-to-screen latency: median %.1f ms, p99 %.1f ms over %d moves, %d frames "
        "showed the tile elsewhere (goal: the next frame, < 34 ms at 30 fps)\n",
        median, p99, kMoves, behind);
}

}  // namespace

void printDragLatency() {
    // An exception from the server, the client or the JSON access costs just this figure; the
    // benchmark program goes on.
    try {
        measure();
    } catch (const std::exception& e) {
        std::printf("drag latency: %s; no figure\n", e.what());
    }
}

}  // namespace okey::bench
