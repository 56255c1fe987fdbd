#pragma once

namespace okey {

// A phone shows its keyboard only for a focused text element of the page, never for a canvas:
// while a field of the game has the focus, an input element kept off-screen by the page's script
// has the page's, and what is typed into it comes back as the desktop's typing does (text-input
// events, Backspace and Enter as key presses).
void showBrowserTextEntry(bool shown);

}  // namespace okey
