// Line and column of an offset counted from the start of a window's text,
// the way every position the editor holds must describe its offset.
#pragma once

#include <cstdint>

#include "buffer/Window.h"

TextPos RecountPosition(const VaviWindow& w, uint32_t offset);
