#pragma once

// The mouse wheel over a scrolled list scrolls the list. Without a guard, a
// pop-up, slider or spin box that scrolling brings under the pointer takes
// the following notches for itself and changes its value (and previews the
// change on the controller). The guard, one event filter for the whole
// application, hands a wheel over such a control to the scroll area around
// it unless the user has given the control the keyboard focus (clicked or
// tabbed into it), and keeps the wheel from giving it that focus.
//
// Every window and page of the toolkit installs it; installing it again
// changes nothing.

namespace trimvane {

void InstallWheelGuard();

}  // namespace trimvane
