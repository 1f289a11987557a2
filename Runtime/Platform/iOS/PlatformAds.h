// The platform side of the engine's built-in advertising service. This player carries no ads SDK:
// every entry accepts its arguments and answers "no ads".
#pragma once

#include <string>

void AdsRegisterNative();
void AdsInit(const std::string& gameId, bool testMode, bool debugLogs, const std::string& engineVersion);
bool AdsShow(const std::string& zoneId, const std::string& rewardItemKey, const std::string& options);
bool AdsCanShowAds(const std::string& zoneId);
void AdsSetLogLevel(bool verbose);
void AdsSetCampaignDataURL(const std::string& url, int mode);
