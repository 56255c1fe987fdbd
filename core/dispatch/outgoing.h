#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Every message the client sends to the game server, each built here and nowhere else. The server
// matches some of these texts literally, so the spacing inside them is part of the protocol.
// Texts are escaped as JSON string values; ids, seats and amounts are written as plain decimal
// numbers, and taking them as integers keeps a stray text from changing the message's shape.
namespace okey::wire {

// Connection and controller
std::string hata(std::string_view failure);  // {"hata":"..."}: a failure reported to the server
std::string ping();                          // ["ping"]
std::string start();                         // {"start": "-" }
std::string test();                          // {"test": "a" }
std::string developer();                     // {"developer":"1"}
std::string apv(std::string_view appVersion);

// Account
std::string deviceLogin(std::string_view deviceId, std::string_view deviceText);
std::string socialLogin(std::string_view accessToken, std::string_view deviceId,
                        std::string_view deviceText, int plat);
std::string nameChange(std::string_view newName);

// Lobby
std::string req();  // ["req"]
std::string room(int room);
std::string joinTable(std::int64_t tableId);
std::string takeSeat(int seat);
std::string createTable(std::int64_t ucret, bool gostergeli, bool seri, bool dual);

// Table
std::string leaveTable();  // ["lg"]
std::string turnTimeout(int seat);
std::string discard(int tileId);
std::string takeDiscard();   // the neighbour's discard
std::string drawFromPile();  // the middle pile
// groups: the rack as laid out, one group of tile ids per run of neighbouring tiles;
// tileId: the tile dropped on the indicator or the pile to finish.
std::string declareHand(const std::vector<std::vector<int>>& groups, int tileId);
std::string goPairs();  // ["cg"]

// Chat and friends
std::string chat(std::string_view line);
std::string congratulate();  // {"chat": "Tebrikler" }
std::string friendChat(std::string_view line, std::int64_t friendId);
std::string friendRequest();  // ["freq"], for the player whose stats were last asked for
std::string friendRemoval();  // ["frex"], likewise
std::string dlist();          // ["dlist"], the invitation candidates
std::string invite(std::int64_t playerId);
std::string acceptFriend(std::string_view playerId);
std::string joinFriendTable(std::int64_t tableId, std::string_view playerId);

// Profiles, gifts, leaderboards
std::string stats(std::int64_t playerId);  // {"ps":...}
std::string goz(std::int64_t tableId);     // who sits at a table of the list
std::string mute();                        // ["sus"]
std::string report(std::string_view text);
std::string gift(int giftId, int seat);
std::string leaders();                            // ["leaders"]
std::string weekly();                             // ["weekly"]
std::string tecrube();                            // ["tecrube"]
std::string leadersStats(std::int64_t playerId);  // {"pl":...}
std::string weeklyStats(std::int64_t playerId);   // {"pw":...}
std::string tecrubeStats(std::int64_t playerId);  // {"pt":...}

// Staff panel
std::string admin(int request);
std::string adminTotals();  // {"admin": "b" }
std::string adminAction(int action, std::int64_t playerId);
std::string adminAction(int action, std::int64_t playerId, int days);

// Bonus and rewarded advert
std::string bonus();         // ["bonus"]
std::string advertLoaded();  // ["ral"]
std::string reward();        // ["reward"]

}  // namespace okey::wire
