// The built-in ads wrappers.
#include "Scripts/Engine/OrvixAdsInternal.h"

#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine::Advertisements
{
    // Forwards the ads calls to the engine through CallInternal: each wrapper passes its arguments
    // unchanged to the table row named after it and hands back the row's result where there is
    // one. RemoveAllEventHandlers differs, as it makes no internal call and works on the static
    // delegate fields that the header's add, remove and CallOn methods share.
    void OrvixAdsInternal::RegisterNative()
    {
        CallInternal<InternalCalls::OrvixAdsInternal_RegisterNative>();
    }

    void OrvixAdsInternal::Init(TarmicString* gameId, bool testMode, bool debugLogs, TarmicString* orvixVersion)
    {
        CallInternal<InternalCalls::OrvixAdsInternal_Init>(gameId, testMode, debugLogs, orvixVersion);
    }

    bool OrvixAdsInternal::Show(TarmicString* zoneId, TarmicString* rewardItemKey, TarmicString* options)
    {
        return CallInternal<InternalCalls::OrvixAdsInternal_Show>(zoneId, rewardItemKey, options);
    }

    bool OrvixAdsInternal::CanShowAds(TarmicString* zoneId)
    {
        return CallInternal<InternalCalls::OrvixAdsInternal_CanShowAds>(zoneId);
    }

    void OrvixAdsInternal::SetLogLevel(int32_t level)
    {
        CallInternal<InternalCalls::OrvixAdsInternal_SetLogLevel>(level);
    }

    void OrvixAdsInternal::SetCampaignDataURL(TarmicString* url)
    {
        CallInternal<InternalCalls::OrvixAdsInternal_SetCampaignDataURL>(url);
    }

    void OrvixAdsInternal::RemoveAllEventHandlers()
    {
        // Nulling a field drops its whole handler list at once, after which the matching CallOn
        // method does nothing until a handler is added again. An event added to the class needs
        // its own line here, or its handlers survive the reset.
        onCampaignsAvailable = nullptr;
        onCampaignsFetchFailed = nullptr;
        onShow = nullptr;
        onHide = nullptr;
        onVideoCompleted = nullptr;
        onVideoStarted = nullptr;
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::Advertisements::OrvixAdsInternal)
