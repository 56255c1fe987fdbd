#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "core/connection.h"
#include "core/log_sink.h"
#include "platform/json/json.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween_handle.h"
#include "platform/tween/tweener.h"

namespace okey {

class FunctionsScript;

// The staff panel: the figures the server sends, the last players to log in, the waiting
// complaints, the action form that acts on a player id, and the console where every report is
// printed. Its opening button shows only for accounts the server names as staff; the server checks
// every request again. The sanctioned player's own notices live here too.
class HelpScript {
  public:
    struct Context {
        FunctionsScript& game;  // notices, the click sound, pictures, the ban panel
        Scene& scene;
        Tweener& tweener;
        Connection& connection;
        Commands& commands;  // takes the staff's messages and the sanction notice
        LogSink log;
        // Expires when the controller starts going away.
        std::weak_ptr<void> alive;
    };

    // Binds its nodes (throws LayoutBindingError naming a missing path), wires its controls and
    // hides the panel, its button and the day field.
    explicit HelpScript(Context context);
    HelpScript(const HelpScript&) = delete;
    HelpScript& operator=(const HelpScript&) = delete;

    // com "adm": this account is staff.
    void showButton();
    // Slides the panel in (and asks for fresh figures once it is in) or out.
    void ShowHelpPanel();
    // Gone at once, as the login and table screens want it.
    void hide();

    void HelpPanelFill(const json::Value& msg);  // "admin" or "last10"
    void SikayetFill(const json::Value& msg);    // "sikayetler"
    void userqfill(const json::Value& msg);      // "userq"
    void userdipfill(const json::Value& msg);    // "userdip"
    void userfcfill(const json::Value& msg);     // "userfc"
    void lastbuyfill(const json::Value& msg);    // "last10buy"
    // "bantype": the own sanction.
    void banNotice(const json::Value& msg);

    // The action selector moved to `option`; the action button was pressed.
    void actionChosen(int option);
    void actionPressed();

    NodeHandle ButtonAdm;
    NodeHandle ButtonComp;
    NodeHandle ButtonTotal;
    NodeHandle ButtonOk;
    NodeHandle HelpPanel;
    NodeHandle LastUsers;  // title 0, information 1, the rows 2
    NodeHandle Console;
    NodeHandle DropdownMenu;
    NodeHandle InputField;   // the player id
    NodeHandle InputField2;  // the day count, for actions 2 and above
    NodeHandle ProfileObj;   // the queried player: picture 0, name 1

  private:
    void bind();
    void wire();
    void setConsole(std::string text);
    void appendConsole(std::string_view text);
    void fillSummary(const json::Value& summary);
    void fillLastUsers(const json::Value& rows);

    template <class F>
    auto guard(F fn) const {
        return [alive = m_ctx.alive, fn = std::move(fn)](auto&&... args) {
            if (alive.lock()) fn(std::forward<decltype(args)>(args)...);
        };
    }

    Context m_ctx;
    NodeHandle m_closeButton;
    TweenHandle m_slide;
};

}  // namespace okey
