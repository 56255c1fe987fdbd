/*
 * Builds a fixed scene, the same on each call, so that different ways of drawing it can be
 * compared. Positions, turns, numbers and colours are all computed from a tile's index, with
 * nothing random. Everything hangs under one 1920 x 1080 table node, and the pictures and labels
 * of a tile or seat are children of that tile or seat, so they take its place, turn and group
 * alpha.
 */
#include "busy_table.h"

#include <string>

#include "app/scene_builders.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/image.h"
#include "platform/scene/label.h"
#include "platform/scene/node.h"

namespace okey {

void buildBusyTable(Node& root) {
    Node& table = root.addChild("TABLESCREEN");
    table.setSize({1920, 1080});
    addImageNode(table, "Felt", "art/felt", {1920, 1080}, {});
    const Color faces[] = {Color::rgb255(200, 40, 40), Color::rgb255(30, 30, 30),
                           Color::rgb255(30, 90, 200), Color::rgb255(220, 150, 20)};
    for (int id = 1; id <= 106; ++id) {
        int k = id - 1;
        Vec3 at;
        float rotation = 0;
        if (k < 28) {
            // Two rows of 14, 78 apart: k = 15 is the second tile of the second row, at x = -514 +
            // 78 = -436 and y = -380 + 117 = -263.
            at = {-514.f + 78 * (k % 14), -380.f + (k / 14) * 117, 0};  // own rack
        } else if (k < 84) {
            // 56 tiles, 14 a seat: k = 60 gives i = 32, so seat 2 and slot 4, at x = -880 and y =
            // -300 + 46 * 4 = -116. Seat 1 lies along the top; the other two stand at the sides
            // and are turned by 90 degrees.
            int i = k - 28, seat = i / 14, slot = i % 14;  // the other players' hidden racks
            at = seat == 1 ? Vec3{-300.f + 46 * slot, 430, 0}
                           : Vec3{seat == 0 ? 880.f : -880.f, -300.f + 46 * slot, 0};
            rotation = seat == 1 ? 0 : 90;
        } else {
            int i = k - 84;  // discards and the pile
            at = {-250.f + 50 * (i % 11), 40.f - 60 * (i / 11), 0};
            // A scattered but repeatable tilt between -12 and 12 degrees: i = 1 gives 37 % 25 - 12
            // = 0, i = 2 gives 74 % 25 - 12 = 12.
            rotation = static_cast<float>((i * 37) % 25 - 12);
        }
        Node& tile =
            addImageNode(table, "Tile(" + std::to_string(id) + ")", "art/tile", {72, 108}, at);
        tile.setRotationZ(rotation);
        // Numbers run from 1 to 13 and colours through four; a pair of number and colour comes
        // back after 52 tiles.
        addLabelNode(tile, "Number", std::to_string(k % 13 + 1), 44, {72, 70}, {0, 10, 0},
                     faces[k % 4]);
    }
    const Vec3 seats[] = {{0, -200, 0}, {780, 200, 0}, {0, 330, 0}, {-780, 200, 0}};
    for (int s = 0; s < 4; ++s) {
        Node& seat = addImageNode(table, "PlayerInfo (" + std::to_string(s) + ")", "art/panel",
                                  {260, 120}, seats[s], Color::rgb255(20, 40, 30, 220));
        seat.add<CanvasGroup>().setAlpha(0.95f);
        addImageNode(seat, "Avatar", "art/avatar", {90, 90}, {-75, 0, 0});
        addLabelNode(seat, "Name", "Oyuncu " + std::to_string(s + 1) + " Şükrü", 26, {150, 40},
                     {45, 22, 0});
        addLabelNode(seat, "Chip", "12.345.678", 24, {150, 36}, {45, -22, 0},
                     Color::rgb255(240, 210, 100));
        Node& ring = addImageNode(seat, "TurnRing", "art/spinner", {110, 110}, {-75, 0, 0});
        Image& ringImage = *ring.get<Image>();
        ringImage.setFillMethod(FillMethod::Radial360);
        ringImage.setFillOrigin(2);
        // The seats get a quarter, a half, three quarters and the whole ring, so both cut and
        // uncut fills are drawn.
        ringImage.setFillAmount(0.25f * (s + 1));
    }
    std::string chat;
    for (int i = 0; i < 40; ++i) {
        // The break goes between messages, so the log does not end in an empty line.
        if (!chat.empty()) chat += "\n";
        chat += "<size=21>[12:" + std::to_string(10 + i) + "]</size> <b>Ayşe</b>: " +
                (i % 2 ? "Güzel oyundu, tebrikler! Bir el daha oynayalım mı?"
                       : "<color=#F2D36B>Şeş beş</color> gibi değil bu, çok hızlı ilerliyor");
    }
    Node& log = addLabelNode(table, "GameChatLorem", chat, 22, {560, 1000}, {650, 0, 0});
    log.get<Label>()->setAlignment(TextAlign::TopLeft);
}

}  // namespace okey
