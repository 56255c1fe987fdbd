#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/rules/tile_colours.h"
#include "platform/json/json.h"
#include "platform/scene/math.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_handle.h"

namespace okey {

// Everything the controller holds, under the game's own names so that a field is found by the
// same word in the layout, in the code and in a bug report. Scene fields are weak handles into the
// layout: a node the layout does not hold yet stays empty, and what needs it does nothing.
struct FunctionsState {
    // Screens and login.
    NodeHandle LOGINSCREEN;
    NodeHandle LOBBYSCREEN;
    NodeHandle VIREL;
    NodeHandle LoginLoading;
    NodeHandle FBLoginButton;
    NodeHandle GuestLoginButton;
    std::uint8_t isMobile = 0;  // 1 Android or editor, 2 iPhone, 0 elsewhere: "plat" at login
    bool isandroid = false;     // the back key works only there
    bool trysigning = false;    // the automatic login has been tried
    bool multiReg = false;

    // Profile, statistics and report.
    NodeHandle ProfileObject;  // the own profile: its StatusScript holds name, pid, chips, uid
    NodeHandle StatsPanel;
    NodeHandle StatsLoading;  // the spinner while a player's figures are on their way
    NodeHandle StatsProfile;  // picture 0, name 1, chips 2 of the player shown
    NodeHandle StatsContent;  // fourth child of StatsPanel
    NodeHandle StatsFill;     // third child of StatsContent: the eight texts
    NodeHandle ReportPanel;
    NodeHandle FriendAddButton;
    NodeHandle QuietButton;
    NodeHandle ReportButton;
    NodeHandle NameCContent;  // input field child 0, confirm button child 1
    NodeHandle NameChangeButton;
    NodeHandle ChipButton;  // its label shows the own chips
    NodeHandle onlineTx;    // players online

    // Lobby.
    std::array<NodeHandle, 6> preroomObjArr;  // room k at k − 1: count label 0, lock icon 1
    NodeHandle SwipeScript;                   // the room carousel
    int reqList = 0;                          // wall-clock second of the next table-list refresh
    NodeHandle ContentPreList;                // the rows of the table list
    NodeHandle PreList;                       // a row as the layout makes it
    // The rows the list content was made with, reused by every list; rows made beyond them are
    // removed again by the next list.
    std::vector<NodeHandle> preListRows;
    // A copy of that row kept out of the scene: rows past the reusable ones are made from it, so
    // they start as the layout made them, whatever the shown rows went through.
    std::shared_ptr<Node> preListShelf;
    NodeHandle GamelistLoading;  // the list spinner
    TweenHandle DOLoading2;      // its turn
    TweenHandle DOLoading3;      // the join waiting to go out
    int currentRoomid = 0;
    float step = 10;  // stake step of the creation slider
    bool gostergeli = false;
    bool seri = false;
    bool dual = false;
    NodeHandle CreatePanel;
    NodeHandle CreatePanelContent;
    NodeHandle CreateGameButton;
    NodeHandle CreateSlider;    // holds the stake slider
    NodeHandle CreateFormatTx;  // the stake label beside it
    NodeHandle BonusButton;
    std::array<NodeHandle, 2> sp_stArr;  // the lobby's decorative animations

