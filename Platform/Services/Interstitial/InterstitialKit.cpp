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

        struct Kit
        {
            std::string listener;
            std::set<std::string> cached;
            // Location to the pump count at which its cache request completes.
            std::map<std::string, uint64_t> caching;
            int cacheFrames = kDefaultCacheFrames;
            Testing::ShowEnd end = Testing::ShowEnd::kDismissed;
            std::string errorName = "Internal";
            Services::Outbox outbox;
            Services::CallLog log;
        };

        Kit& GetKit()
        {
            static Kit s_Kit;
            return s_Kit;
        }

        std::string TextOf(const char* text)
        {
            return text != nullptr ? std::string(text) : std::string();
        }

        void Post(Kit& kit, const char* method, const std::string& location, const std::string* error = nullptr)
        {
            if (kit.listener.empty())
                return;
            nlohmann::json message = { { "location", location } };
            if (error != nullptr)
                message["error"] = *error;
            kit.outbox.Post(kit.listener, method, message.dump());
        }
    }
}

using namespace InterstitialKit;

extern "C"
{
    void OrvixInterstitial_SetListener(const char* objectName)
    {
        Kit& kit = GetKit();
        kit.listener = TextOf(objectName);
        kit.log.Record("listener " + kit.listener);
    }

    bool OrvixInterstitial_Has(const char* location)
    {
        Kit& kit = GetKit();
        const std::string name = TextOf(location);
        kit.log.Record("has " + name);
        return kit.cached.count(name) != 0;
    }

    void OrvixInterstitial_Cache(const char* location)
    {
        Kit& kit = GetKit();
        const std::string name = TextOf(location);
        kit.log.Record("cache " + name);
        if (kit.cached.count(name) == 0 && kit.caching.count(name) == 0)
            kit.caching[name] = kit.outbox.GetPumpCount() + uint64_t(kit.cacheFrames);
    }

    void OrvixInterstitial_Show(const char* location)
    {
        Kit& kit = GetKit();
        const std::string name = TextOf(location);
        kit.log.Record("show " + name);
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
        kit.outbox.Pump();
        for (auto it = kit.caching.begin(); it != kit.caching.end();)
        {
            if (it->second <= kit.outbox.GetPumpCount())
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
            { "OrvixInterstitial_SetListener", Services::EraseEntry(&OrvixInterstitial_SetListener) },
            { "OrvixInterstitial_Has", Services::EraseEntry(&OrvixInterstitial_Has) },
            { "OrvixInterstitial_Cache", Services::EraseEntry(&OrvixInterstitial_Cache) },
            { "OrvixInterstitial_Show", Services::EraseEntry(&OrvixInterstitial_Show) },
            { "OrvixInterstitial_Pump", Services::EraseEntry(&OrvixInterstitial_Pump) },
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
        kit.outbox.Clear();
        kit.log.Clear();
    }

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
        if (!kit.listener.empty())
            kit.outbox.Post(kit.listener, method, message);
    }

    const std::vector<std::string>& GetCallLog()
    {
        return GetKit().log.GetLines();
    }
}
