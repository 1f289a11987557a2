// Observers of notifications and the objects that answer them.
#include "Platform/Host/HostNotificationCenter.h"

#include <algorithm>

#include "Platform/Host/HostObject.h"

// Delivers posted notifications to objects that look up a handler by selector. AddObserver records
// who wants which name, Post picks the matching records, and HostObject::Perform runs the handler
// installed through Implement. The centre stores plain observer pointers and owns no observer,
// which is why an object withdraws its registrations from the default centre on destruction.
HostObject::~HostObject()
{
    HostNotificationCenter::Default().RemoveObserver(this);
}

void HostObject::Implement(const std::string& selector, Handler handler)
{
    // An empty handler uninstalls the selector, so the map holds only callable entries and
    // RespondsTo needs just a lookup.
    if (handler)
        m_Handlers[selector] = std::move(handler);
    else
        m_Handlers.erase(selector);
}

bool HostObject::RespondsTo(const std::string& selector) const
{
    return m_Handlers.find(selector) != m_Handlers.end();
}

bool HostObject::Perform(const std::string& selector, const void* argument) const
{
    const auto found = m_Handlers.find(selector);
    if (found == m_Handlers.end())
        return false;
    // A copy: the handler may replace itself.
    const Handler handler = found->second;
    handler(argument);
    return true;
}

void HostNotificationCenter::AddObserver(HostObject* observer, const std::string& selector, const std::string& name, const void* sender)
{
    if (observer == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // IDs are not reused, so a registration that is removed and made again counts as a new one.
    m_Registrations.push_back(Registration{ m_NextID++, observer, selector, name, sender });
}

void HostNotificationCenter::RemoveObserver(HostObject* observer)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // remove_if keeps the remaining registrations in order, which Post relies on for its calling
    // order.
    m_Registrations.erase(std::remove_if(m_Registrations.begin(), m_Registrations.end(),
                              [observer](const Registration& r) { return r.observer == observer; }),
        m_Registrations.end());
}

void HostNotificationCenter::RemoveObserver(HostObject* observer, const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Registrations.erase(std::remove_if(m_Registrations.begin(), m_Registrations.end(),
                              [&](const Registration& r) { return r.observer == observer && r.name == name; }),
        m_Registrations.end());
}

// Takes no lock itself; Post calls it with m_Lock held.
bool HostNotificationCenter::IsRegistered(uint64_t id) const
{
    return std::any_of(m_Registrations.begin(), m_Registrations.end(), [id](const Registration& r) { return r.id == id; });
}

void HostNotificationCenter::Post(const std::string& name, const void* sender, const HostDictionary& userInfo)
{
    // Lives on this stack frame, so a handler must copy whatever it wants to keep after the post.
    HostNotification notification;
    notification.name = name;
    notification.object = sender;
    notification.userInfo = userInfo;

    // Held while the handlers run. Being recursive, it lets a handler add, remove or post on the
    // same thread, while other threads wait for the post to end.
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // A copy, because a handler that adds or removes observers changes m_Registrations and would
    // invalidate an iteration over it.
    std::vector<Registration> matching;
    for (const Registration& r : m_Registrations)
    {
        if (r.name == name && (r.sender == nullptr || r.sender == sender))
            matching.push_back(r);
    }
    for (const Registration& r : matching)
    {
        // Checked again before each call: if the first handler removes the second observer,
        // perhaps by destroying it, its pointer is not touched. An observer without a handler for
        // the selector is passed over, as Perform then just returns false.
        if (IsRegistered(r.id))
            r.observer->Perform(r.selector, &notification);
    }
}

size_t HostNotificationCenter::CountObservers(const HostObject* observer) const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Counts registrations, so an observer added for two names counts as 2.
    return size_t(std::count_if(m_Registrations.begin(), m_Registrations.end(), [observer](const Registration& r) { return r.observer == observer; }));
}

bool HostNotificationCenter::IsObserving(const HostObject* observer, const std::string& name) const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return std::any_of(m_Registrations.begin(), m_Registrations.end(), [&](const Registration& r) { return r.observer == observer && r.name == name; });
}

HostNotificationCenter& HostNotificationCenter::Default()
{
    // Never destroyed: objects with static lifetime leave it in their destructors.
    static HostNotificationCenter* s_Center = new HostNotificationCenter();
    return *s_Center;
}
