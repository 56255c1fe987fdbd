// The page's program: the application and the game are made once and live as long as the page;
// main returns at once and the browser's event loop runs the frames.
#include <cstdlib>
#include <exception>
#include <iostream>

#include "app/application.h"
#include "app/options.h"
#include "app/web/browser_game_session.h"

int main() {
    // The packed assets' folder in the page's memory file system.
    setenv("OKEY_ASSETS", "/assets", 1);
    try {
        okey::AppOptions options;
        options.automation = true;  // window.okeyAutomation
        auto* app = new okey::Application(options);
        if (app->layout()) new okey::BrowserGameSession(*app);
        app->runInBrowser();
    } catch (const std::exception& e) {
        std::cerr << "okey: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
