/*
 * Builds a fixed login screen under the given root: background, texts, a guest button and a name
 * field. Nothing is kept here after the build; the button's listener holds only a handle to the
 * status line.
 */
#include "app/placeholder_scene.h"

#include "app/scene_builders.h"
#include "platform/scene/button.h"
#include "platform/scene/input_field.h"
#include "platform/scene/label.h"
#include "platform/scene/node.h"

namespace okey {

namespace {

// Serves both as the default text colour and as the name field's background, which is why the
// texts inside that field are given darker colours.
const Color kCream = Color::rgb255(250, 246, 230);

// The screen's texts let the pointer through to what lies under them.
Node& addText(Node& parent, const char* name, const char* text, float size, Vec2 box, Vec3 at,
              Color color = kCream) {
    Node& n = addLabelNode(parent, name, text, size, box, at, color);
    n.get<Label>()->setRaycastTarget(false);
    return n;
}

}  // namespace

void buildPlaceholderScene(Node& root) {
    Node& screen = root.addChild("LOGINSCREEN");
    screen.setSize({1920, 1080});
    addImageNode(screen, "Background", "", {1920, 1080}, {}, Color::rgb255(22, 96, 58));
    // An alpha of 200 out of 255 lets some of the green background show through the felt.
    addImageNode(screen, "Felt", "art/felt", {1920, 1080}, {}, Color::rgb255(255, 255, 255, 200));

    addText(screen, "Title", "<b>Okey</b>", 150, {900, 200}, {0, 260, 0});
    addText(screen, "Status", "Giriş yapılıyor…", 44, {1200, 80}, {0, 90, 0});
    addText(screen, "Letters", "<color=#F2D36B>ç ğ ı İ ö ş ü</color> · Çağrı, Işık, Öykü, Şule", 34,
            {1200, 60}, {0, 20, 0});

    Node& guest = addImageNode(screen, "ButtonGuest", "art/button_primary", {420, 100},
                               {0, -120, 0}, Color::rgb255(236, 178, 52));
    // The label ignores the pointer, so a click on the words reaches the button's image.
    addText(guest, "Text", "Misafir Girişi", 40, {400, 90}, {}).get<Label>()->setBold(true);
    // The status line must already exist here. The listener keeps a handle rather than a reference
    // because the node may be gone by the time of a click, and then get() gives null.
    NodeHandle statusHandle = screen.find("Status")->handle();
    guest.add<Button>().onClick.addListener([statusHandle] {
        if (Node* s = statusHandle.get()) s->get<Label>()->setText("Misafir olarak giriliyor…");
    });

    Node& field = addImageNode(screen, "InputName", "", {520, 80}, {0, -260, 0}, kCream);
    Node& fieldText = addText(field, "Text", "", 34, {490, 70}, {}, Color::rgb255(40, 40, 40));
    fieldText.get<Label>()->setAlignment(TextAlign::MiddleLeft);
    // Same box and alignment as the typed text, so the hint stands where the first letter will
    // appear.
    Node& hint = addText(field, "Placeholder", "Adınızı yazın", 34, {490, 70}, {},
                         Color::rgb255(120, 120, 120));
    hint.get<Label>()->setAlignment(TextAlign::MiddleLeft);
    InputField& input = field.add<InputField>();
    input.setTextLabel(&fieldText);
    input.setPlaceholder(&hint);
    input.setCharacterLimit(20);
}

}  // namespace okey
