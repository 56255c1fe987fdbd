#pragma once

#include <boost/json.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "server/lobby/hub.h"
#include "server/staff/staff.h"
#include "tests/server/social_fixture.h"

namespace okey::server::testing_support {

// Staff members, players and the panel's requests on the hand-turned hub.
class StaffFixture : public SocialFixture {
  public:
    using SocialFixture::SocialFixture;

    // A guest account on the settings' staff list, logged in.
    std::unique_ptr<Client> staffMember(const std::string& name) {
        options.staffPlayers.insert(db.createDeviceAccount("device-" + name).id);
        return player(name);
    }

    // `c` sends {"admin":BODY}; the frames that came back.
    std::vector<boost::json::object> admin(Client& c, const std::string& body) {
        c.seen = c.transport->frames.size();
        c.send(R"({"admin":)" + body + "}");
        settle();
        std::vector<boost::json::object> answers;
        for (; c.seen < c.transport->frames.size(); ++c.seen) answers.push_back(c.frame(c.seen));
        return answers;
    }

    // The one answer carrying `key`; an empty object when there is none.
    static boost::json::object answer(const std::vector<boost::json::object>& answers,
                                      const char* key) {
        for (const auto& a : answers) {
            if (a.contains(key)) return a;
        }
        return {};
    }

    // The record of a look-up ("userq") of `player` by `staff`.
    boost::json::object lookUp(Client& staff, int64_t player) {
        const auto found = answer(admin(staff, "[0, " + std::to_string(player) + "]"), "userq");
        if (found.empty()) return {};
        return found.at("userq").as_array().at(0).as_object();
    }

    // Seconds until Turkey's next midnight.
    int64_t toMidnight() {
        const int64_t now = hub.clock().unixSeconds();
        return turkeyDayStart(turkeyDay(now) + 1) - now;
    }

    StaffStore& staffStore() { return hub.staff().store(); }
};

}  // namespace okey::server::testing_support
