#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

// The social rules' numbers, in one place.
namespace okey::server::social_limits {

constexpr size_t kMaxFriends = 500;
constexpr size_t kMaxMutes = 500;
constexpr auto kRequestGap = std::chrono::seconds(10);  // one friend request per player
// A request shown to the asked player is not shown again, whatever he did with it, for a day.
constexpr int64_t kRequestShownAgainAfter = 24 * 3600;  // seconds
constexpr size_t kRequestsAtLogin = 100;                // waiting requests shown at a login
// Chat lines, table and friend chat together: five in any five seconds.
constexpr size_t kLinesPerBurst = 5;
constexpr auto kBurst = std::chrono::seconds(5);
// Friend chat kept for an offline friend: the newest lines of each pair, and what one login
// delivers at most.
constexpr size_t kKeptLinesPerPair = 50;
constexpr size_t kKeptLinesAtLogin = 2000;
constexpr auto kInvitationGap = std::chrono::minutes(1);  // per invited player
constexpr size_t kInvitationsPerMinute = 10;              // per inviter
constexpr size_t kCandidateRows = 51;                     // the invitation panel's rows
constexpr size_t kComplaintsPerHour = 3;                  // per reporter
constexpr size_t kReportLength = 500;                     // code points

}  // namespace okey::server::social_limits
