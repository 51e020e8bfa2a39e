// Hit-testing: which window the mouse is over.
#pragma once

#include "platform/api.h"

namespace device {

struct Window;

// The deepest visible, enabled window under a screen point. A window that answers WM_NCHITTEST
// with HTTRANSPARENT lets the point through to the windows beneath it.
Window* windowAtPoint(POINT screen);

}  // namespace device
