// The show's palettes; zero until the driver loads them.
#include "effects/show_palettes.h"

Palette WorkPalette{};
Palette BlackPalette{};
