// What tests reach inside the show.
#pragma once

// The screen as the show prepares it under an all-black palette, before the fade-in:
// mode 13h, the glyphs cut from the sheet, the backdrop, page 0, WorkPalette loaded
// and the backdrop motion reset.
void PrepareScreen();
