#include "server/game/solver.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

#include "server/game/melds.h"

namespace okey::server {
namespace {

struct Real {
    Face face;
    TileId id;
};

// Backtracking over the real tiles in face order: the first unused tile either is put down as
// the finishing tile (when one is still to be chosen) or belongs to a meld, a set of its number
// or a run in which it is the lowest real tile (or the closing 1 of 12-13-1). Wilds fill gaps,
// come before the tile or extend the run, and must all end up in melds. Whether the rest can be
// finished depends only on which tiles are used, how many wilds are left and whether the
// finishing tile is chosen, so failed states are remembered and never searched twice.
class MeldSearch {
  public:
    MeldSearch(std::vector<Real> reals, std::vector<TileId> wilds, bool chooseFinishing)
        : m_reals(std::move(reals)), m_wilds(std::move(wilds)), m_chooseFinishing(chooseFinishing) {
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
        if (first == m_reals.size()) {
            if (finishingToChoose()) return false;
            if (m_wilds.empty()) return true;
            if (m_wilds.size() < 3) return false;
            m_groups.push_back(m_wilds);
            m_wilds.clear();
            return true;
        }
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
                    use(i);
                    group.push_back(m_reals[i].id);
                }
                for (size_t w = 0; w < wilds; ++w) group.push_back(takeWild());
                m_groups.push_back(group);
                if (solve()) return true;
                m_groups.pop_back();
                for (size_t w = 0; w < wilds; ++w) m_wilds.push_back(group[group.size() - 1 - w]);
                for (size_t i : chosen) unuse(i);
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
        if (growRun(group, colour, number + 1)) return true;
        for (int w = 0; w < before; ++w) {
            m_wilds.push_back(group[static_cast<size_t>(before - 1 - w)]);
        }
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
            use(*i);
            group.push_back(m_reals[*i].id);
            if (growRun(group, colour, next + 1)) return true;
            group.pop_back();
            unuse(*i);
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
                use(*i);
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
        for (size_t i : taken) unuse(i);
        for (auto it = wildsTaken.rbegin(); it != wildsTaken.rend(); ++it) m_wilds.push_back(*it);
        return false;
    }

    std::vector<Real> m_reals;
    std::vector<TileId> m_wilds;
    bool m_chooseFinishing;
    uint32_t m_mark = 0;
    uint32_t m_used = 0;
    TileId m_finishing = 0;
    std::vector<std::vector<TileId>> m_groups;
};

// Seven pairs are possible when the faces seen an odd number of times can each take a wild.
bool mayBePairs(const std::vector<TileId>& tiles, Face okeyFace) {
    std::array<uint8_t, 53> counts{};
    size_t wilds = 0;
    for (TileId id : tiles) {
        auto role = roleOf(id, okeyFace);
        if (role.wild) {
            ++wilds;
        } else {
            ++counts[static_cast<size_t>(role.face)];
        }
    }
    size_t odd = 0;
    for (uint8_t c : counts) odd += c % 2;
    return odd <= wilds;
}

std::optional<Arrangement> arrangePairs(const std::vector<TileId>& tiles, Face okeyFace) {
    if (!mayBePairs(tiles, okeyFace)) return std::nullopt;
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
    for (size_t i = 0; i + 1 < pairsRow.size(); i += 2) {
        arrangement.groups.push_back({pairsRow[i], pairsRow[i + 1]});
    }
    return arrangement;
}

// A tile with no tile of its colour within two numbers and no tile of its number in another
// colour can join a meld only through two wilds; without them it can only be put down.
size_t isolatedTiles(const std::vector<TileId>& tiles, Face okeyFace, size_t& wilds) {
    std::array<uint8_t, 53> counts{};
    wilds = 0;
    for (TileId id : tiles) {
        auto role = roleOf(id, okeyFace);
        if (role.wild) {
            ++wilds;
        } else {
            ++counts[static_cast<size_t>(role.face)];
        }
    }
    size_t isolated = 0;
    for (Face face = 1; face <= 52; ++face) {
        if (counts[static_cast<size_t>(face)] == 0) continue;
        const Colour colour = colourOf(face);
        const int n = numberOf(face);
        bool partnered = false;
        for (int d : {-2, -1, 1, 2}) {
            int m = n + d;
            if (m == 14) m = 1;  // 13 then 1
            if (m == 15) m = 2;  // no run goes past the 1, but 13 and 1 sit two apart
            if (m == 0) m = 13;  // 1 after 13
            if (m == -1) m = 12;
            if (m >= 1 && m <= 13 && counts[static_cast<size_t>(faceOf(colour, m))] > 0) {
                partnered = true;
            }
        }
        for (int c = 0; c < 4 && !partnered; ++c) {
            if (c != static_cast<int>(colour) &&
                counts[static_cast<size_t>(faceOf(static_cast<Colour>(c), n))] > 0) {
                partnered = true;
            }
        }
        if (!partnered) isolated += counts[static_cast<size_t>(face)];
    }
    return isolated;
}

MeldSearch searchFor(const std::vector<TileId>& tiles, Face okeyFace, bool chooseFinishing) {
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
    std::sort(reals.begin(), reals.end(), [](const Real& a, const Real& b) {
        return a.face != b.face ? a.face < b.face : a.id < b.id;
    });
    return MeldSearch(std::move(reals), std::move(wilds), chooseFinishing);
}

}  // namespace

std::optional<Arrangement> arrangeFinished(const std::vector<TileId>& tiles, Face okeyFace) {
    if (tiles.size() != 14) return std::nullopt;
    if (auto pairs = arrangePairs(tiles, okeyFace)) return pairs;
    MeldSearch search = searchFor(tiles, okeyFace, false);
    if (!search.solve()) return std::nullopt;
    return Arrangement{search.groups(), FinishKind::melds};
}

std::optional<Finish> findFinish(const std::vector<TileId>& rack, Face okeyFace) {
    if (rack.size() != 15) return std::nullopt;
    // Pairs pay double: try them first, putting down an okey when one is left over.
    std::vector<size_t> order(rack.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return roleOf(rack[a], okeyFace).wild && !roleOf(rack[b], okeyFace).wild;
    });
    // Seven pairs: at most one face may be seen an odd number of times beyond what wilds cover,
    // since one tile is put down.
    size_t wilds = 0;
    std::array<uint8_t, 53> counts{};
    for (TileId id : rack) {
        auto role = roleOf(id, okeyFace);
        role.wild ? ++wilds : ++counts[static_cast<size_t>(role.face)];
    }
    size_t odd = 0;
    for (uint8_t c : counts) odd += c % 2;
    if (odd <= wilds + 1) {
        for (size_t i : order) {
            std::vector<TileId> rest = rack;
            rest.erase(rest.begin() + static_cast<long>(i));
            if (auto pairs = arrangePairs(rest, okeyFace)) return Finish{*pairs, rack[i]};
        }
    }
    if (wilds < 2 && isolatedTiles(rack, okeyFace, wilds) > 1) return std::nullopt;
    MeldSearch search = searchFor(rack, okeyFace, true);
    if (!search.solve()) return std::nullopt;
    return Finish{Arrangement{search.groups(), FinishKind::melds}, search.finishing()};
}

}  // namespace okey::server
