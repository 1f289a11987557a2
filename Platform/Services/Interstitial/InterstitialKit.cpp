/*
 * Keeps one process-wide record of the locations that have an interstitial ready and of those
 * still waiting for one. A cache request notes the pump count at which it is due, the per-frame
 * pump moves due locations to the ready set, and a show takes the location out again and posts at
 * most one message. The testing functions write to the same record, so they script what the next
 * pump or show does.
 */
#include "Platform/Services/Interstitial/InterstitialKit.h"

#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "Platform/Services/Interstitial/InterstitialTesting.h"

namespace InterstitialKit
{
    namespace
    {
        constexpr int kDefaultCacheFrames = 2;

        // A location can be in both cached and caching only through SetCached; the pump's later
        // insert into the set then changes nothing unless a show came in between.
        struct Kit
        {
            std::set<std::string> cached;
            // Location to the pump count at which its cache request completes.
            std::map<std::string, uint64_t> caching;
            int cacheFrames = kDefaultCacheFrames;
            Testing::ShowEnd end = Testing::ShowEnd::kDismissed;
            std::string errorName = "Internal";
            Services::Endpoint endpoint;
        };

        Kit& GetKit()
        {
            static Kit s_Kit;
            return s_Kit;
        }

        // A null error leaves the "error" field out of the message, which is how the endings other
        // than a failure are posted.
        void Post(Kit& kit, const char* method, const std::string& location, const std::string* error = nullptr)
        {
            nlohmann::json message = { { "location", location } };
            if (error != nullptr)
                message["error"] = *error;
            kit.endpoint.Post(method, message.dump());
        }
    }
}

using namespace InterstitialKit;

extern "C"
{
    void OrvixInterstitial_SetListener(const char* objectName)
    {
        GetKit().endpoint.SetListener(objectName);
    }

    // A location whose request is still pending answers false; it counts once a pump has moved it
    // to cached.
    bool OrvixInterstitial_Has(const char* location)
    {
        Kit& kit = GetKit();
        const std::string name = Services::TextOf(location);
        kit.endpoint.log.Record("has " + name);
        return kit.cached.count(name) != 0;
    }

    void OrvixInterstitial_Cache(const char* location)
    {
        Kit& kit = GetKit();
        const std::string name = Services::TextOf(location);
        kit.endpoint.log.Record("cache " + name);
        // A repeated request keeps the first due count, so asking every frame cannot push it back.
        // With the default of 2, a request at pump count 10 is due at 12. A setting of 0 still
        // waits for the next pump, since only the pump fills cached.
        if (kit.cached.count(name) == 0 && kit.caching.count(name) == 0)
            kit.caching[name] = kit.endpoint.outbox.GetPumpCount() + uint64_t(kit.cacheFrames);
    }

    void OrvixInterstitial_Show(const char* location)
    {
        Kit& kit = GetKit();
        const std::string name = Services::TextOf(location);
        kit.endpoint.log.Record("show " + name);
        // The erase both tests for the interstitial and uses it up, so a show scripted to fail or
        // to post nothing consumes it too.
        if (kit.cached.erase(name) == 0)
        {
            const std::string error = kNoAdFound;
            Post(kit, kFailed, name, &error);
            return;
        }
        switch (kit.end)
        {
            case Testing::ShowEnd::kDismissed: Post(kit, kDismissed, name); break;
            case Testing::ShowEnd::kClosed: Post(kit, kClosed, name); break;
            case Testing::ShowEnd::kClicked: Post(kit, kClicked, name); break;
            case Testing::ShowEnd::kFailed: Post(kit, kFailed, name, &kit.errorName); break;
            case Testing::ShowEnd::kNothing: break;
        }
    }

    void OrvixInterstitial_Pump()
    {
        Kit& kit = GetKit();
        // The outbox goes first, so the due counts below are compared with the count as this pump
        // leaves it.
        kit.endpoint.outbox.Pump();
        for (auto it = kit.caching.begin(); it != kit.caching.end();)
        {
            if (it->second <= kit.endpoint.outbox.GetPumpCount())
            {
                kit.cached.insert(it->first);
                it = kit.caching.erase(it);
            }
            else
                ++it;
        }
    }
}

namespace InterstitialKit
{
    Services::EntryPoint FindEntry(const char* name)
    {
        static const Services::NamedEntry kEntries[] = {
            ORVIX_SERVICE_ENTRY(OrvixInterstitial_SetListener),
            ORVIX_SERVICE_ENTRY(OrvixInterstitial_Has),
            ORVIX_SERVICE_ENTRY(OrvixInterstitial_Cache),
            ORVIX_SERVICE_ENTRY(OrvixInterstitial_Show),
            ORVIX_SERVICE_ENTRY(OrvixInterstitial_Pump),
        };
        return Services::FindEntry(kEntries, sizeof(kEntries) / sizeof(kEntries[0]), name);
    }
}

namespace InterstitialKit::Testing
{
    void Reset()
    {
        Kit& kit = GetKit();
        kit.cached.clear();
        kit.caching.clear();
        kit.cacheFrames = kDefaultCacheFrames;
        kit.end = ShowEnd::kDismissed;
        kit.errorName = "Internal";
        kit.endpoint.outbox.Clear();
        kit.endpoint.log.Clear();
    }

    // A negative count becomes 0; cast to uint64_t in the cache request it would wrap to a huge
    // number.
    void SetCacheFrames(int frames)
    {
        GetKit().cacheFrames = frames < 0 ? 0 : frames;
    }

    void SetShowEnd(ShowEnd end, const std::string& errorName)
    {
        GetKit().end = end;
        GetKit().errorName = errorName;
    }

    void SetCached(const std::string& location)
    {
        GetKit().cached.insert(location);
    }

    void PostMessage(const std::string& method, const std::string& message)
    {
        Kit& kit = GetKit();
        kit.endpoint.Post(method.c_str(), message);
    }

    const std::vector<std::string>& GetCallLog()
    {
        return GetKit().endpoint.log.GetLines();
    }
}
