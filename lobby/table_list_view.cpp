#include <algorithm>
#include <optional>
#include <vector>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/rules/rooms.h"
#include "lobby/rules/table_list.h"
#include "lobby/swipe_script.h"
#include "platform/format/integer_parse.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/graphic.h"
#include "platform/scene/vertical_layout.h"

namespace okey {

using namespace scene_access;

namespace {

// A row's children: the name, players and stake labels, the eye, then the fast-game, indicator
// and lock icons. Labels and icons dim together; the eye stays bright.
constexpr int kLabels[] = {0, 1, 2};
constexpr int kFastIcon = 4;
constexpr int kIndicatorIcon = 5;
constexpr int kLockIcon = 6;
constexpr int kDimmed[] = {0, 1, 2, 4, 5, 6};

lobby::TableListEntry entryOf(const json::Value& e) {
    return {.gameId = e.text("gameId"),
            .name = e.text("name"),
            .kisi = e.text("kisi"),
            .ucret = e.text("ucret"),
            .canak = e.text("canak"),
            .seri = e.text("seri"),
            .gostergeli = e.text("gostergeli"),
            .lock = e.text("lock"),
            .dual = e.text("dual")};
}

// What the list needs of one entry, read and checked in full before the scene changes.
lobby::TableListRow checkedRow(const json::Value& e) {
    if (!e.isObject()) throw json::JsonError("gamelist: an entry is not an object");
    lobby::TableListRow row = lobby::tableListRow(entryOf(e));
    // The id goes out as a number when the row is tapped; an empty one is a row with no table.
    if (!row.uniq.empty()) fmt::parseInt64(row.uniq);
    return row;
}

void setShownChild(Node& row, int i, bool shown) {
    if (i < row.childCount()) row.child(i)->setActive(shown);
}

void setAlphaOfParts(Node& row, float alpha) {
    for (int i : kDimmed) {
        if (i >= row.childCount()) continue;
        if (auto* graphic = row.child(i)->get<Graphic>()) graphic->setAlpha(alpha);
    }
}

// Rows are moved one by one; the column is laid out once at the end rather than after each.
class LayoutPause {
  public:
    explicit LayoutPause(Node* content)
        : m_layout(content ? content->get<VerticalLayout>() : nullptr),
          m_wasOn(m_layout && m_layout->enabled()) {
        if (m_wasOn) m_layout->setEnabled(false);
    }
    ~LayoutPause() {
        if (!m_wasOn) return;
        m_layout->setEnabled(true);
        m_layout->layout();
    }
    LayoutPause(const LayoutPause&) = delete;
    LayoutPause& operator=(const LayoutPause&) = delete;

  private:
    VerticalLayout* m_layout;
    bool m_wasOn;
};

void fill(Node& row, const lobby::TableListRow& r, std::size_t index) {
    StatusScript& record = statusScriptOf(row);
    record.nomre = r.nomre;
    record.uniq = r.uniq;
    record.chip = r.chip;
    const std::string* texts[] = {&r.nameText, &r.playersText, &r.stakeText};
    for (int i : kLabels)
        if (i < row.childCount()) setText(row.child(i)->handle(), *texts[i]);
    setShownChild(row, kFastIcon, r.fastIconShown);
    setShownChild(row, kIndicatorIcon, r.indicatorIconShown);
    // The lock icon tells a table in play apart at a glance, and its tap explains the dimming.
    setShownChild(row, kLockIcon, r.locked);
    if (const std::optional<float> alpha = lobby::rowOpacity(r, index))
        setAlphaOfParts(row, *alpha);
    if (const std::optional<bool> on = lobby::rowInteractable(r, index)) {
        if (auto* group = row.get<CanvasGroup>()) group->setInteractable(*on);
    }
    row.setActive(true);
}

}  // namespace

void FunctionsScript::cleanPreList() {
    FunctionsState& s = m_state;
    Node* content = s.ContentPreList.get();
    const LayoutPause pause(content);
    for (const NodeHandle& row : s.preListRows) setShown(row, false);
    // Everything else in the content was made for a longer list.
    for (int i = content->childCount() - 1; i >= 0; --i) {
        Node* child = content->child(i);
        bool reusable = false;
        for (const NodeHandle& row : s.preListRows) reusable = reusable || row.get() == child;
        if (!reusable) m_services.scene.destroy(*child);
    }
}

void FunctionsScript::tableList(const json::Value& msg) {
    FunctionsState& s = m_state;
    const json::Value list = msg["gamelist"];
    if (!list.isArray()) throw json::JsonError("gamelist is not an array");
    std::vector<lobby::TableListRow> rows;
    rows.reserve(list.count());
    for (std::size_t i = 0; i < list.count(); ++i) rows.push_back(checkedRow(list.at(i)));
    const std::string stored = m_services.settings.get(rules::roomSettingKey(ownPid()));
    // No room is stored until one was entered; then the carousel has nothing to return to.
    const int storedRoom = stored.empty() ? 0 : fmt::parseInt16(stored);

    s.reqList = lobby::nextListRequestSecond(m_services.wallClock.secondOfMinute());
    cleanPreList();
    stopListSpinner();
    // A refused room left the carousel on it; bring it back to the room whose list this is.
    if (!stored.empty() && storedRoom != s.currentRoomid) turnCarousel(storedRoom);

    Node* content = s.ContentPreList.get();
    const LayoutPause pause(content);
    // The list shows the last table first: the rows end up in the reverse order of their
    // entries, and the reusable rows left over follow, hidden. Rather than moving each row to
    // the top in turn (a long list would shift the whole column once per row), the new rows are
    // made from the last entry down and the few reusable rows are then put after them.
    const std::size_t reused = std::min(rows.size(), s.preListRows.size());
    for (std::size_t i = 0; i < reused; ++i)
        if (Node* row = s.preListRows[i].get()) fill(*row, rows[i], i);
    if (rows.size() > reused && s.preListShelf && s.preListShelf->childCount() > 0) {
        const Node& tmpl = *s.preListShelf->child(0);
        for (std::size_t i = rows.size(); i-- > reused;) {
            Node& row = m_services.scene.instantiate(tmpl, *content);
            row.setName(lobby::preListRowName(i));
            fill(row, rows[i], i);
        }
    }
    for (std::size_t i = reused; i-- > 0;)
        if (Node* row = s.preListRows[i].get()) row->setAsLastSibling();
    std::vector<Node*> leftOver;
    for (const auto& child : content->children()) {
        for (std::size_t i = reused; i < s.preListRows.size(); ++i)
            if (s.preListRows[i].get() == child.get()) leftOver.push_back(child.get());
    }
    for (Node* row : leftOver) row->setAsLastSibling();
}

}  // namespace okey
