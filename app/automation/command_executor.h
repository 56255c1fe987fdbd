#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "app/automation/command.h"
#include "platform/scene/math.h"

namespace okey {
class Node;
class Scene;
}  // namespace okey

namespace okey::automation {

// What the commands reach outside the scene.
class AutomationHost {
  public:
    virtual ~AutomationHost() = default;
    virtual Scene& scene() = 0;
    virtual double now() const = 0;  // seconds of frame-clock time
    virtual bool saveScreenshot(const std::string& file, std::string& error) = 0;
    virtual void requestQuit() = 0;
    // A key goes down and up as the keyboard would send it; false with a reason for a name no
    // key has.
    virtual bool pressKey(const std::string& name, KeyModifiers modifiers, std::string& error) = 0;
};

// Runs the channel's commands on the UI thread, one after the other: most finish at once; a
// wait or a drag runs over several frames and the next command waits for it. Every command is
// answered with exactly one JSON line; a bad one with {"error": ...} and no change.
class CommandExecutor {
  public:
    static constexpr int kDragSteps = 8;

    CommandExecutor(AutomationHost& host, std::function<void(const std::string&)> answer)
        : m_host(host), m_answer(std::move(answer)) {}

    void submit(std::string line) { m_queue.push_back(std::move(line)); }
    // Once per frame, before the frame's update.
    void step();
    // Once per frame after it went to the screen (`drawn`: something changed and was drawn).
    // A "frame" command waiting since before this frame is answered here.
    void frameEnded(bool drawn, long long framesDrawn);
    bool busy() const { return m_job.has_value() || !m_queue.empty(); }

  private:
    struct Job {
        CommandKind kind;
        double until = 0;  // wait
        Vec2 from, to;     // drag
        int stepsDone = 0;
        std::string path;  // frame
    };

    // False when the command keeps running in m_job.
    bool start(const std::string& line);
    bool advanceJob();
    void error(const std::string& message);
    void ok(const std::string& extraJsonMembers = {});
    // The hit node at `at` as a JSON value ("null" when nothing).
    std::string hitAt(Vec2 at) const;
    std::optional<Vec2> centreOf(const std::string& path);

    AutomationHost& m_host;
    std::function<void(const std::string&)> m_answer;
    std::deque<std::string> m_queue;
    std::optional<Job> m_job;
    Vec2 m_pointer;
};

// The centre of the node's rectangle in canvas units of the root.
Vec2 worldCentre(const Node& node);

}  // namespace okey::automation
