// The built-in ads entries without an ads SDK.
#include "Runtime/Platform/iOS/PlatformAds.h"

void AdsRegisterNative()
{
}

void AdsInit(const std::string&, bool, bool, const std::string&)
{
}

bool AdsShow(const std::string&, const std::string&, const std::string&)
{
    return false;
}

bool AdsCanShowAds(const std::string&)
{
    return false;
}

void AdsSetLogLevel(bool)
{
}

void AdsSetCampaignDataURL(const std::string&, int)
{
}
