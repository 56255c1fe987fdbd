#pragma once

#include <string>
#include <string_view>

#include "platform/scene/dropdown.h"
#include "platform/scene/input_field.h"
#include "tests/game/extras/lobby_log_fixture.h"

namespace okey::test {

// The lobby of a staff account, the panel and its form at hand.
class StaffTest : public LobbyLogTest {
  protected:
    // The lobby with the staff button shown and the panel slid in (its request cleared).
    void panelOpen() {
        lobby();
        receive(R"({"com":"adm"})");
        tap(at("LOBBYSCREEN/*ButtonAdm"));
        run(0.4);
        ws->clearSent();
    }

    Node& panel() { return at("HelpPanel"); }
    std::string console() { return text("HelpPanel/*Console"); }
    Dropdown& selector() { return *at("HelpPanel/*DropdownMenu").get<Dropdown>(); }
    InputField& idField() { return *at("HelpPanel/*InputField").get<InputField>(); }
    InputField& dayField() { return *at("HelpPanel/*InputField2").get<InputField>(); }

    // The action form filled and its button pressed.
    void act(int action, std::string_view id, std::string_view days = "") {
        selector().setValue(action);
        idField().setText(std::string(id));
        dayField().setText(std::string(days));
        tap(at("HelpPanel/*ButtonOk"));
    }
};

}  // namespace okey::test
