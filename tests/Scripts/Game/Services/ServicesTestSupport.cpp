/*
 * Runs the game's service code in tests without a scene: kit messages come out of the pumps, go
 * through one delivery function and reach the service face whose listener name they carry. Set-up
 * installs that function with fixed device answers and settings, and tear-down removes it. Both
 * change state that the fixture itself does not hold, so every set-up needs its tear-down.
 * Callbacks under test write to one shared list, which set-up empties.
 */
#include "tests/Scripts/Game/Services/ServicesTestSupport.h"

#include <cstring>

#include "Platform/Services/AdMediation/AdMediationKit.h"
#include "Platform/Services/AdMediation/AdMediationTesting.h"
#include "Platform/Services/Analytics/AnalyticsTesting.h"
#include "Platform/Services/Interstitial/InterstitialKit.h"
#include "Platform/Services/Interstitial/InterstitialTesting.h"
#include "Platform/Services/Social/SocialKit.h"
#include "Platform/Services/Social/SocialTesting.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Input/PlatformEntries.h"
#include "Scripts/Game/Services/AdMediation.h"
#include "Scripts/Game/Services/BackendClient.h"
#include "Scripts/Game/Services/Interstitials.h"
#include "Scripts/Game/Services/ServiceListeners.h"
#include "Scripts/Game/Services/ServiceSettings.h"
#include "Scripts/Game/Services/SocialService.h"

namespace ServicesTests
{
    namespace
    {
        constexpr const char* kSettings = R"({"analyticsPhoneKey": "phone-key", "analyticsTabletKey": "tablet-key",
            "attributionDeveloperKey": "dev-key", "storeAppId": "store-id", "socialAppId": "social-id", "backendTitleId": "title-id"})";

        // What the engine's send-message would do, minus the scene: the listener's method by name.
        void Deliver(const char* objectName, const char* method, const char* message)
        {
            TarmicString* text = Tarmic::StringNewUTF8(message);
            // The names are compared by content, and the first match takes the message. A name
            // that matches none fails the running test instead of dropping the message, so a new
            // listener needs a branch here.
            if (std::strcmp(objectName, Game::AdMediation::kListenerName) == 0)
                Game::AdMediation::ReceiveNamed(method, text);
            else if (std::strcmp(objectName, Game::Interstitials::kListenerName) == 0)
                Game::Interstitials::ReceiveNamed(method, text);
            else if (std::strcmp(objectName, Game::SocialService::kListenerName) == 0)
                Game::SocialService::ReceiveNamed(method, text);
            else if (std::strcmp(objectName, Game::BackendClient::kReplyObjectName) == 0)
                (std::strcmp(method, "OnHttpResponse") == 0 ? Game::BackendClient::HandleResponse : Game::BackendClient::HandleError)(text);
            else
                ADD_FAILURE() << "a message for an object no listener has: " << objectName;
        }
    }

    const char* kDeviceModel = "Phone 6s";

    std::vector<std::string>& Heard()
    {
        // Built on the first call and kept for the whole process, so entries carry over between
        // tests unless they are cleared.
        static std::vector<std::string> s_Heard;
        return s_Heard;
    }

    void ServicesFixture::SetUpServices()
    {
        PlatformDeviceAnswers device;
        device.deviceModel = kDeviceModel;
        device.systemName = "RinkOS";
        device.systemVersion = "9.3";
        device.deviceUniqueIdentifier = "5A1E-D00D";
        PlatformDevice::AnswerWith(device);
        Game::ServiceListeners::ManualDelivery(true);
        OrvixServices_InstallDelivery(&Deliver);
        AdMediationKit::Testing::Reset();
        InterstitialKit::Testing::Reset();
        AnalyticsKit::Testing::Reset();
        SocialKit::Testing::Reset();
        Game::ServiceSettings::UseText(Tarmic::StringNewUTF8(kSettings));
        // Cleared last, so nothing heard during the steps above counts for the test.
        Heard().clear();
    }

    void ServicesFixture::TearDownServices()
    {
        // What a test left waiting ends here, not in the next test.
        AdMediationKit::Testing::RaiseEvent(AdMediationKit::kAdWillClose, "null");
        InterstitialKit::Testing::PostMessage(InterstitialKit::kDismissed, R"({"location": "Default"})");
        // These frames must run while Deliver is still installed, since they carry the two closing
        // messages raised above to the services.
        ServicesTest::RunFrames(2);
        OrvixServices_InstallDelivery(nullptr);
        Game::ServiceListeners::ManualDelivery(false);
        PlatformDevice::AnswerNothing();
    }

    // Static and public, so a fixture that does not derive from ServicesTest can pump the kits
    // too. A count of zero or less pumps nothing.
    void ServicesTest::RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            OrvixAdMediation_Pump();
            OrvixInterstitial_Pump();
            OrvixSocial_Pump();
        }
    }
}
