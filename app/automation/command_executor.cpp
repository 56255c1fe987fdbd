/*
 * Runs queued command lines against the scene and reports the results as JSON. step() passes lines
 * to start(), which finishes a command at once or leaves a job in m_job; while a job is there no
 * further line is taken. A wait or a drag is carried on by advanceJob() in later steps, a frame
 * command is closed by frameEnded(). m_pointer keeps the last pointer place between commands, so a
 * release happens where the last press, move or drag left it.
 */
#include "app/automation/command_executor.h"

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>
#include <cstdio>

#include "app/automation/node_dump.h"
#include "app/automation/node_path.h"
#include "platform/scene/event_system.h"
#include "platform/scene/input_field.h"
#include "platform/scene/scene.h"

namespace okey::automation {

namespace {

// Serialising adds the outer quotes and the escapes, so a quote or backslash in a path or message
// does not end the JSON string early.
std::string quoted(std::string_view s) {
    return boost::json::serialize(boost::json::string(s));
}

// %g keeps six significant digits: 1234.5678 is written as 1234.57.
std::string pointJson(Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%g,%g]", p.x, p.y);
    return buf;
}

}  // namespace

// The middle is taken in the node's own space and then transformed, so it holds for a rectangle
// that is not centred on the origin: x from -10 to 30 gives a local 10.
Vec2 worldCentre(const Node& node) {
    Rect r = node.rect();
    return node.worldTransform().apply({(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2});
}

void CommandExecutor::step() {
    while (true) {
        // False from either call ends this step until the next frame. True goes round again, so
        // several quick commands run in one frame, and the line after a finished wait starts in
        // the same step.
        if (m_job && !advanceJob()) return;
        if (m_queue.empty()) return;
        std::string line = std::move(m_queue.front());
        m_queue.pop_front();
        if (!start(line)) return;
    }
}

void CommandExecutor::error(const std::string& message) {
    m_answer("{\"error\":" + quoted(message) + "}");
}

void CommandExecutor::ok(const std::string& extra) {
    m_answer(extra.empty() ? "{\"ok\":true}" : "{\"ok\":true," + extra + "}");
}

std::string CommandExecutor::hitAt(Vec2 at) const {
    Node* hit = m_host.scene().events().hitTest(at);
    return hit ? quoted(pathOf(*hit)) : "null";
}

// Sends the error answer itself when the path does not resolve; a caller that gets nullopt must
// return without answering again.
std::optional<Vec2> CommandExecutor::centreOf(const std::string& path) {
    auto found = resolveNodePath(m_host.scene().root(), path);
    if (auto* message = std::get_if<std::string>(&found)) {
        error(*message);
        return std::nullopt;
    }
    return worldCentre(*std::get<Node*>(found));
}

bool CommandExecutor::start(const std::string& line) {
    auto parsed = parseCommand(line);
    if (auto* e = std::get_if<ParseError>(&parsed)) {
        error(e->message);
        return true;
    }
    const Command& c = std::get<Command>(parsed);
    EventSystem& events = m_host.scene().events();
    switch (c.kind) {
        case CommandKind::Click:
        case CommandKind::DoubleClick:
        case CommandKind::Press: {
            auto at = centreOf(c.path);
            if (!at) return true;
            // Looked up before the events go out, since their handlers may change what lies there.
            // It can differ from the node asked for when another one covers its centre.
            std::string hit = hitAt(*at);
            m_pointer = *at;
            events.pointerMove(*at);
            int clicks = c.kind == CommandKind::DoubleClick ? 2 : 1;
            for (int i = 0; i < clicks; ++i) {
                // The second press of a double click is stamped 0.05 s after the first, without
                // any real waiting.
                events.pointerDown(*at, m_host.now() + i * 0.05);
                // A press stays down, for later moves and a release command to continue.
                if (c.kind != CommandKind::Press) events.pointerUp(*at);
            }
            ok("\"hit\":" + hit);
            return true;
        }
        case CommandKind::Move:
            m_pointer = c.point;
            events.pointerMove(c.point);
            ok("\"at\":" + pointJson(c.point));
            return true;
        case CommandKind::Release:
            if (!events.pointerPressed()) {
                error("release: no press to end");
                return true;
            }
            {
                std::string hit = hitAt(m_pointer);
                events.pointerUp(m_pointer);
                ok("\"hit\":" + hit);
            }
            return true;
        case CommandKind::DragToNode:
        case CommandKind::DragToPoint: {
            auto from = centreOf(c.path);
            if (!from) return true;
            Vec2 to = c.point;
            if (c.kind == CommandKind::DragToNode) {
                // Both ends are resolved before the pointer goes down, so a bad target leaves no
                // press behind.
                auto target = centreOf(c.targetPath);
                if (!target) return true;
                to = *target;
            }
            m_pointer = *from;
            events.pointerMove(*from);
            events.pointerDown(*from, m_host.now());
            // The target is stored as a point: a node that moves during the drag is not followed.
            m_job = Job{c.kind, 0, *from, to, 0, {}};
            return false;
        }
        case CommandKind::Type: {
            if (!events.focusedInput()) {
                error("type: no input field has the focus");
                return true;
            }
            events.textInput(c.text);
            ok();
            return true;
        }
        case CommandKind::Key: {
            std::string why;
            if (!m_host.pressKey(c.text, c.modifiers, why))
                error(why);
            else
                ok();
            return true;
        }
        case CommandKind::Wait:
            // At clock 12, "wait 1.5" ends in the first step at 13.5 or later. Even "wait 0" is
            // answered no sooner than the next step.
            m_job = Job{c.kind, m_host.now() + c.seconds, {}, {}, 0, {}};
            return false;
        case CommandKind::Screenshot: {
            std::string why;
            if (!m_host.saveScreenshot(c.text, why))
                error(why);
            else
                ok("\"file\":" + quoted(c.text));
            return true;
        }
        case CommandKind::Quit:
            ok();
            m_host.requestQuit();
            // Together with the false below, this keeps the lines already queued from running
            // after the quit.
            m_queue.clear();
            return false;
        case CommandKind::Frame: {
            if (!c.path.empty()) {
                auto found = resolveNodePath(m_host.scene().root(), c.path);
                if (auto* message = std::get_if<std::string>(&found)) {
                    error(*message);
                    return true;
                }
            }
            // Keeps the path and not the node found above, whose pointer might not outlast the
            // frame.
            m_job = Job{c.kind, 0, {}, {}, 0, c.path};
            return false;
        }
        case CommandKind::Dump: {
            Node* node = &m_host.scene().root();
            if (!c.path.empty()) {
                auto found = resolveNodePath(m_host.scene().root(), c.path);
                if (auto* message = std::get_if<std::string>(&found)) {
                    error(*message);
                    return true;
                }
                node = std::get<Node*>(found);
            }
            ok("\"node\":" + boost::json::serialize(dumpNode(*node)));
            return true;
        }
    }
    error("unhandled command");
    return true;
}

void CommandExecutor::frameEnded(bool drawn, long long framesDrawn) {
    if (!m_job || m_job->kind != CommandKind::Frame) return;
    std::string extra = "\"drawn\":" + std::string(drawn ? "true" : "false") +
                        ",\"frame\":" + std::to_string(framesDrawn);
    if (!m_job->path.empty()) {
        // The node may have gone during the frame (a tile destroyed): then it has no place.
        auto found = resolveNodePath(m_host.scene().root(), m_job->path);
        if (Node** node = std::get_if<Node*>(&found)) {
            Vec3 at = (*node)->position();
            extra += ",\"world\":" + pointJson({at.x, at.y});
        } else {
            extra += ",\"world\":null";
        }
    }
    // Cleared before the answer goes out, so busy() no longer counts this job if the receiver
    // asks.
    m_job.reset();
    ok(extra);
}

bool CommandExecutor::advanceJob() {
    Job& j = *m_job;
    // Answered by frameEnded once the frame is on the screen.
    if (j.kind == CommandKind::Frame) return false;
    if (j.kind == CommandKind::Wait) {
        if (m_host.now() < j.until) return false;
        m_job.reset();
        ok();
        return true;
    }
    // A drag: one pointer move per frame along the line, then the release at the target.
    EventSystem& events = m_host.scene().events();
    ++j.stepsDone;
    // From x 100 to 180 the first step gives 110; the eighth has t = 1 and lands on 180, where the
    // release follows in the same step.
    float t = static_cast<float>(j.stepsDone) / kDragSteps;
    m_pointer = {j.from.x + (j.to.x - j.from.x) * t, j.from.y + (j.to.y - j.from.y) * t};
    events.pointerMove(m_pointer);
    if (j.stepsDone < kDragSteps) return false;
    std::string hit = hitAt(m_pointer);
    events.pointerUp(m_pointer);
    // j refers into m_job and must not be used after this.
    m_job.reset();
    ok("\"hit\":" + hit);
    return true;
}

}  // namespace okey::automation
