#include "server/game/solver.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <span>
#include <tuple>

#include "server/game/melds.h"

namespace okey::server {
namespace {

struct Real {
    Face face;
    TileId id;
};

// Backtracking over the real tiles in face order: the first unused tile either is put down as
// the finishing tile (when one is still to be chosen) or belongs to a meld with tiles of its
// number or of its colour and the okeys. The search only proposes groups; each one is laid down
// only when the rules of melds.h, which judge a person's declaration, take it as a set or a run.
// Whether the rest can be finished depends only on which tiles are used, how many okeys are
// left and whether the finishing tile is chosen, so failed states are remembered and never
// searched twice.
class MeldSearch {
  public:
    MeldSearch(const std::vector<TileId>& tiles, Face okeyFace, bool chooseFinishing)
        : m_okeyFace(okeyFace), m_chooseFinishing(chooseFinishing) {
        for (TileId id : tiles) {
            const TileRole role = roleOf(id, okeyFace);
            if (role.wild) {
                m_wilds.push_back(id);
            } else {
                m_reals.push_back({role.face, id});
            }
        }
        std::sort(m_reals.begin(), m_reals.end(), [](const Real& a, const Real& b) {
            return a.face != b.face ? a.face < b.face : a.id < b.id;
        });
        // Bots search on every move: the table of failed states is kept per thread and a new
        // search only takes a new mark instead of clearing it.
        auto& marks = failedMarks();
        if (marks.size() < (size_t{1} << (m_reals.size() + 3))) {
            marks.assign(size_t{1} << (m_reals.size() + 3), 0);
        }
        m_mark = ++searchCount();
        if (m_mark == 0) {
            std::fill(marks.begin(), marks.end(), 0);
            m_mark = ++searchCount();
        }
    }

    bool solve() {
        const size_t key = stateKey();
        if (failedMarks()[key] == m_mark) return false;
        if (solveHere()) return true;
        failedMarks()[key] = m_mark;
        return false;
    }

    std::vector<std::vector<TileId>> groups() const { return m_groups; }
    TileId finishing() const { return m_finishing; }

  private:
    using Rule = bool (*)(std::span<const TileRole>);

    // A run's own tile and where it stands while the places around it are filled.
    struct RunPlan {
        Colour colour;
        int ownPlace;
        TileId own;
    };

    static std::vector<uint32_t>& failedMarks() {
        thread_local std::vector<uint32_t> marks;
        return marks;
    }
    static uint32_t& searchCount() {
        thread_local uint32_t count = 0;
        return count;
    }

    size_t stateKey() const {
        const size_t n = m_reals.size();
        return m_used | (std::min<size_t>(m_wilds.size(), 3) << n) |
               (static_cast<size_t>(m_finishing != 0) << (n + 2));
    }

    bool used(size_t i) const { return (m_used >> i) & 1u; }
    void use(size_t i) { m_used |= uint32_t{1} << i; }
    void unuse(size_t i) { m_used &= ~(uint32_t{1} << i); }
    bool finishingToChoose() const { return m_chooseFinishing && m_finishing == 0; }

    bool solveHere() {
        // An okey put down as the finishing tile pays double, so it is tried first.
        if (finishingToChoose() && !m_wilds.empty()) {
            m_finishing = takeWild();
            if (solve()) return true;
            m_wilds.push_back(m_finishing);
            m_finishing = 0;
        }
        size_t first = 0;
        while (first < m_reals.size() && used(first)) ++first;
        if (first == m_reals.size()) return !finishingToChoose() && layLeftoverOkeys();
        use(first);
        if (trySets(first) || tryRuns(first)) return true;
        if (finishingToChoose()) {
            m_finishing = m_reals[first].id;
            if (solve()) return true;
            m_finishing = 0;
        }
        unuse(first);
        return false;
    }

