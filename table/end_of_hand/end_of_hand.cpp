#include "core/controller/functions_script.h"

// The end of a hand: the shown hand, the own win and the new balances.
namespace okey {

void FunctionsScript::miniHand(const json::Value& /*group*/, float /*x*/, float /*y*/) {}
void FunctionsScript::showHand(const json::Value& /*msg*/) {}
void FunctionsScript::ownWin(const json::Value& /*msg*/) {}
void FunctionsScript::newBalances(const json::Value& /*msg*/) {}

}  // namespace okey
