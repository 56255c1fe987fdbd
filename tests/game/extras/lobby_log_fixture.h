/*
 * Brings the controller up to the lobby with a fixed clock and a recorded log, and offers lookups
 * by layout path. A test calls lobby() first, since the nodes and the socket are used after it.
 */
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/controller/node_bindings.h"
#include "tests/game/social/social_fixture.h"

namespace okey::test {

// The controller on the real layout in the lobby, with what it logs kept.
class LobbyLogTest : public SocialTest {
  protected:
    void lobby() {
        wall.set({.year = 2026, .month = 12, .day = 22, .hour = 21, .minute = 5, .second = 30});
        credentials.set("graph_app_token", "token");  // pictures of social accounts are asked for
        buildRecording({.log = [this](std::string_view line) {
            logged.emplace_back(line);
        }}).start();
        run(1.5);
        goOnline();
        game->secondScene();
        run(0.3);
        // Drops what the start itself sent and played, so tests count only their own traffic.
        ws->clearSent();
        audio.clearPlays();
    }

    // Throws on an unknown path, so a renamed node fails with its path instead of a null
    // dereference.
    Node& at(std::string_view path) {
        Node* n = resolveLayoutPath(scene.root(), path);
        if (!n) throw std::logic_error("no node at " + std::string(path));
        return *n;
    }
    std::string text(std::string_view path) { return labelOf(at(path)); }

    bool wasLogged(std::string_view line) const {
        for (const std::string& l : logged)
            if (l == line) return true;
        return false;
    }

    std::vector<std::string> logged;
};

}  // namespace okey::test
