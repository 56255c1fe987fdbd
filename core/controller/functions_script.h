#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/connection.h"
#include "core/controller/functions_state.h"
#include "core/controller/services.h"
#include "core/rules/table_options.h"
#include "core/status_script.h"

namespace okey {

class AdMobScript;
class DailyBonus;
class HelpScript;
class Slider;
class Social;

struct PictureSource;

// A part the controller owns whose whole type only its own folder sees: that folder makes it, and
// what frees it comes along.
template <class T>
using OwnedPart = std::unique_ptr<T, void (*)(T*)>;

template <class T, class... Args>
OwnedPart<T> makeOwnedPart(Args&&... args) {
    return {new T(std::forward<Args>(args)...), [](T* part) { delete part; }};
}

// The one controller of the client: holds the screens and the state, runs the start-up, the
// per-frame and once-a-second work, and owns `Commands`, through which every server message goes to
// the part that handles it.
// Operations live in files by subject; this header lists the controller's own, and the few by which
// the rest of the client reaches the social and staff parts.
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
    // The dispatch of the server's messages, each handler given by the part that owns it.
    const Commands& commands() const { return m_commands; }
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
    void ToastBox(std::string_view text);
    void ToastBox2(std::string_view text) override;
    void ShowDisconPanel() override;
    void hideDisconPanel() override;
    bool disconPanelShows() const override;
    // A press on a button: a short shrink-and-back of its scale.
    void pressPulse(const NodeHandle& button, float strength = -0.1f);
    // The disconnection panel's button: back to the login screen and connect again.
    void ResetGame();
    // The click of the interface: only when no other sound plays.
    void clickSound();
    // The common panel animation: rises and fades in, or fades out and hides.
    void openPanel(const NodeHandle& panel);
    void closePanel(const NodeHandle& panel);
    void togglePanel(const NodeHandle& panel);
    void ShowSettingPanel();
    void openStorePage();
    void openSocialPage();
    void socialInvitation();
    // Either sound toggle: on means sound off; the other toggle follows.
    void soundSwitched(bool off);
    // A ban that blocks the account: silence, and the panel with the server's reason.
    void showBannedPanel(std::string_view reason);

    // Account.
    bool isSupportFb() const;
    void DeviceLogin();
    void LoginWithFaceBook();
    void FacebookLogin(std::string_view accessToken);
    void InitCallback();
    void AuthCallback();
    void FBLogout();
    void disconnectSocial();
    void gameShown(bool shown);
    std::string deviceInfo() const;
    void showNameChange();
    void sendNewName();

    // Profile pictures: the player the view's StatusScript names, on that view.
    void getImage(const NodeHandle& view);

    // Lobby: rooms, the table list, joining and opening a table.
    void switchRoom(int room);
    // The room carousel turned to `room`: in 0.5 s, or quickly with its items hidden on the way.
    void turnCarousel(int room, bool fast = false);
    // The table list's spinner, which a join from the friend list turns as well.
    void turnListSpinner(double delay, int turns);
    // The room name on the carousel's item at `index` (a number as text); an index that is no
    // item throws.
    std::string carouselRoomName(const std::string& index) const;
    void checkRoomLock();
    void cleanPreList();
    void joinGame(const std::string& gameId, const std::string& ucret);
    void joinPlayer(int seat);
    void ShowCreatePanel();
    void SetCreateSliderValue();
    void CreateReq();
    void refreshStakeLabel(float value);
    void isDualGame();
    // The own chips and pid, as the profile view holds them since the login reply.
    std::int64_t ownChips() const;
    std::string ownPid() const;
    // A click on any view that carries a StatusScript: a player, a table row, a seat...
    void statusClick(Node& view, Node& target);

    // Table: tiles. A tile is made from `TileObj` on `parent` at a local position, named
    // `Tile(` + id + `)`, with its record and painted; ids outside 1..106 throw std::out_of_range.
    Node& makeTile(int tileId, Node& parent, Vec3 localPosition);
    // A half-size tile of a shown hand on the small rack, which the pointer passes through.
    Node& makeMiniTile(int tileId, Vec2 localPosition);
    void tilecolornum(Node& tile, int face);
    std::uint8_t tileCount() const;
    Vec2 PullNull2() const;
    void tileSnap();
    // Table: seats, players and spectators.
    void playerSit(const json::Value& msg);
    void playerDef();
    void showOwnPictureOnSeat(Node& seatView);
    // Where seat "f" of a message is drawn, in canvas units.
    Vec3 PlayerLoc(const json::Value& msg) const;
    // Table: turns, the hand and leaving. whosTurn reads "t"; a null message clears the turn.
    void whosTurn(const json::Value& msg);
    void yeniStaka();
    // A table notice in the chat log, after the time stamp.
    void tableNotice(std::string_view line);
    void leaveClick();
    void ShowleaveAskPanel();
    // The table's part of ResetGame.
    void resetTable();

    // Table: the server's tile events. putLoc: the discard spot a discard message lands on.
    Vec3 putLoc(const json::Value& msg) const;
    // The own take, or the own discard, that the server did not confirm goes back.
    void BackPut1(std::uint8_t tileId);
    void BackToStaka(std::uint8_t tileId);
    // Table: the end of a hand.
    void miniHand(const json::Value& group, float x, float y);
    // Table: the own moves with the tiles.
    void pullTile();
    void getTile(Node& tile);
    void throwTile(Node& tile);
    // Table: arrangement, the declared hand and the opened tiles.
    void arrangeRuns();
    void arrangePairs();
    void seriDiz();
    void ciftDiz();
    void goPairsOrShow();
    void ShowYerdekiTaslar();
    void ShowciftAskPanel();
    void CheckForhand(int tileId);
    void YerdekiTaslar();

