#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/store/database.h"

namespace okey::server {

// Friend chat lines kept for a friend who was offline, and who muted whom ("sus"). Shares the
// store's connection and lock; times are the caller's clock, in Unix seconds.
class ChatStore {
  public:
    explicit ChatStore(Database& store);

    struct KeptLine {
        int64_t from = 0;
        std::string text;
        int64_t at = 0;
    };
    // Keeps the line; of the lines from `from` to `to`, only the newest `keepPerPair` stay.
    // Through the store's writer: `written` tells once it is in the file.
    void keepLine(int64_t from, int64_t to, const std::string& text, int64_t at, size_t keepPerPair,
                  Database::Written written);
    // The lines kept for `to`, oldest first, taken out of the store.
    std::vector<KeptLine> takeLines(int64_t to, size_t limit);
    // Lines kept either way between the two (a friendship ended).
    void dropLines(int64_t a, int64_t b);

    enum class Muting { muted, unmuted, full };
    // Mutes, or unmutes one muted already; a viewer mutes at most `maxMutes` players. Through
    // the store's writer: `done` hears which once it is in the file, nothing when it failed.
    void toggleMute(int64_t viewer, int64_t muted, int64_t at, size_t maxMutes,
                    std::function<void(std::optional<Muting>)> done);
    bool mutes(int64_t viewer, int64_t muted);
    // Everyone `viewer` mutes; at most `limit`.
    std::vector<int64_t> mutedBy(int64_t viewer, size_t limit);

  private:
    Database& m_store;
};

}  // namespace okey::server
