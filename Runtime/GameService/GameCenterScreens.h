// The service's screens shown over the window's root view controller, one at a time.
#pragma once

class HostViewController;

// Shows the controller over the root view controller (animated); nothing without a root.
void PresentOnRootViewController(HostViewController* controller);
// Takes the shown controller down again (animated); nothing when none is shown.
void DismissRootModalViewController();
// The controller shown over the root, and the root it is shown over; null when none is.
HostViewController* GetRootPresentedViewController();
HostViewController* GetRootPresentingViewController();
