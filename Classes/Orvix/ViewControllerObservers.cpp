// The six view-controller notifications and their observers.
#include "Classes/Orvix/ViewControllerObservers.h"

#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostObject.h"

// A fixed table pairs each handler selector with its notification name, and adding and removing
// observers both walk it, so the two stay in step when a row is added.
const char* const kOrvixViewWillAppear = "kOrvixViewWillAppear";
const char* const kOrvixViewDidAppear = "kOrvixViewDidAppear";
const char* const kOrvixViewWillDisappear = "kOrvixViewWillDisappear";
const char* const kOrvixViewDidDisappear = "kOrvixViewDidDisappear";
const char* const kOrvixInterfaceWillChangeOrientation = "kOrvixInterfaceWillChangeOrientation";
const char* const kOrvixInterfaceDidChangeOrientation = "kOrvixInterfaceDidChangeOrientation";

namespace
{
    // name points at the constant's variable, hence the extra dereference where it is used.
    struct Pair
    {
        const char* selector;
        const char* const* name;
    };

    const Pair kPairs[] = {
        { "viewDidDisappear:", &kOrvixViewDidDisappear },
        { "viewWillDisappear:", &kOrvixViewWillDisappear },
        { "viewDidAppear:", &kOrvixViewDidAppear },
        { "viewWillAppear:", &kOrvixViewWillAppear },
        { "interfaceWillChangeOrientation:", &kOrvixInterfaceWillChangeOrientation },
        { "interfaceDidChangeOrientation:", &kOrvixInterfaceDidChangeOrientation },
    };
}

void AddViewControllerObservers(HostObject* object)
{
    if (object == nullptr)
        return;
    for (const Pair& pair : kPairs)
    {
        // Handlers are looked up at this moment, so an object must have them in place before it is
        // added; one that gains a handler later is not observed for it.
        if (object->RespondsTo(pair.selector))
            HostNotificationCenter::Default().AddObserver(object, pair.selector, *pair.name);
    }
}

void RemoveViewControllerObservers(HostObject* object)
{
    if (object == nullptr)
        return;
    // Removal does not ask RespondsTo, so it covers names that were never added for this object.
    for (const Pair& pair : kPairs)
        HostNotificationCenter::Default().RemoveObserver(object, *pair.name);
}
