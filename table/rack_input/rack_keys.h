#pragma once

#include "platform/scene/event_system.h"
#include "platform/scene/node.h"

namespace okey {

class FunctionsScript;
class Scene;

// Playing a hand from the keyboard. The arrows choose a rack tile (a frame marks it); with Shift
// they move it along the rack or to the other row. Space draws from the middle pile, A takes the
// neighbour's discard, Return (or Delete) discards the chosen tile, G finishes with it on the
// indicator, S and C arrange runs and pairs, T opens the chat. Each goes through the move the
// pointer makes (the tile's own drop, the buttons' own clicks), so the checks, the messages to
// the server and the rollbacks are the same.
class RackKeys {
  public:
    // Binds the focus frame (VIREL/*RackFocus); throws LayoutBindingError when it is missing.
    RackKeys(FunctionsScript& game, Scene& scene);

    // True when the key meant something at the table.
    bool handle(const KeyPress& key);
    // Once a frame, after the server's messages: a tile drawn by key goes to the rack's first
    // free slot, and the frame follows the chosen tile.
    void frame();

    Node* chosen() const { return m_chosen.get(); }

  private:
    bool atTable() const;
    void placeMark();
    void choose(Node* tile);
    void chooseAlong(int step);
    void chooseOtherRow();
    void moveChosen(int columns, bool otherRow);
    void take();
    void dropChosenOn(Node* target);
    void pressButton(const NodeHandle& button);
    Node* slotAt(float x, float y) const;
    Node* rackTileAt(float x, float y) const;

    FunctionsScript& m_game;
    NodeHandle m_mark;
    NodeHandle m_chosen;
    bool m_drawByKey = false;
};

}  // namespace okey
