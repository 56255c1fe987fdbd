#include "core/controller/functions_script.h"

// The server's tile events at the table; each one is filled in with its own file here.
namespace okey {

Vec3 FunctionsScript::putLoc(const json::Value& /*msg*/) const {
    return {};
}
void FunctionsScript::tableSnapshot(const json::Value& /*msg*/) {}
void FunctionsScript::reDeal(const json::Value& /*msg*/) {}
void FunctionsScript::indicatorBonus(const json::Value& /*msg*/) {}
void FunctionsScript::discard(const json::Value& /*msg*/) {}
void FunctionsScript::rank(const json::Value& /*msg*/) {}
void FunctionsScript::draw(const json::Value& /*msg*/) {}
void FunctionsScript::take(const json::Value& /*msg*/) {}
void FunctionsScript::pairsWon(const json::Value& /*msg*/) {}
void FunctionsScript::goesPairs(const json::Value& /*msg*/) {}
void FunctionsScript::pot(const json::Value& /*msg*/) {}
void FunctionsScript::okeyDiscarded(const json::Value& /*msg*/) {}
void FunctionsScript::passNotice(const json::Value& /*msg*/) {}
void FunctionsScript::alreadyGoingPairs(const json::Value& /*msg*/) {}
void FunctionsScript::automaticDiscard(const json::Value& /*msg*/) {}
void FunctionsScript::BackPut1(std::uint8_t /*tileId*/) {}
void FunctionsScript::BackToStaka(std::uint8_t /*tileId*/) {}

}  // namespace okey
