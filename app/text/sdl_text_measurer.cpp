/*
 * Measures plain text by laying it out as one run with wrapping off, so only newlines start new
 * lines.
 */
#include "app/text/sdl_text_measurer.h"

#include "app/text/library_metrics.h"

namespace okey {

Vec2 SdlTextMeasurer::measure(std::string_view plainUtf8, float fontSize, bool bold) const {
    LibraryMetrics metrics(m_fonts);
    TextBlock block =
        layoutText({TextRun{std::string(plainUtf8), fontSize, Color{}, bold}}, 0, metrics);
    return {block.width, block.height};
}

}  // namespace okey
