#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"

namespace okey {

using namespace scene_access;

namespace {

// The top notice slides down from above the canvas, the side notice in from its left edge; each
// stays five seconds after its latest text.
constexpr float kTopHiddenY = 433;
constexpr float kTopShownY = 342;
constexpr float kSideHiddenX = -1199;
constexpr float kSideShownX = -677;
constexpr float kSidePadding = 48;
constexpr double kSlideIn = 0.5;
constexpr double kStay = 5;
constexpr double kSlideOut = 0.7;

}  // namespace

void FunctionsScript::ToastBox(std::string_view text) {
    FunctionsState& s = m_state;
    Node& box = *s.ToastObj.get();
    box.child(0)->get<Label>()->setText(std::string(text));
    Tweener& tweener = m_services.tweener;
    tweener.localMoveY(box, kTopShownY, kSlideIn).from(kTopHiddenY);
    s.DOTtoast.kill();
    s.DOTtoast = tweener.localMoveY(box, kTopHiddenY, kSlideOut).delay(kStay).handle();
}

void FunctionsScript::ToastBox2(std::string_view text) {
    FunctionsState& s = m_state;
    Node& box = *s.ToastObj2.get();
    Node& labelNode = *box.child(0);
    Label& label = *labelNode.get<Label>();
    label.setText(std::string(text));
    // The box grows with its text; the label keeps the box's padding on both sides.
    const float textWidth = label.preferredWidth();
    labelNode.setSize({textWidth, labelNode.size().y});
    box.setSize({textWidth + kSidePadding, box.size().y});
    Tweener& tweener = m_services.tweener;
    tweener.localMoveX(box, kSideShownX, kSlideIn).from(kSideHiddenX);
    s.DOTtoast2.kill();
    s.DOTtoast2 = tweener.localMoveX(box, kSideHiddenX, kSlideOut).delay(kStay).handle();
}

// The two messages that only show a text.
void FunctionsScript::wireNoticeMessages() {
    m_commands.on("toast", [this](const json::Value& msg) { ToastBox(msg.text("toast")); });
    m_commands.onCom("ip", [this](const json::Value&) {
        ToastBox("Başka bir cihazdan hesabınıza giriş yapıldı.");
    });
}

}  // namespace okey
