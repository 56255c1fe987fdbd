#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/connection.h"
#include "core/controller/functions_state.h"
#include "core/controller/services.h"

namespace okey {

// The one controller of the client: holds the screens and the state, runs the start-up, the
// per-frame and once-a-second work, and receives every server message through `Commands`.
// Operations live in files by subject; this header lists them all.
//
// The program drives it:
//     FunctionsScript game(std::move(services));  // layout loaded, before the first frame
//     game.start();                               // at the first frame
//     each frame:       game.frame(backKeyWentDown);
//     each fixed step:  game.fixedStep();         // once a second
//     at exit:          game.quit();
class FunctionsScript final : public ConnectionHost {
  public:
    // Binds the layout (throws LayoutBindingError naming a missing path), sets the fixed step to
    // one second and starts the social login SDK.
    explicit FunctionsScript(Services services);
    ~FunctionsScript() override;
    FunctionsScript(const FunctionsScript&) = delete;
    FunctionsScript& operator=(const FunctionsScript&) = delete;

    void start();
    // Drains the server's frames, then handles the back key (Android only).
    void frame(bool backKeyWentDown = false);
    void fixedStep();
    void quit();
    // The application went to the background or came back: only noted in the log.
    void pause(bool paused);

    FunctionsState& state() { return m_state; }
    const FunctionsState& state() const { return m_state; }
    Connection& connection() { return m_connection; }
    // Bound nodes the layout does not hold yet, as "field (path)".
    const std::vector<std::string>& notInLayoutYet() const { return m_notInLayoutYet; }

    // Start-up.
    void InitVirel();
    // Screens: login, lobby, table.
    void firstScene();
    void secondScene();
    void thirdScene();
    // Developer hooks.
    void TestVoid();
    void TestVoid2();

    // Notices and system panels.
    void ToastBox(std::string_view text) override;
    void ToastBox2(std::string_view text) override;
    void ShowDisconPanel() override;
    void hideDisconPanel() override;
    bool disconPanelShows() const override;
    // A press on a button: a short shrink-and-back of its scale.
    void pressPulse(const NodeHandle& button, float strength = -0.1f);
    // The disconnection panel's button: back to the login screen and connect again.
    void ResetGame();

    // Account.
    bool isSupportFb() const;
    void DeviceLogin();
    void LoginWithFaceBook();
    void FacebookLogin(std::string_view accessToken);
    void InitCallback();
    void gameShown(bool shown);

    // Operations of features still being built; wired already, they do nothing yet.
    void sendNewName();
    void ShowStatsPanel();
    void friendAddClick();
    void muteViewed();
    void foldReport();
    void sendReport();
    void ShowCreatePanel();
    void CreateReq();
    void refreshStakeLabel(float value);
    void closeFriendChat();
    void sendFriendChat(const std::string& line);
    void pullTile();
    void ShowDavetPanel();
    void leaveClick();
    void ShowleaveAskPanel();
    void arrangeRuns();
    void arrangePairs();
    void goPairsOrShow();
    void ShowYerdekiTaslar();
    void ShowciftAskPanel();
    void ShowChatPanel();
    void sendTableChat(const std::string& line);
    void sendCannedMessage(const Node& button);
    void congratulateAndClose();
    void ShowSettingPanel();
    void disconnectSocial();
    void openStorePage();
    void openSocialPage();
    void socialInvitation();
    void soundSwitched(bool off);
    void resetTable();
    void clearFriendList();
    void closeLeaders();
    void closeHelpPanel();

  private:
    // Start-up.
    void wireStartUpControls();
    void wireTableControls();
    void turnLoginSpinner();
    void applyScreenShape();
    void showPlatformButtons();
    // Once a second, in this order.
    void automaticLogin();
    void tableListRefresh();
    void startRequest();
    void keepAlive();
    void backKey();
    void log(std::string_view line) const;

    // Wraps a callback that the scene, the tweener or the SDK keeps, so that it does nothing once
    // the controller is gone instead of reaching a destroyed object.
    template <class F>
    auto whileAlive(F fn) {
        return [alive = std::weak_ptr<void>(m_lifetime), fn = std::move(fn)](auto&&... args) {
            if (alive.lock()) fn(std::forward<decltype(args)>(args)...);
        };
    }

    Services m_services;
    FunctionsState m_state;
    std::vector<std::string> m_notInLayoutYet;
    Connection m_connection;
    bool m_started = false;
    // Last member: expires first, before anything a late callback could touch.
    std::shared_ptr<void> m_lifetime = std::make_shared<int>(0);
};

}  // namespace okey
