#include "server/game/solver.h"

#include <algorithm>
#include <map>

#include "server/game/melds.h"

namespace okey::server {
namespace {

struct Real {
    Face face;
    TileId id;
};

// Backtracking over the tiles in face order: the first unused tile must belong to some meld,
// either a set of its number or a run in which it is the lowest real tile (or the closing 1 of
// 12-13-1). Wilds fill gaps, come before the tile or extend the run.
class MeldSearch {
  public:
    MeldSearch(std::vector<Real> reals, std::vector<TileId> wilds, Face okeyFace)
        : m_okeyFace(okeyFace),
          m_reals(std::move(reals)),
          m_used(m_reals.size(), false),
          m_wilds(std::move(wilds)) {}

    bool solve() {
        size_t first = 0;
        while (first < m_reals.size() && m_used[first]) ++first;
        if (first == m_reals.size()) return placeLeftoverWilds();
        m_used[first] = true;
        if (trySets(first) || tryRuns(first)) return true;
        m_used[first] = false;
        return false;
    }

    std::vector<std::vector<TileId>> groups() const { return m_groups; }

  private:
    std::optional<size_t> unusedOfFace(Face face) const {
        for (size_t i = 0; i < m_reals.size(); ++i) {
            if (!m_used[i] && m_reals[i].face == face) return i;
        }
        return std::nullopt;
    }

    TileId takeWild() {
        TileId id = m_wilds.back();
        m_wilds.pop_back();
        return id;
    }

    bool placeLeftoverWilds() {
        if (m_wilds.empty()) return true;
        // One or two wilds left over join a group that stays a meld with them.
        for (auto& group : m_groups) {
            std::vector<TileId> widened = group;
            widened.insert(widened.end(), m_wilds.begin(), m_wilds.end());
            auto roles = rolesOf(widened, m_okeyFace);
            if (isRun(roles) || isSet(roles)) {
                group = widened;
                m_wilds.clear();
                return true;
            }
            widened = m_wilds;
            widened.insert(widened.end(), group.begin(), group.end());
            roles = rolesOf(widened, m_okeyFace);
            if (isRun(roles)) {
                group = widened;
                m_wilds.clear();
                return true;
            }
        }
        if (m_wilds.size() < 3) return false;
        m_groups.push_back(m_wilds);
        m_wilds.clear();
        return true;
    }

    bool trySets(size_t first) {
        const Face face = m_reals[first].face;
        std::vector<size_t> others;
        for (int c = 0; c < 4; ++c) {
            if (c == static_cast<int>(colourOf(face))) continue;
            if (auto i = unusedOfFace(faceOf(static_cast<Colour>(c), numberOf(face)))) {
                others.push_back(*i);
            }
        }
        const unsigned subsets = 1u << others.size();
        for (unsigned mask = subsets; mask-- > 0;) {
            std::vector<size_t> chosen;
            for (size_t k = 0; k < others.size(); ++k) {
                if (mask & (1u << k)) chosen.push_back(others[k]);
            }
            for (size_t wilds = 0; wilds <= m_wilds.size(); ++wilds) {
                const size_t size = 1 + chosen.size() + wilds;
                if (size < 3) continue;
                if (size > 4) break;
                std::vector<TileId> group{m_reals[first].id};
                for (size_t i : chosen) {
                    m_used[i] = true;
                    group.push_back(m_reals[i].id);
                }
                for (size_t w = 0; w < wilds; ++w) group.push_back(takeWild());
                m_groups.push_back(group);
                if (solve()) return true;
                m_groups.pop_back();
                for (size_t w = 0; w < wilds; ++w) m_wilds.push_back(group[group.size() - 1 - w]);
                for (size_t i : chosen) m_used[i] = false;
            }
        }
        return false;
    }

    bool tryRuns(size_t first) {
        const Face face = m_reals[first].face;
        const Colour colour = colourOf(face);
        const int number = numberOf(face);
        for (int before = 0; before <= 2 && before <= static_cast<int>(m_wilds.size()); ++before) {
            if (number - before >= 1 && extendRun(first, colour, number, before)) return true;
        }
        if (number == 1) {
            // The 1 closing 12-13-1: the run is laid from its lowest position up to the 1.
            for (int start = 12; start >= 1; --start) {
                if (closeRunWithOne(first, colour, start)) return true;
            }
        }
        return false;
    }

    // Builds [wilds][number][number+1 ...] and tries every length of three or more.
    bool extendRun(size_t first, Colour colour, int number, int before) {
        std::vector<TileId> group;
        for (int w = 0; w < before; ++w) group.push_back(takeWild());
        group.push_back(m_reals[first].id);
        bool found = growRun(group, colour, number + 1);
        if (found) return true;
        for (int w = 0; w < before; ++w)
            m_wilds.push_back(group[static_cast<size_t>(before - 1 - w)]);
        return false;
    }

