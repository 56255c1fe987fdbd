#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace okey::server {

// Open connections per network address and in all. Not locked: its owner guards it.
class ConnectionCount {
  public:
    // Counts one more from `address` and says yes, or says no and counts nothing; a limit of 0
    // is no limit.
    bool open(const std::string& address, size_t perAddress, size_t total) {
        if (total != 0 && m_total >= total) return false;
        size_t& mine = m_open[address];
        if (perAddress != 0 && mine >= perAddress) {
            if (mine == 0) m_open.erase(address);
            return false;
        }
        ++mine;
        ++m_total;
        return true;
    }

    void close(const std::string& address) {
        auto it = m_open.find(address);
        if (it == m_open.end()) return;
        --m_total;
        if (--it->second == 0) m_open.erase(it);
    }

    size_t total() const { return m_total; }

  private:
    std::map<std::string, size_t> m_open;
    size_t m_total = 0;
};

}  // namespace okey::server
