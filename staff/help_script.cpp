/*
 * Runs the staff panel: it sends queries and player actions to the server and shows the answers.
 * The constructor binds the nodes, wires the controls and registers the message handlers; the
 * opening button then stays hidden until the server sends "adm". Once the panel has slid in it
 * requests its first data, and the replies fill the summary, the rows of last players, the profile
 * header or the console. Reports either replace the console text or add to it, so their order of
 * arrival matters. Outgoing actions are built from the dropdown and two input fields, checked at
 * the press of the button.
 */
#include "staff/help_script.h"

#include <stdexcept>
#include <string>

#include "core/controller/functions_script.h"
#include "core/controller/node_bindings.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "core/status_script.h"
#include "platform/scene/dropdown.h"
#include "platform/scene/input_field.h"
#include "platform/scene/label.h"
#include "staff/rules/staff_texts.h"

namespace okey {

using namespace scene_access;

namespace {

// The panel rests this far above its place while it is away.
constexpr float kAwayY = 606;
constexpr double kSlideIn = 0.3;
constexpr double kSlideOut = 0.2;
// Actions from this one on act for a number of days.
constexpr int kFirstActionWithDays = 2;
constexpr int kRowName = 1;      // child of a last-players row
constexpr int kProfileName = 1;  // child of ProfileObj
constexpr int kInformation = 1;  // children of LastUsers
constexpr int kRows = 2;
constexpr int kPartialCount = 1;  // child of ButtonTotal

// What arrives from the server, names and complaint texts included, shows exactly as it is.
void setPlain(Label* label, std::string text) {
    // A missing label is passed over. Rich text is switched off before the text goes in, so the
    // label never holds server text while still reading markup.
    if (!label) return;
    label->setRichText(false);
    label->setText(std::move(text));
}

void setPlain(const NodeHandle& n, std::string text) {
    setPlain(labelIn(n), std::move(text));
}

// Element 0 of an array under `key`, or a null value: the figures test their first element's
// field and change nothing when it is not there.
json::Value firstOf(const json::Value& msg, std::string_view key) {
    // The type is tested before the count, so a missing key, a value that is no array and an empty
    // array all give the same null value.
    const json::Value list = msg[key];
    return list.isArray() && list.count() > 0 ? list.at(0) : json::Value();
}

}  // namespace

// bind comes first because everything after it uses the handles it fills. The message handlers
// come last, when the panel is already in its starting state.
HelpScript::HelpScript(Context context) : m_ctx(std::move(context)) {
    bind();
    wire();
    setShown(HelpPanel, false);
    setShown(ButtonAdm, false);
    setShown(InputField2, false);
    // The console and the rows only ever show what the server sent, never markup.
    labelIn(Console)->setRichText(false);
    labelIn(childOf(LastUsers, kInformation))->setRichText(false);
    // The listener reports only later changes, so the starting option is applied by hand; it gives
    // the button its label and settles whether the days field shows.
    actionChosen(DropdownMenu->get<Dropdown>()->value());

    Commands& c = m_ctx.commands;
    c.onCom("adm", [this](const json::Value&) { showButton(); });
    c.on("admin", [this](const json::Value& msg) { HelpPanelFill(msg); });  // "last10" too
    c.on("sikayetler", [this](const json::Value& msg) { SikayetFill(msg); });
    c.on("last10buy", [this](const json::Value& msg) { lastbuyfill(msg); });
    c.on("userq", [this](const json::Value& msg) { userqfill(msg); });
    c.on("userdip", [this](const json::Value& msg) { userdipfill(msg); });
    c.on("userfc", [this](const json::Value& msg) { userfcfill(msg); });
    c.on("bantype", [this](const json::Value& msg) { banNotice(msg); });
}

// Finds every node the panel uses and names the component each must have. Several calls drop the
// returned handle: they cover children that other methods later reach by index, so a change in the
// layout's child order has to be matched here and in the index constants.
void HelpScript::bind() {
    Node& root = m_ctx.scene.root();
    const auto at = [&root](std::string_view field, std::string_view path, Needs needs) {
        return bindNode(root, field, path, needs).handle();
    };
    ButtonAdm = at("ButtonAdm", "LOBBYSCREEN/*ButtonAdm", Needs::Button);
    HelpPanel = at("HelpPanel", "HelpPanel", Needs::Node);
    m_closeButton = at("HelpPanel close", "HelpPanel/Card/CloseButton", Needs::Button);
    ButtonComp = at("ButtonComp", "HelpPanel/*ButtonComp", Needs::Button);
    at("ButtonComp label", "HelpPanel/*ButtonComp", Needs::Label);
    ButtonTotal = at("ButtonTotal", "HelpPanel/*ButtonTotal", Needs::Button);
    at("ButtonTotal label", "HelpPanel/*ButtonTotal/#0", Needs::Label);
    at("ButtonTotal partial counts", "HelpPanel/*ButtonTotal/#1", Needs::Label);
    ButtonOk = at("ButtonOk", "HelpPanel/*ButtonOk", Needs::Button);
    at("ButtonOk label", "HelpPanel/*ButtonOk", Needs::Label);
    LastUsers = at("LastUsers", "HelpPanel/*LastUsers", Needs::Node);
    at("LastUsers information", "HelpPanel/*LastUsers/#1", Needs::Label);
    const NodeHandle rows = at("LastUsers rows", "HelpPanel/*LastUsers/#2", Needs::Node);
    // The number of rows comes from the layout, not from a constant. With three rows this binds
    // the picture and name of rows 0, 1 and 2, and fillLastUsers accepts at most three players.
    for (int i = 0; i < rows->childCount(); ++i) {
        const std::string row = "HelpPanel/*LastUsers/#2/#" + std::to_string(i);
        at("LastUsers row picture", row + "/#0", Needs::Image);
        at("LastUsers row name", row + "/#1", Needs::Label);
    }
    Console = at("Console", "HelpPanel/*Console", Needs::Label);
    DropdownMenu = at("DropdownMenu", "HelpPanel/*DropdownMenu", Needs::Dropdown);
    InputField = at("InputField", "HelpPanel/*InputField", Needs::InputField);
    InputField2 = at("InputField2", "HelpPanel/*InputField2", Needs::InputField);
    ProfileObj = at("ProfileObj", "HelpPanel/*ProfileObj", Needs::Node);
    at("ProfileObj picture", "HelpPanel/*ProfileObj/#0", Needs::Image);
    at("ProfileObj name", "HelpPanel/*ProfileObj/#1", Needs::Label);
}

void HelpScript::wire() {
    buttonOf(ButtonAdm)->onClick.addListener(guard([this] { ShowHelpPanel(); }));
    // The close button calls the same toggle as the opening button; the panel's active flag
    // decides what a tap does.
    buttonOf(m_closeButton)->onClick.addListener(guard([this] { ShowHelpPanel(); }));
    buttonOf(ButtonComp)->onClick.addListener(guard([this] {
        m_ctx.connection.send(wire::admin(2));
    }));
    buttonOf(ButtonTotal)->onClick.addListener(guard([this] {
        m_ctx.connection.send(wire::adminTotals());
    }));
    DropdownMenu->get<Dropdown>()->onValueChanged.addListener(
        guard([this](int option) { actionChosen(option); }));
    buttonOf(ButtonOk)->onClick.addListener(guard([this] { actionPressed(); }));
}

void HelpScript::showButton() {
    setShown(ButtonAdm, true);
}

// Toggles the panel. The first query waits for the end of the opening slide, and the panel stays
// active through the closing slide, so a tap during either slide takes the closing branch.
void HelpScript::ShowHelpPanel() {
    m_ctx.game.clickSound();
    Node& panel = *HelpPanel.get();
    // A slide still under way gives way to the new one, so a half-done opening asks for nothing.
    m_slide.kill();
    if (!panel.active()) {
        panel.setActive(true);
        m_slide = m_ctx.tweener.localMoveY(panel, 0, kSlideIn)
                      .from(kAwayY)
                      .ease(Ease::Linear)
                      .onComplete(guard([this] { m_ctx.connection.send(wire::admin(1)); }))
                      .handle();
    } else {
        // There is no from() here: the slide starts wherever the panel stands, so an opening that
        // was cut short turns back without a jump.
        m_slide = m_ctx.tweener.localMoveY(panel, kAwayY, kSlideOut)
                      .ease(Ease::Linear)
                      .onComplete([panel = HelpPanel] { setShown(panel, false); })
                      .handle();
    }
}

// Closes at once, without a slide or a click sound. The kill comes first, because an opening slide
// left running would complete on the hidden panel and still send its query. The next opening sets
// its own starting height, so the position left behind does not matter.
void HelpScript::hide() {
    m_slide.kill();
    setShown(HelpPanel, false);
}

void HelpScript::HelpPanelFill(const json::Value& msg) {
    // The filled field decides which kind of answer this is: "face" marks the summary, "name" a
    // list of last players. If both are there the summary wins, and with neither the panel keeps
    // what it shows.
    if (const json::Value summary = firstOf(msg, "admin"); summary.nonEmpty("face")) {
        fillSummary(summary);
    } else if (firstOf(msg, "last10").nonEmpty("name")) {
        fillLastUsers(msg["last10"]);
    }
}

void HelpScript::fillSummary(const json::Value& summary) {
    // All figures are worked out before the first label changes.
    const staff::PanelFigures figures = staff::panelFigures(summary);
    setText(childOf(ButtonTotal, 0), figures.players);
    setPlain(childOf(ButtonTotal, kPartialCount), figures.partial);
    setPlain(ButtonComp, figures.complaints);
    setPlain(childOf(LastUsers, kInformation), summary.text("info"));
}

// Spreads the players over the fixed rows of the layout, in the order the server sent them, and
// stores each one's data on his row.
void HelpScript::fillLastUsers(const json::Value& players) {
    Node& rows = *LastUsers->child(kRows);
    const std::size_t count = players.count();
    // Checked before anything changes: a list longer than the box fills none of it.
    if (count > static_cast<std::size_t>(rows.childCount()))
        throw std::out_of_range("last10: " + std::to_string(count) + " players for " +
                                std::to_string(rows.childCount()) + " rows");
    // Runs over the rows, not the players, so rows left from a longer list disappear: with 4
    // players and 10 rows, rows 0 to 3 are filled and 4 to 9 hidden. An empty list hides them all.
    for (int i = 0; i < rows.childCount(); ++i) {
        Node& row = *rows.child(i);
        const bool filled = static_cast<std::size_t>(i) < count;
        row.setActive(filled);
        if (!filled) continue;
        const json::Value p = players.at(static_cast<std::size_t>(i));
        setPlain(row.child(kRowName)->handle(), p.text("name"));
        // The record on the row is written before getImage, which receives only the row's handle
        // and no player data.
        StatusScript& record = statusScriptOf(row);
        record.nomre = p.text("name");
        record.uniq = p.text("uid");
        record.playerid = p.text("playerid");
        record.chip = p.text("score");
        m_ctx.game.getImage(row.handle());
    }
}

// Replaces the console text, so the complaints push out any player report shown before.
void HelpScript::SikayetFill(const json::Value& msg) {
    setConsole(staff::complaintsReport(msg["sikayetler"]));
}

// Starts the report on one player: the header gets his name, chips and picture, the console his
// details. The record's playerid is not taken from the reply; actionPressed puts the typed id
// there.
void HelpScript::userqfill(const json::Value& msg) {
    const json::Value userq = msg["userq"];
    // Emptied before the header changes, so the previous player's report does not stand under a
    // new name if a later step fails.
    setConsole("");
    // Without an object as first element the header keeps the player it showed, while the console
    // is still rewritten below.
    if (const json::Value r = firstOf(msg, "userq"); r.isObject()) {
        Node& profile = *ProfileObj.get();
        StatusScript& record = statusScriptOf(profile);
        record.nomre = r.text("name");
        record.uniq = r.text("uid");
        record.chip = r.text("score");
        m_ctx.game.getImage(ProfileObj);
        setPlain(profile.child(kProfileName)->handle(), r.text("name"));
    }
    const staff::UserReport report = staff::userReport(userq);
    // Shown even when the report carries a failure. The reason goes to the log, if there is one,
    // and the staff member gets a general notice.
    setConsole(report.text);
    if (!report.failure.empty()) {
        if (m_ctx.log) m_ctx.log("userq: " + report.failure);
        m_ctx.game.ToastBox("NULL hesap, sadece kayıtlı.");
    }
}

// Adds to the console instead of replacing it, as userfcfill does. Both have to come after the
// "userq" answer to stay visible, since that one clears the console.
void HelpScript::userdipfill(const json::Value& msg) {
    appendConsole(staff::similarAccountsReport(msg["userdip"]));
}

void HelpScript::userfcfill(const json::Value& msg) {
    appendConsole(staff::friendsReport(msg["userfc"]));
}

void HelpScript::lastbuyfill(const json::Value& msg) {
    setConsole(staff::purchasesReport(msg["last10buy"]));
}

// sanctionNotice turns the type and date into a text and a place to show it: a passing toast or
// the ban panel. Kind None shows nothing.
void HelpScript::banNotice(const json::Value& msg) {
    const staff::SanctionNotice notice =
        staff::sanctionNotice(msg.text("bantype"), msg.text("bandate"));
    switch (notice.kind) {
        case staff::SanctionNotice::Kind::Toast:
            m_ctx.game.ToastBox(notice.text);
            break;
        case staff::SanctionNotice::Kind::BanPanel:
            m_ctx.game.showBannedPanel(notice.text);
            break;
        case staff::SanctionNotice::Kind::None:
            break;
    }
}

// Keeps the form in step with the dropdown. The button takes the name of the chosen action, and
// the days field shows only from option 2 on: options 0 and 1 hide it, 2 and above bring it back
// with its placeholder.
void HelpScript::actionChosen(int option) {
    setText(ButtonOk, DropdownMenu->get<Dropdown>()->selectedText());
    if (option < kFirstActionWithDays) {
        setShown(InputField2, false);
        return;
    }
    // The okey:: prefix is needed because the member InputField hides the type of that name inside
    // this class.
    if (Node* placeholder = InputField2->get<okey::InputField>()->placeholder())
        setText(placeholder->handle(), "gün_sayısı");
    setShown(InputField2, true);
}

// Checks the form and sends at most one action. With id 42 and days 7, action 1 sends (1, 42) and
// ignores the days, while action 3 sends (3, 42, 7). Each refused entry shows a single notice, for
// the first problem found.
void HelpScript::actionPressed() {
    const std::string typedId = InputField->get<okey::InputField>()->text();
    const std::string typedDays = InputField2->get<okey::InputField>()->text();
    const int action = DropdownMenu->get<Dropdown>()->value();
    // The id and the days go into the message as bare numbers: what is not a whole number never
    // gets there.
    const std::optional<std::int64_t> id = staff::playerIdOf(typedId);
    if (!typedId.empty()) {
        if (action < kFirstActionWithDays) {
            if (id)
                m_ctx.connection.send(wire::adminAction(action, *id));
            else
                m_ctx.game.ToastBox("ID alanına yalnızca tam sayı yazılabilir.");
        } else if (typedDays.empty()) {
            // Empty days are reported before a wrong id: for an action with days, the id "abc" and
            // no days give the notice about the days.
            m_ctx.game.ToastBox("Gün sayısı boş bırakılamaz.");
        } else if (!id) {
            m_ctx.game.ToastBox("ID alanına yalnızca tam sayı yazılabilir.");
        } else if (const std::optional<int> days = staff::dayCountOf(typedDays)) {
            m_ctx.connection.send(wire::adminAction(action, *id, *days));
        } else {
            m_ctx.game.ToastBox("Gün sayısına yalnızca tam sayı yazılabilir.");
        }
    } else if (shows(InputField)) {
        // An empty id sends nothing, and the notice appears only while the id field is showing.
        m_ctx.game.ToastBox("ID alanı boş bırakılamaz.");
    }
    // Written on every press, also after a refusal or with an empty field, and as the text typed,
    // not as the parsed number.
    statusScriptOf(*ProfileObj.get()).playerid = typedId;
}

void HelpScript::setConsole(std::string text) {
    setPlain(Console, std::move(text));
}

// Takes the present text from the label itself, so nothing else has to remember the report. No
// separator is put between the two, so a line break has to come with the added text.
void HelpScript::appendConsole(std::string_view text) {
    Label& label = *labelIn(Console);
    setPlain(&label, label.text() + std::string(text));
}

// The controller makes the panel with the other parts, and closes it with the login and table
// screens.
void FunctionsScript::setUpHelp() {
    // Constructing the part binds its nodes, so the layout must be there before this runs.
    m_help = makeOwnedPart<HelpScript>(HelpScript::Context{.game = *this,
                                                           .scene = m_services.scene,
                                                           .tweener = m_services.tweener,
                                                           .connection = m_connection,
                                                           .commands = m_commands,
                                                           .log = m_services.log,
                                                           .alive = m_lifetime});
}

// Needs setUpHelp to have run, as m_help is used without a test.
void FunctionsScript::closeHelpPanel() {
    m_help->hide();
}

}  // namespace okey
