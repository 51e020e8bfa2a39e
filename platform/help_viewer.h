// The device's help viewer on the desktop (help_viewer.cpp).
#pragma once

namespace device {

// From now on, a help page the desktop cannot open is told to the user.
void startHelpViewer();

}  // namespace device
