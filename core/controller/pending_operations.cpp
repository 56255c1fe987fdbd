#include "core/controller/functions_script.h"

// Operations of the features still being built (gifts, leaderboards). The controls are wired to
// them already, so each feature only fills in its body here or moves it to its own folder.
namespace okey {

void FunctionsScript::leaderStatsReq(const Node& /*view*/) {}
void FunctionsScript::showNoGift(Node& /*seatView*/) {}
void FunctionsScript::closeLeaders() {}

}  // namespace okey