    // What the rest of the client asks of the social and staff parts, each defined beside the
    // part that does it; their messages and their own controls they wire themselves.
    void ShowStatsPanel();
    void statsReq(const std::string& playerid);
    // The stats panel's header: name, chips and the picture of the clicked view.
    void fillStatsHeader(const Node& view, const Node* picture);
    void ShowChatPanel();
    // The tap on the table chat's input: the touch keyboard over it.
    void openChatKeyboard();
    void ShowDavetPanel();
    // The invitation button of a player row in the invitations panel.
    void inviteClicked(Node& button, const StatusScript& record);
    void clearFriendList();
    // A tap on a leaderboard entry: its player's statistics, asked for in the tab's own words.
    void leaderStatsReq(Node& view);
    // The login screen: the leaderboard drawer closes if it is open.
    void closeLeaders();
    // The seat's gift slot back to the picture of no gift.
    void showNoGift(Node& seatView);
    // The login and table screens: the staff panel goes at once.
    void closeHelpPanel();
    // The chats, friends, profiles, gifts and leaderboards, each reaching its own nodes.
    Social& social() { return *m_social; }

  private:
    // The server's messages of the account, the lobby and the table: each folder's messages file
    // gives them to `Commands` when the controller is made.
    void wireAccountMessages();
    void wireLobbyMessages();
    void wireTableMessages();
    void wireNoticeMessages();
    void onlineCount(const json::Value& msg);           // "io"
    void loginReply(const json::Value& msg);            // "name"
    void registerDevice(const json::Value& msg);        // com "regdev"
    void socialLoginRequested(const json::Value& msg);  // com "regfb"
    void socialLoginExpired(const json::Value& msg);    // com "clfb"
    void nameChangeSaved(const json::Value& msg);       // com "ncs"
    void showGuestLogin(const json::Value& msg);        // com "gla"
    void deviceHasAccount(const json::Value& msg);      // com "xipa"
    void roomPlayerCounts(const json::Value& msg);      // "ioo"
    void tableList(const json::Value& msg);             // "gamelist"
    void tableCreated(const json::Value& msg);          // com "cr"
    void joinAccepted(const json::Value& msg);          // com "jg"
    void stakeRefused(const json::Value& msg);          // com "hf"
    void handRunningRefused(const json::Value& msg);    // com "lk"
    void deal(const json::Value& msg);                  // "hand"
    void playersList(const json::Value& msg);           // "oyuncu"
    void spectatorsList(const json::Value& msg);        // "izleyici"
    void turn(const json::Value& msg);                  // "t"
    void handStart(const json::Value& msg);             // "gosterge"
    void leftTable(const json::Value& msg);             // com "lg"
    void tableClosed(const json::Value& msg);           // com "cl"
    void tableSnapshot(const json::Value& msg);         // "fgosterge"
    void reDeal(const json::Value& msg);                // "rehand"
    void indicatorBonus(const json::Value& msg);        // "doGosterge"
    void discard(const json::Value& msg);               // "tile"
    void rank(const json::Value& msg);                  // "rank"
    void draw(const json::Value& msg);                  // "pull"
    void take(const json::Value& msg);                  // "nget"
    void pairsWon(const json::Value& msg);              // "ciftw"
    void goesPairs(const json::Value& msg);             // "cg"
    void pot(const json::Value& msg);                   // "fcanak"
    void okeyDiscarded(const json::Value& msg);         // com "wb"
    void passNotice(const json::Value& msg);            // com "pass"
    void alreadyGoingPairs(const json::Value& msg);     // com "cgx"
    void automaticDiscard(const json::Value& msg);      // com "-1"
    void showHand(const json::Value& msg);              // "mini"
    void ownWin(const json::Value& msg);                // com "w"
    void newBalances(const json::Value& msg);           // "score"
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
    // Account.
    void sendVersion();
    std::string loginDeviceId();
    void spinWhileLoggingIn(std::function<void()> thenShow);
    void enterLobby(const std::string& pid);
    std::shared_ptr<const PictureSource> pictureSource();
    // Lobby.
    void setUpLobby();
    // The tile template gets its drag behaviour, and the scene the link it finds us by.
    void setUpTiles();
    // The social parts, the staff panel and the advert, each made by its own folder.
    void setUpSocial();
    void setUpHelp();
    void setUpAdverts();
    void setUpBonus();
    void tableRowTapped(Node& row);
    void stopListSpinner();
    void showTableOptions(const std::string& status, const rules::FriendGame& options);
    Slider* createSlider() const;
    // The three toggles of the creation panel.
    rules::FriendGame createOptions() const;
    StatusScript* ownRecord() const;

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
    std::shared_ptr<const PictureSource> m_pictures;
    // Before the connection, which dispatches into it, and before the parts whose handlers it
    // holds.
    Commands m_commands;
    Connection m_connection;
    // The chats, friends, invitations and profiles; made once the layout is bound.
    OwnedPart<Social> m_social{nullptr, nullptr};
    // The staff panel, the watch-and-earn advert and the daily bonus; made with the social parts.
    OwnedPart<HelpScript> m_help{nullptr, nullptr};
    OwnedPart<AdMobScript> m_adMob{nullptr, nullptr};
    OwnedPart<DailyBonus> m_bonus{nullptr, nullptr};
    bool m_started = false;
    // Last member: expires first, before anything a late callback could touch.
    std::shared_ptr<void> m_lifetime = std::make_shared<int>(0);
};

}  // namespace okey
