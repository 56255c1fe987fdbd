#include "core/controller/functions_script.h"

// The buttons under the rack, the declared hand and the opened tiles.
namespace okey {

void FunctionsScript::arrangeRuns() {}
void FunctionsScript::arrangePairs() {}
void FunctionsScript::seriDiz() {}
void FunctionsScript::ciftDiz() {}
void FunctionsScript::goPairsOrShow() {}
void FunctionsScript::ShowYerdekiTaslar() {}
void FunctionsScript::ShowciftAskPanel() {}
void FunctionsScript::CheckForhand(int /*tileId*/) {}
void FunctionsScript::YerdekiTaslar() {}

}  // namespace okey
