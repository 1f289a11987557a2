// An object that answers messages by name, as the platform's objects do: a handler is installed per
// selector, and "responds to" a selector means a handler is installed for it. The notification
// centre and the delegate forwarding ask it before they call.
#pragma once

#include <functional>
#include <map>
#include <string>

class HostObject
{
public:
    // The argument's type is the selector's: notification handlers get a const HostNotification*.
    typedef std::function<void(const void* argument)> Handler;

    HostObject() = default;
    // Removes the object from the default notification centre: a notification never reaches a dead
    // observer.
    virtual ~HostObject();
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;

    void Implement(const std::string& selector, Handler handler);
    bool RespondsTo(const std::string& selector) const;
    // Calls the handler; false (nothing called) when the object does not respond to the selector.
    bool Perform(const std::string& selector, const void* argument) const;

private:
    std::map<std::string, Handler> m_Handlers;
};
