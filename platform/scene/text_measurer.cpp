/*
 * Defines the measurer interface's virtual destructor in a single translation unit.
 */
#include "platform/scene/text_measurer.h"

namespace okey {

TextMeasurer::~TextMeasurer() = default;

}  // namespace okey