    // Table.
    std::array<NodeHandle, 4> playersObjArr;  // element i shows server seat i + 1
    bool playing = false;
    std::uint8_t seat = 0;  // own seat 1..4; 0 while only watching
    Vec2 altP, sagP, ustP, solP;
    std::uint8_t reqStart = 0;  // seconds waited for the hand to start; wraps like a byte
    std::string lastPlayerid;
    NodeHandle StatusObj;
    NodeHandle CanakObj;  // stake label 1, pot label 2
    NodeHandle GostergeObj;
    NodeHandle Sgiconc;            // fast-game icon 0, indicator icon 1
    NodeHandle SpectorRect;        // the spectator rows
    std::string roomscriptscore;   // stake of the current table, as the server wrote it
    std::string roomscriptgameid;  // id of the current table
    std::uint8_t playerLen = 0;
    int friendclickrid = -1;
    NodeHandle PullObj;
    NodeHandle leaveAskPanel;
    NodeHandle LeaveButton;
    NodeHandle dizObj;  // buttons 0..2, sound toggle 3
    NodeHandle ciftAskPanel;
    NodeHandle YerTPanel;
    NodeHandle istakaMiniObj;
    NodeHandle Put1, Put2, Put3, Put4;  // the discard spots
    std::vector<NodeHandle> tilesObjArr;
    std::vector<NodeHandle> endTilesArr;
    NodeHandle istakaObj;     // the own rack: tiles are its children, placed on its slot grid
    NodeHandle TileObj;       // the tile every tile on the table is made from
    NodeHandle PullTweenObj;  // tiles that only fly across the table
    NodeHandle CiftGitContent;
    // The runs arrangement's colour lists, kept between presses as the rack was last sorted.
    std::vector<NodeHandle> col_red, col_bla, col_blu, col_yel;
    NodeHandle woncircleobj;     // the won-hand ring, showing during its 3 s after the own win
    std::int32_t woncount = 0;   // hands won in a row; lives as long as the program
    rules::TileColours colours;  // `red`, `blue`, `yellow`, `black` of the tiles' numbers
    int okey = 0;                // face id of this hand's wild tile
    bool ial = false;            // may draw or take now
    bool iat = false;            // may discard now
    std::uint8_t lastgetTile = 0;
    std::uint8_t lastThrowTile = 0;
    std::uint8_t tmpgetTile = 0;
    std::uint8_t turn = 0;      // seat whose turn it is
    std::uint8_t turnTime = 0;  // seconds of the running countdown; 0 when none runs
    TweenHandle DOTurnFill;
    bool seatanim = false;  // the sit-down sequence ran for this seating
    // The latest spectators message: the next one is compared with it to tell who came or went.
    std::shared_ptr<const json::Document> JSONSpec;

    // Friends, invitations and chat.
    NodeHandle FriendScrollRect;  // the friend list: entries in its content, the count at child 2
    NodeHandle preFriendObj;      // a friend entry as the layout makes it
    NodeHandle BoxContent;        // the column of notification boxes, BoxGoz among them
    NodeHandle BoxGoz;            // who sits at a table of the list
    NodeHandle BoxReqest;         // a notification box as the layout makes it
    NodeHandle DavetPanel;
    NodeHandle DavetContent;                   // the rows of the invitation panel
    std::vector<std::string> davet_edilenler;  // playerids invited since the last reset
    NodeHandle FChatScrollRect;
    NodeHandle FriendChatLorem;  // the open conversation
    NodeHandle InputFieldFChat;
    NodeHandle HazirMesajlar;
    NodeHandle ChatPanel;
    NodeHandle ButtonChatPanel;
    NodeHandle chatInputField;
    NodeHandle GChatScrollRect;
    NodeHandle GameChatLorem;  // the table's log: chat lines and table notices

    // Notices, settings and system.
    NodeHandle ToastObj;
    NodeHandle ToastObj2;
    TweenHandle DOTtoast;
    TweenHandle DOTtoast2;
    NodeHandle TestButton;
    NodeHandle TestButton2;
    int ping = 0;  // seconds counted for the keep-alive
    NodeHandle ButtonSetting;
    std::array<NodeHandle, 5> ButtonSet;
    NodeHandle SettingPanel;
    NodeHandle SesToggle;
    NodeHandle BannedPanel;
    NodeHandle DisconPanel;
    TweenHandle disconSpin;  // the turning animation of the disconnection panel

    // The running press pulse of each button, rewound when the button is pressed again.
    std::unordered_map<const Node*, TweenHandle> pressPulses;
    bool virelReady = false;  // InitVirel has run
};

}  // namespace okey
