/*
 * Finds a friend's entry in the lobby list by player id and gives access to an entry's parts by
 * child index.
 */
#include "social/friend_entry.h"

#include "core/status_script.h"
#include "platform/scene/scroll_view.h"

namespace okey::social {

Node* friendEntries(const FunctionsState& s) {
    // The scroll view's content is preferred, then the first child; without either the result is
    // null.
    const ScrollView* list = s.FriendScrollRect ? s.FriendScrollRect->get<ScrollView>() : nullptr;
    if (list && list->content()) return list->content();
    return s.FriendScrollRect && s.FriendScrollRect->childCount() > 0 ? s.FriendScrollRect->child(0)
                                                                      : nullptr;
}

Node* friendEntry(const FunctionsState& s, std::string_view playerid) {
    Node* entries = friendEntries(s);
    if (!entries) return nullptr;
    for (const auto& entry : entries->children()) {
        const StatusScript* record = entry->get<StatusScript>();
        if (record && record->playerid == playerid) return entry.get();
    }
    return nullptr;
}

Node& part(Node& entry, int i) {
    // Does no range check: `i` must be a child the entry has.
    return *entry.child(i);
}

}  // namespace okey::social
