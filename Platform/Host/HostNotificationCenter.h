// The notification centre: observers register a selector for a notification name (optionally only
// from one sender); a post calls every matching observer's handler, in registration order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class HostObject;

// Keys and values of a notification's user information (texts; data travels as bytes in a text).
typedef std::map<std::string, std::string> HostDictionary;

struct HostNotification
{
    std::string name;
    // The sender; null when none.
    const void* object = nullptr;
    HostDictionary userInfo;
};

class HostNotificationCenter
{
public:
    // sender null: from any sender. Registering the same (observer, selector, name, sender) twice
    // registers it twice, as the platform does.
    void AddObserver(HostObject* observer, const std::string& selector, const std::string& name, const void* sender = nullptr);
    // Every registration of the observer; or only those for one name.
    void RemoveObserver(HostObject* observer);
    void RemoveObserver(HostObject* observer, const std::string& name);
    // Observers added or removed by a handler during the post take effect for later posts; a removed
    // observer is not called any more.
    void Post(const std::string& name, const void* sender = nullptr, const HostDictionary& userInfo = HostDictionary());

    size_t CountObservers(const HostObject* observer) const;
    bool IsObserving(const HostObject* observer, const std::string& name) const;

    static HostNotificationCenter& Default();

private:
    struct Registration
    {
        uint64_t id;
        HostObject* observer;
        std::string selector;
        std::string name;
        const void* sender;
    };

    bool IsRegistered(uint64_t id) const;

    mutable std::recursive_mutex m_Lock;
    std::vector<Registration> m_Registrations;
    uint64_t m_NextID = 1;
};
