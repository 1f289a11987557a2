// OrvixEngine.Advertisements.OrvixAdsInternal: the engine's own advertising service. This player has
// none: its internal calls answer "no ads", and nothing raises the six events.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace OrvixEngine::Advertisements
{
    // Declares the ads service to the script runtime and holds its events. The state is six static
    // delegate fields, so subscriptions belong to the class and not to an instance. Scripts change
    // them through the add and remove pairs, the CallOn methods invoke what is subscribed at that
    // moment, and RemoveAllEventHandlers empties all six. The remaining methods go to the engine's
    // internal calls and don't touch the fields.
    struct OrvixAdsInternal : TarmicObject
    {
        typedef System::Action Handler;
        // Only onVideoCompleted uses this type, because its handlers take two arguments. Raise
        // accepts a plain Handler, which is why that event is invoked by its own code in
        // CallOnVideoCompleted.
        typedef System::Action2<TarmicString*, bool> ResultHandler;

        // The class, field and method entries below describe to the runtime what the C++
        // declarations further down implement. A method added, renamed or removed in one list has
        // to change in the other as well.
        TARMIC_CLASS(OrvixAdsInternal, TarmicObject, "OrvixEngine.Advertisements", "OrvixAdsInternal", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(Handler*, onCampaignsAvailable, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Handler*, onCampaignsFetchFailed, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Handler*, onShow, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Handler*, onHide, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(ResultHandler*, onVideoCompleted, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Handler*, onVideoStarted, Tarmic::kFieldPrivate)
        TARMIC_METHOD(RegisterNative)
        TARMIC_METHOD(Init)
        TARMIC_METHOD(Show)
        TARMIC_METHOD(CanShowAds)
        TARMIC_METHOD(SetLogLevel)
        TARMIC_METHOD(SetCampaignDataURL)
        TARMIC_METHOD(add_onCampaignsAvailable)
        TARMIC_METHOD(remove_onCampaignsAvailable)
        TARMIC_METHOD(add_onCampaignsFetchFailed)
        TARMIC_METHOD(remove_onCampaignsFetchFailed)
        TARMIC_METHOD(add_onShow)
        TARMIC_METHOD(remove_onShow)
        TARMIC_METHOD(add_onHide)
        TARMIC_METHOD(remove_onHide)
        TARMIC_METHOD(add_onVideoStarted)
        TARMIC_METHOD(remove_onVideoStarted)
        TARMIC_METHOD(add_onVideoCompleted)
        TARMIC_METHOD(remove_onVideoCompleted)
        TARMIC_METHOD(RemoveAllEventHandlers)
        TARMIC_METHOD(CallOnCampaignsAvailable)
        TARMIC_METHOD(CallOnCampaignsFetchFailed)
        TARMIC_METHOD(CallOnShow)
        TARMIC_METHOD(CallOnHide)
        TARMIC_METHOD(CallOnVideoCompleted)
        TARMIC_METHOD(CallOnVideoStarted)

        static void RegisterNative();
        static void Init(TarmicString* gameId, bool testMode, bool debugLogs, TarmicString* orvixVersion);
        static bool Show(TarmicString* zoneId, TarmicString* rewardItemKey, TarmicString* options);
        static bool CanShowAds(TarmicString* zoneId);
        static void SetLogLevel(int32_t level);
        static void SetCampaignDataURL(TarmicString* url);

        // The add and remove pairs follow the naming of .NET event accessors, add_ or remove_
        // followed by the event's name. Each pair must name the same field in both halves, or a
        // handler could be added to one event and never found again when it is removed.
        static void add_onCampaignsAvailable(Handler* handler) { Tarmic::EventAdd(onCampaignsAvailable, handler); }
        static void remove_onCampaignsAvailable(Handler* handler) { Tarmic::EventRemove(onCampaignsAvailable, handler); }
        static void add_onCampaignsFetchFailed(Handler* handler) { Tarmic::EventAdd(onCampaignsFetchFailed, handler); }
        static void remove_onCampaignsFetchFailed(Handler* handler) { Tarmic::EventRemove(onCampaignsFetchFailed, handler); }
        static void add_onShow(Handler* handler) { Tarmic::EventAdd(onShow, handler); }
        static void remove_onShow(Handler* handler) { Tarmic::EventRemove(onShow, handler); }
        static void add_onHide(Handler* handler) { Tarmic::EventAdd(onHide, handler); }
        static void remove_onHide(Handler* handler) { Tarmic::EventRemove(onHide, handler); }
        static void add_onVideoStarted(Handler* handler) { Tarmic::EventAdd(onVideoStarted, handler); }
        static void remove_onVideoStarted(Handler* handler) { Tarmic::EventRemove(onVideoStarted, handler); }
        // Takes a ResultHandler where the other five events take a Handler, matching the type of
        // the field.
        static void add_onVideoCompleted(ResultHandler* handler) { Tarmic::EventAdd(onVideoCompleted, handler); }
        static void remove_onVideoCompleted(ResultHandler* handler) { Tarmic::EventRemove(onVideoCompleted, handler); }
        static void RemoveAllEventHandlers();

        // An event without subscribers is a null field, so calling this before any add, or after
        // RemoveAllEventHandlers, does nothing.
        static void CallOnCampaignsAvailable() { Raise(onCampaignsAvailable); }
        static void CallOnCampaignsFetchFailed() { Raise(onCampaignsFetchFailed); }
        static void CallOnShow() { Raise(onShow); }
        static void CallOnHide() { Raise(onHide); }
        // Both values reach the handlers unchanged. The flag says skipped, so a handler that
        // grants a reward has to look for false: a call with skipped = true still raises this
        // event, in spite of its name.
        static void CallOnVideoCompleted(TarmicString* rewardItemKey, bool skipped)
        {
            if (onVideoCompleted != nullptr)
                onVideoCompleted->Invoke(rewardItemKey, skipped);
        }
        static void CallOnVideoStarted() { Raise(onVideoStarted); }

    private:
        // Shared by the five events without arguments. The delegate arrives as a parameter, so the
        // null test and the call use the same pointer even if a handler clears or replaces the
        // static field while it runs.
        static void Raise(Handler* handler)
        {
            if (handler != nullptr)
                handler->Invoke();
        }
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::Advertisements::OrvixAdsInternal)