    bool growRun(std::vector<TileId>& group, Colour colour, int next) {
        if (group.size() >= 3) {
            m_groups.push_back(group);
            if (solve()) return true;
            m_groups.pop_back();
        }
        if (next > 14) return false;
        const int printed = next == 14 ? 1 : next;
        if (auto i = unusedOfFace(faceOf(colour, printed))) {
            m_used[*i] = true;
            group.push_back(m_reals[*i].id);
            if (growRun(group, colour, next + 1)) return true;
            group.pop_back();
            m_used[*i] = false;
        }
        if (!m_wilds.empty()) {
            group.push_back(takeWild());
            if (growRun(group, colour, next + 1)) return true;
            m_wilds.push_back(group.back());
            group.pop_back();
        }
        return false;
    }

    bool closeRunWithOne(size_t first, Colour colour, int start) {
        std::vector<TileId> group;
        std::vector<size_t> taken;
        std::vector<TileId> wildsTaken;
        bool ok = true;
        for (int n = start; n <= 13 && ok; ++n) {
            if (auto i = unusedOfFace(faceOf(colour, n))) {
                m_used[*i] = true;
                taken.push_back(*i);
                group.push_back(m_reals[*i].id);
            } else if (!m_wilds.empty()) {
                wildsTaken.push_back(takeWild());
                group.push_back(wildsTaken.back());
            } else {
                ok = false;
            }
        }
        if (ok) {
            group.push_back(m_reals[first].id);
            m_groups.push_back(group);
            if (solve()) return true;
            m_groups.pop_back();
        }
        for (size_t i : taken) m_used[i] = false;
        for (auto it = wildsTaken.rbegin(); it != wildsTaken.rend(); ++it) m_wilds.push_back(*it);
        return false;
    }

    Face m_okeyFace;
    std::vector<Real> m_reals;
    std::vector<bool> m_used;
    std::vector<TileId> m_wilds;
    std::vector<std::vector<TileId>> m_groups;
};

std::optional<Arrangement> arrangePairs(const std::vector<TileId>& tiles, Face okeyFace) {
    std::map<Face, std::vector<TileId>> byFace;
    std::vector<TileId> wilds;
    for (TileId id : tiles) {
        auto role = roleOf(id, okeyFace);
        if (role.wild) {
            wilds.push_back(id);
        } else {
            byFace[role.face].push_back(id);
        }
    }
    Arrangement arrangement;
    arrangement.kind = FinishKind::pairs;
    std::vector<TileId> pairsRow;
    for (auto& [face, ids] : byFace) {
        while (ids.size() >= 2) {
            pairsRow.push_back(ids.back());
            ids.pop_back();
            pairsRow.push_back(ids.back());
            ids.pop_back();
        }
        if (!ids.empty()) {
            if (wilds.empty()) return std::nullopt;
            pairsRow.push_back(ids.back());
            pairsRow.push_back(wilds.back());
            wilds.pop_back();
        }
    }
    pairsRow.insert(pairsRow.end(), wilds.begin(), wilds.end());
    for (size_t i = 0; i < pairsRow.size(); i += 2) {
        arrangement.groups.push_back({pairsRow[i], pairsRow[i + 1]});
    }
    return arrangement;
}

}  // namespace

std::optional<Arrangement> arrangeFinished(const std::vector<TileId>& tiles, Face okeyFace) {
    if (tiles.size() != 14) return std::nullopt;
    std::vector<Real> reals;
    std::vector<TileId> wilds;
    for (TileId id : tiles) {
        auto role = roleOf(id, okeyFace);
        if (role.wild) {
            wilds.push_back(id);
        } else {
            reals.push_back({role.face, id});
        }
    }
    if (auto pairs = arrangePairs(tiles, okeyFace)) return pairs;
    std::sort(reals.begin(), reals.end(), [](const Real& a, const Real& b) {
        return a.face != b.face ? a.face < b.face : a.id < b.id;
    });
    MeldSearch search(std::move(reals), std::move(wilds), okeyFace);
    if (!search.solve()) return std::nullopt;
    return Arrangement{search.groups(), FinishKind::melds};
}

std::optional<Finish> findFinish(const std::vector<TileId>& rack, Face okeyFace) {
    if (rack.size() != 15) return std::nullopt;
    std::vector<size_t> order(rack.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Okeys first: finishing by putting down an okey pays double.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return roleOf(rack[a], okeyFace).wild && !roleOf(rack[b], okeyFace).wild;
    });
    std::optional<Finish> best;
    for (size_t i : order) {
        std::vector<TileId> rest = rack;
        rest.erase(rest.begin() + static_cast<long>(i));
        auto arrangement = arrangeFinished(rest, okeyFace);
        if (!arrangement) continue;
        Finish finish{*arrangement, rack[i]};
        if (roleOf(rack[i], okeyFace).wild || arrangement->kind == FinishKind::pairs) return finish;
        if (!best) best = finish;
    }
    return best;
}

}  // namespace okey::server
