// A table chat line arriving at a log of 9,990 characters: one received frame, from the socket's
// queue through the JSON parse and `Commands` to the log's new text (parsed and measured for its
// height) and the sender's speech bubble.
#include <benchmark/benchmark.h>

#include <string>

#include "core/status_script.h"
#include "platform/scene/label.h"
#include "tests/support/controller_rig.h"

namespace okey {
namespace {

// A log of chat lines as the table writes them, stamps and seat colours included.
std::string logOf(std::size_t characters) {
    const std::string line =
        "<size=21>[21:05]</size> <color=#98c379><noparse>Zeynep</noparse>:</color> "
        "<noparse>iyi oyunlar herkese, kolay gelsin</noparse>";
    std::string log;
    while (log.size() + line.size() + 1 <= characters) log += (log.empty() ? "" : "\n") + line;
    log.append(characters - log.size(), 'a');
    return log;
}

class Table {
  public:
    Table() {
        m_rig.buildRecording({.pictures = false}).start();
        m_rig.ws->pushOpen();
        m_rig.game->frame();
        m_rig.game->state().ProfileObject->get<StatusScript>()->nomre = "Ayşe";
        m_rig.ws->pushMessage(R"({"com":"jg"})");
        m_rig.game->frame();
        m_log = m_rig.game->state().GameChatLorem->get<Label>();
    }

    // The log as given, and no slide or fade left running from the last line.
    void setLog(const std::string& text) {
        m_rig.tweener.killAll();
        m_log->setText(text);
    }
    std::size_t logSize() const { return m_log->text().size(); }

    void receive(const std::string& text) {
        m_rig.ws->pushMessage(text);
        m_rig.game->frame();
    }

  private:
    test::ControllerRig m_rig;
    Label* m_log = nullptr;
};

void BM_ChatLineOntoA9990CharacterLog(benchmark::State& state) {
    Table table;
    const std::string log = logOf(9990);
    const std::string line = R"({"chat":[{"p":"2","name":"Zeynep","msg":"el bitti, tebrikler!"}]})";
    for (auto _ : state) {
        state.PauseTiming();
        table.setLog(log);
        state.ResumeTiming();
        table.receive(line);
    }
    if (table.logSize() <= log.size()) state.SkipWithError("the line was not appended");
}
BENCHMARK(BM_ChatLineOntoA9990CharacterLog)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace okey

BENCHMARK_MAIN();
