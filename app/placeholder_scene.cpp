#include "app/placeholder_scene.h"

#include "platform/scene/button.h"
#include "platform/scene/image.h"
#include "platform/scene/input_field.h"
#include "platform/scene/label.h"
#include "platform/scene/node.h"

namespace okey {

namespace {

Node& addLabel(Node& parent, const char* name, const char* text, float size, Vec2 box, Vec3 at,
               bool bold = false) {
    Node& n = parent.addChild(name);
    n.setSize(box);
    n.setLocalPosition(at);
    Label& l = n.add<Label>();
    l.setText(text);
    l.setFontSize(size);
    l.setBold(bold);
    l.setColor(Color::rgb255(250, 246, 230));
    l.setRaycastTarget(false);
    return n;
}

Node& addBox(Node& parent, const char* name, const char* sprite, Color color, Vec2 size, Vec3 at) {
    Node& n = parent.addChild(name);
    n.setSize(size);
    n.setLocalPosition(at);
    Image& img = n.add<Image>();
    img.setSprite(sprite);
    img.setColor(color);
    return n;
}

}  // namespace

void buildPlaceholderScene(Node& root) {
    Node& screen = root.addChild("LOGINSCREEN");
    screen.setSize({1920, 1080});
    addBox(screen, "Background", "", Color::rgb255(22, 96, 58), {1920, 1080}, {});
    addBox(screen, "Felt", "art/felt", Color::rgb255(255, 255, 255, 200), {1920, 1080}, {});

    addLabel(screen, "Title", "<b>Okey</b>", 150, {900, 200}, {0, 260, 0});
    addLabel(screen, "Status", "Giriş yapılıyor…", 44, {1200, 80}, {0, 90, 0});
    addLabel(screen, "Letters", "<color=#F2D36B>ç ğ ı İ ö ş ü</color> · Çağrı, Işık, Öykü, Şule",
             34, {1200, 60}, {0, 20, 0});

    Node& guest = addBox(screen, "ButtonGuest", "art/button_primary", Color::rgb255(236, 178, 52),
                         {420, 100}, {0, -120, 0});
    addLabel(guest, "Text", "Misafir Girişi", 40, {400, 90}, {}, true);
    Node* status = screen.find("Status");
    NodeHandle statusHandle = status->handle();
    guest.add<Button>().onClick.addListener([statusHandle] {
        if (Node* s = statusHandle.get()) s->get<Label>()->setText("Misafir olarak giriliyor…");
    });

    Node& field =
        addBox(screen, "InputName", "", Color::rgb255(250, 246, 230), {520, 80}, {0, -260, 0});
    Node& fieldText = addLabel(field, "Text", "", 34, {490, 70}, {});
    fieldText.get<Label>()->setColor(Color::rgb255(40, 40, 40));
    fieldText.get<Label>()->setAlignment(TextAlign::MiddleLeft);
    Node& hint = addLabel(field, "Placeholder", "Adınızı yazın", 34, {490, 70}, {});
    hint.get<Label>()->setColor(Color::rgb255(120, 120, 120));
    hint.get<Label>()->setAlignment(TextAlign::MiddleLeft);
    InputField& input = field.add<InputField>();
    input.setTextLabel(&fieldText);
    input.setPlaceholder(&hint);
    input.setCharacterLimit(20);
}

}  // namespace okey
