#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "platform/format/thousands.h"

// The pot, the own rank and the short notices of the hand.
namespace okey {

using namespace scene_access;

namespace {

constexpr int kPotText = 2;
constexpr int kRankText = 2;

}  // namespace

void FunctionsScript::rank(const json::Value& msg) {
    const std::string rank = fmt::formatThousands(msg["rank"].toInt64());
    setText(childOf(m_state.ProfileObject, kRankText), "Sıra " + rank);
}

void FunctionsScript::pot(const json::Value& msg) {
    setText(childOf(m_state.CanakObj, kPotText), fmt::formatThousands(msg["fcanak"].toInt64()));
}

// Someone discarded the okey, which empties the pot; the ring of an own win still showing means
// it was the own okey that won.
void FunctionsScript::okeyDiscarded(const json::Value& /*msg*/) {
    FunctionsState& s = m_state;
    m_services.audio.play("Audio/break");
    setText(childOf(s.CanakObj, kPotText), "0");
    if (shows(s.woncircleobj) && s.seat != 0)
        tableNotice("<color=#FF6C6C>Tebrikler okey attınız!</color>");
}

void FunctionsScript::passNotice(const json::Value& /*msg*/) {
    ToastBox2("Yetersiz puan (veya pas geçme)");
}

}  // namespace okey
