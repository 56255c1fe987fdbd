#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene/event_system.h"
#include "platform/scene/node.h"
#include "platform/scene/revision.h"
#include "platform/scene/text_measurer.h"

namespace okey {

// The canvas: a root node of 1920 x 1080 canvas units, pivot at its centre, y up, and everything
// hanging under it. The frame loop calls update() and then collectGarbage() once per frame.
class Scene {
  public:
    static constexpr float kCanvasWidth = 1920;
    static constexpr float kCanvasHeight = 1080;

    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Node& root() { return *m_root; }
    const Node& root() const { return *m_root; }

    // A deep copy of `tmpl` (children and components) as the last child of `parent`, keeping the
    // template's local transform. References inside the template are remapped to the copy.
    Node& instantiate(const Node& tmpl, Node& parent);
    // Takes the node out of its parent at once and marks it and its subtree destroyed, so handles
    // to them test false; the memory is kept until collectGarbage(), so code still running on
    // the node in this step stays safe.
    void destroy(Node& node);
    void collectGarbage();

    // Calls update(dt) on every enabled component of every active node, in draw order. Nodes
    // created during the pass wait for the next frame; nodes destroyed during it are skipped.
    void update(float dt);

    EventSystem& events() { return *m_events; }
    const EventSystem& events() const { return *m_events; }

    void setTextMeasurer(const TextMeasurer* measurer) { m_textMeasurer = measurer; }
    const TextMeasurer* textMeasurer() const { return m_textMeasurer; }

    // Changes whenever anything that is drawn changed (outside decoration); see revision.h.
    std::uint64_t revision() const { return sceneRevision(); }
    // Changes whenever a decorative subtree's picture changed.
    std::uint64_t decorationRevision() const { return okey::decorationRevision(); }

  private:
    std::shared_ptr<Node> m_root;
    std::unique_ptr<EventSystem> m_events;
    std::vector<std::shared_ptr<Node>> m_graveyard;
    std::vector<Node*> m_updateOrder;  // kept from frame to frame, so a frame allocates nothing
    const TextMeasurer* m_textMeasurer = nullptr;
};

}  // namespace okey