    // Okeys left once every other tile lies in a meld would have to make one of their own.
    bool layLeftoverOkeys() {
        if (m_wilds.empty()) return true;
        if (!judged(m_wilds, isRun)) return false;
        m_groups.push_back(m_wilds);
        m_wilds.clear();
        return true;
    }

    bool judged(const std::vector<TileId>& group, Rule rule) {
        m_roles.clear();
        for (TileId id : group) m_roles.push_back(roleOf(id, m_okeyFace));
        return rule(m_roles);
    }

    bool descend(const std::vector<TileId>& group) {
        m_groups.push_back(group);
        if (solve()) return true;
        m_groups.pop_back();
        return false;
    }

    std::optional<size_t> unusedOfFace(Face face) const {
        for (size_t i = 0; i < m_reals.size(); ++i) {
            if (!used(i) && m_reals[i].face == face) return i;
        }
        return std::nullopt;
    }

    TileId takeWild() {
        TileId id = m_wilds.back();
        m_wilds.pop_back();
        return id;
    }

    // A set: the tile with any choice of the free tiles of its number and of the okeys.
    bool trySets(size_t first) {
        const int number = numberOf(m_reals[first].face);
        std::vector<size_t> others;
        for (int c = 0; c < 4; ++c) {
            if (auto i = unusedOfFace(faceOf(static_cast<Colour>(c), number))) others.push_back(*i);
        }
        for (unsigned mask = 1u << others.size(); mask-- > 0;) {
            std::vector<TileId> group{m_reals[first].id};
            for (size_t k = 0; k < others.size(); ++k) {
                if (mask & (1u << k)) group.push_back(m_reals[others[k]].id);
            }
            const size_t reals = group.size();
            for (size_t wilds = 0; wilds <= m_wilds.size(); ++wilds) {
                group.resize(reals);
                group.insert(group.end(), m_wilds.rbegin(), m_wilds.rbegin() + wilds);
                if (!judged(group, isSet)) continue;
                for (size_t k = 0; k < others.size(); ++k) {
                    if (mask & (1u << k)) use(others[k]);
                }
                m_wilds.resize(m_wilds.size() - wilds);
                if (descend(group)) return true;
                m_wilds.insert(m_wilds.end(), group.rbegin(), group.rbegin() + wilds);
                for (size_t k = 0; k < others.size(); ++k) {
                    if (mask & (1u << k)) unuse(others[k]);
                }
            }
        }
        return false;
    }

    // A run: the tile on each place its number may take, the run starting there or below it
    // for as long as the places in between can still be filled.
    bool tryRuns(size_t first) {
        const Face face = m_reals[first].face;
        for (int own = 1; own <= kRunPlaces; ++own) {
            if (numberOnPlace(own) != numberOf(face)) continue;
            const RunPlan plan{colourOf(face), own, m_reals[first].id};
            size_t okeysBelow = 0;
            for (int start = own; start >= 1; --start) {
                if (start < own && !unusedOfFace(faceOf(plan.colour, numberOnPlace(start)))) {
                    if (++okeysBelow > m_wilds.size()) break;
                }
                std::vector<TileId> group;
                if (growRun(group, plan, start)) return true;
            }
        }
        return false;
    }

    // Fills `place` and those above it, each with a free tile of its number or else an okey,
    // and lays the run down at every length the rules take.
    bool growRun(std::vector<TileId>& group, const RunPlan& plan, int place) {
        if (place > plan.ownPlace && judged(group, isRun) && descend(group)) return true;
        if (place > kRunPlaces) return false;
        if (place == plan.ownPlace) return placed(group, plan.own, plan, place);
        if (auto i = unusedOfFace(faceOf(plan.colour, numberOnPlace(place)))) {
            use(*i);
            if (placed(group, m_reals[*i].id, plan, place)) return true;
            unuse(*i);
        }
        if (!m_wilds.empty()) {
            const TileId okey = takeWild();
            if (placed(group, okey, plan, place)) return true;
            m_wilds.push_back(okey);
        }
        return false;
    }

