/*
 * Holds three start-up behaviours: one starts an analytics session, one asks the game platform to
 * authenticate the local player and logs the answer, and one writes the ad mediation's events to
 * the log. The first two make a single call from Start. The ad logger works in pairs: it registers
 * its handlers when enabled and takes the same ones away when disabled, so they are built once and
 * kept in its fields. The handlers write log lines and change nothing else.
 */
#include "Scripts/Game/Services/StartupComponents.h"

#include <string>

#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/Services/AdMediation.h"
#include "Scripts/Game/Services/AnalyticsService.h"

namespace Game
{
    using System::Collections::Hashtable;

    namespace
    {
        void LogServiceLine(const std::string& line)
        {
            OrvixEngine::Debug::Log(Tarmic::StringNewUTF8(line.c_str()));
        }

        // The null test is needed before the conversion; a missing text and a text that reads
        // "null" look the same in the log.
        std::string TextOrNull(TarmicString* text)
        {
            return text != nullptr ? Tarmic::StringToUTF8(text) : std::string("null");
        }

        // A record or any value, as the JSON the service sent.
        std::string WrittenValue(TarmicObject* value)
        {
            // Two cases print null: a null value, which never reaches the serializer, and a null
            // text returned by the serializer, which TextOrNull catches.
            return value != nullptr ? TextOrNull(JsonCodec::Serialize(value)) : std::string("null");
        }
    }

    void AnalyticsAutoStart::Start()
    {
        AnalyticsService::StartSession(Tarmic::StringNewUTF8(""), true);
    }

    void GameCenterLogin::Start()
    {
        using OrvixEngine::SocialPlatforms::GameCenter::GameCenterPlatform;
        GameCenterPlatform* platform = static_cast<GameCenterPlatform*>(Tarmic::ObjectNew(GameCenterPlatform::Class()));
        GameCenterLogin* self = this;
        // The result arrives through the callback, which leads to OnAuthenticated. That method
        // only logs it, so a refused sign-in stops nothing else here.
        platform->Authenticate(nullptr, OrvixEngine::SocialPlatforms::GameCenter::BoolCallback::FromLambda([self](bool signedIn) { self->OnAuthenticated(signedIn); }));
    }

    void GameCenterLogin::OnAuthenticated(bool signedIn)
    {
        LogServiceLine(signedIn ? "Game service: the local player is signed in" : "Game service: the local player is not signed in");
    }

    void AdEventLogger::MakeHandlers()
    {
        // One field stands for the whole set, because all the handlers are assigned in the same
        // run. A new handler belongs below this test, with a matching add in OnEnable and remove
        // in OnDisable.
        if (sessionStarted != nullptr)
            return;
        sessionStarted = ServiceEvent::FromLambda([] { LogServiceLine("Ad events: session started"); });
        sessionError = ServiceCodeEvent::FromLambda([](int32_t code) { LogServiceLine("Ad events: session error " + std::to_string(code)); });
        // The code is printed whether or not an ad is available: true with 0 gives "Ad events: ad
        // available yes, error 0".
        availability = ServiceFlagCodeEvent::FromLambda([](bool available, int32_t code) {
            LogServiceLine(std::string("Ad events: ad available ") + (available ? "yes" : "no") + ", error " + std::to_string(code));
        });
        willClose = ServiceEvent::FromLambda([] { LogServiceLine("Ad events: ad will close"); });
        rewarded = ServiceRecordEvent::FromLambda([](Hashtable* reward) { LogServiceLine("Ad events: reward " + WrittenValue(reward)); });
        offerDisplayed = ServiceRecordEvent::FromLambda([](Hashtable* offer) { LogServiceLine("Ad events: offer shown " + WrittenValue(offer)); });
        offerClosed = ServiceRecordEvent::FromLambda([](Hashtable* offer) { LogServiceLine("Ad events: offer closed " + WrittenValue(offer)); });
        // Title and body may each be null: id 7 with no title and the body "Hi" gives "Ad events:
        // notification 7 received: null / Hi".
        notificationReceived = ServiceNotificationEvent::FromLambda([](int32_t id, TarmicString* title, TarmicString* body) {
            LogServiceLine("Ad events: notification " + std::to_string(id) + " received: " + TextOrNull(title) + " / " + TextOrNull(body));
        });
        notificationOpened = ServiceNotificationEvent::FromLambda([](int32_t id, TarmicString* title, TarmicString* body) {
            LogServiceLine("Ad events: notification " + std::to_string(id) + " opened: " + TextOrNull(title) + " / " + TextOrNull(body));
        });
        configurationLoaded = ServiceObjectEvent::FromLambda([](TarmicObject* configuration) { LogServiceLine("Ad events: configuration " + WrittenValue(configuration)); });
        gameDataReceived = ServiceObjectEvent::FromLambda([](TarmicObject* data) { LogServiceLine("Ad events: game data " + WrittenValue(data)); });
    }

    void AdEventLogger::OnEnable()
    {
        // Must come first, since the fields are null until the handlers are built. Later enables
        // reuse the same delegates.
        MakeHandlers();
        AdMediation::add_onSessionStarted(sessionStarted);
        AdMediation::add_onSessionError(sessionError);
        AdMediation::add_onAdAvailabilityResponse(availability);
        AdMediation::add_onAdWillClose(willClose);
        AdMediation::add_onRewardedCompleted(rewarded);
        AdMediation::add_onOfferDisplayed(offerDisplayed);
        AdMediation::add_onOfferClosed(offerClosed);
        AdMediation::add_onNotificationReceived(notificationReceived);
        AdMediation::add_onNotificationOpened(notificationOpened);
        AdMediation::add_onConfigurationLoaded(configurationLoaded);
        AdMediation::add_onGameDataReceived(gameDataReceived);
    }

    // Removal works only with the very delegates that were added, as a newly made lambda delegate
    // would not match. Enabling, disabling and enabling again therefore leaves one handler on each
    // event, and an event is logged once.
    void AdEventLogger::OnDisable()
    {
        // Does nothing after an earlier OnEnable; without one, it makes sure that the removals
        // below are given real delegates instead of null fields.
        MakeHandlers();
        AdMediation::remove_onSessionStarted(sessionStarted);
        AdMediation::remove_onSessionError(sessionError);
        AdMediation::remove_onAdAvailabilityResponse(availability);
        AdMediation::remove_onAdWillClose(willClose);
        AdMediation::remove_onRewardedCompleted(rewarded);
        AdMediation::remove_onOfferDisplayed(offerDisplayed);
        AdMediation::remove_onOfferClosed(offerClosed);
        AdMediation::remove_onNotificationReceived(notificationReceived);
        AdMediation::remove_onNotificationOpened(notificationOpened);
        AdMediation::remove_onConfigurationLoaded(configurationLoaded);
        AdMediation::remove_onGameDataReceived(gameDataReceived);
    }
}

TARMIC_DEFINE_TABLE(Game::AnalyticsAutoStart)
TARMIC_DEFINE_TABLE(Game::GameCenterLogin)
TARMIC_DEFINE_TABLE(Game::AdEventLogger)
