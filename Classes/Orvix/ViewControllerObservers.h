// Observers of the engine's view-controller and orientation notifications (the ad banner and
// interstitial classes follow the engine's view controller through them).
#pragma once

class HostObject;

extern const char* const kOrvixViewWillAppear;
extern const char* const kOrvixViewDidAppear;
extern const char* const kOrvixViewWillDisappear;
extern const char* const kOrvixViewDidDisappear;
extern const char* const kOrvixInterfaceWillChangeOrientation;
extern const char* const kOrvixInterfaceDidChangeOrientation;

// For each of "viewDidDisappear:", "viewWillDisappear:", "viewDidAppear:", "viewWillAppear:",
// "interfaceWillChangeOrientation:" and "interfaceDidChangeOrientation:", in this order, that the
// object implements: an observer of its notification, from any sender.
void AddViewControllerObservers(HostObject* object);
// Removes the object's observers of all six names.
void RemoveViewControllerObservers(HostObject* object);
