/*
 * Turns the command line into options, answers help and version requests before an application
 * exists, and otherwise runs it. Refused options exit with 2, an exception with 1.
 */
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/game_session.h"
#include "app/options.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    okey::OptionsResult parsed = okey::parseOptions(args);
    if (!parsed.options) {
        std::cerr << "okey: " << parsed.error << "\n" << okey::optionsHelp();
        return 2;
    }
    if (parsed.options->help) {
        std::cout << okey::optionsHelp();
        return 0;
    }
    if (parsed.options->version) {
        std::cout << okey::versionText();
        return 0;
    }
    try {
        // Declared before the game, which is built on it, so the game is destroyed first on return
        // or exception.
        okey::Application app(*parsed.options);
        // Without the layout the placeholder screen shows, which runs without the game.
        std::optional<okey::GameSession> game;
        if (app.layout()) game.emplace(app);
        return app.run();
    } catch (const std::exception& e) {
        std::cerr << "okey: " << e.what() << "\n";
        return 1;
    }
}