    bool placed(std::vector<TileId>& group, TileId id, const RunPlan& plan, int place) {
        group.push_back(id);
        if (growRun(group, plan, place + 1)) return true;
        group.pop_back();
        return false;
    }

    Face m_okeyFace;
    std::vector<Real> m_reals;
    std::vector<TileId> m_wilds;
    bool m_chooseFinishing;
    uint32_t m_mark = 0;
    uint32_t m_used = 0;
    TileId m_finishing = 0;
    std::vector<std::vector<TileId>> m_groups;
    std::vector<TileRole> m_roles;  // the group being judged
};

struct Pairing {
    std::vector<std::vector<TileId>> pairs;
    size_t alone = 0;  // tiles left without a partner
};

// Pairs tiles off by the rules, each with the first free one it pairs with, the numbered tiles
// in face order and the okeys last, so that a tile meets its twin before any okey.
Pairing pairOff(const std::vector<TileId>& tiles, Face okeyFace) {
    struct Entry {
        TileRole role;
        TileId id;
        bool paired = false;
    };
    std::vector<Entry> entries;
    entries.reserve(tiles.size());
    for (TileId id : tiles) entries.push_back({roleOf(id, okeyFace), id});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tuple(a.role.wild, a.role.face, a.id) <
               std::tuple(b.role.wild, b.role.face, b.id);
    });
    Pairing result;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->paired) continue;
        it->paired = true;
        auto partner = std::find_if(it + 1, entries.end(), [&](const Entry& e) {
            return !e.paired && isPair(it->role, e.role);
        });
        if (partner == entries.end()) {
            ++result.alone;
            continue;
        }
        partner->paired = true;
        result.pairs.push_back({it->id, partner->id});
    }
    return result;
}

// A tile that shares no meld of three with another tile and one okey can join a meld only
// through two okeys; without them it can only be put down.
size_t loneTiles(const std::vector<TileRole>& roles) {
    const TileRole okey{true, 0};
    auto shareMeld = [&](const TileRole& a, const TileRole& b) {
        if (b.wild) return false;
        const int apart = runDistance(a, b);
        const std::array<TileRole, 3> set{a, b, okey};
        return apart == 1 || apart == 2 || (apart == 0 && isSet(set));
    };
    return static_cast<size_t>(std::count_if(roles.begin(), roles.end(), [&](const TileRole& a) {
        return !a.wild && std::none_of(roles.begin(), roles.end(),
                                       [&](const TileRole& b) { return shareMeld(a, b); });
    }));
}

}  // namespace

std::optional<Finish> findFinish(const std::vector<TileId>& rack, Face okeyFace) {
    if (rack.size() != 15) return std::nullopt;
    const std::vector<TileRole> roles = rolesOf(rack, okeyFace);
    // Pairs pay double: they are tried first, putting down an okey before any other tile. With
    // more than one tile of the whole rack left alone, no tile put down pairs off the rest.
    if (pairOff(rack, okeyFace).alone <= 1) {
        std::vector<size_t> order(rack.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_partition(order.begin(), order.end(), [&](size_t i) { return roles[i].wild; });
        for (size_t i : order) {
            std::vector<TileId> rest = rack;
            rest.erase(rest.begin() + static_cast<long>(i));
            auto pairing = pairOff(rest, okeyFace);
            if (pairing.alone == 0) {
                return Finish{Arrangement{std::move(pairing.pairs), FinishKind::pairs}, rack[i]};
            }
        }
    }
    const auto wilds =
        std::count_if(roles.begin(), roles.end(), [](const TileRole& r) { return r.wild; });
    if (wilds < 2 && loneTiles(roles) > 1) return std::nullopt;
    MeldSearch search(rack, okeyFace, true);
    if (!search.solve()) return std::nullopt;
    return Finish{Arrangement{search.groups(), FinishKind::melds}, search.finishing()};
}

}  // namespace okey::server
