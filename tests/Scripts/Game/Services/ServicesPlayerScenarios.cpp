// The services in the headless player on the game's bundled resources: the settings table the
// builder writes, answers that reach the game through the engine's send-messages to the listener
// objects, and a session of the offline defaults that logs no error.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "Platform/Host/HostRunLoop.h"
#include "Platform/Services/AdMediation/AdMediationTesting.h"
#include "Platform/Services/GameService/GameServiceTesting.h"
#include "Platform/Services/Interstitial/InterstitialTesting.h"
#include "Platform/Services/Social/SocialTesting.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Input/PlatformEntries.h"
#include "Runtime/Network/WWWConnection.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Services/AdsManager.h"
#include "Scripts/Game/Services/AnalyticsManager.h"
#include "Scripts/Game/Services/OnlineLogin.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/Services/ServiceSettings.h"
#include "Scripts/Game/Services/SocialManager.h"
#include "Scripts/Game/Services/SocialService.h"
#include "Scripts/Game/Services/StartupComponents.h"
#include "tests/Classes/Orvix/LoopbackHTTPServer.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Support/LogCapture.h"

namespace GamePlayer
{
    namespace
    {
        // The game time handed to each player frame, a thirtieth of a second. It is not real time:
        // a loop of frames runs as fast as the machine allows.
        constexpr double kServicesFrame = 1.0 / 30.0;

        // Counts errors, exceptions and failed assertions; warnings and plain messages are left
        // out. The assignment binds loosest, so the three comparisons together choose between 1
        // and 0 for each entry.
        int ErrorEntries(const LogCapture& log)
        {
            int errors = 0;
            for (LogType type : log.Types())
                errors += type == kLogTypeError || type == kLogTypeException || type == kLogTypeAssert ? 1 : 0;
            return errors;
        }

        // Used only for failure messages. Each line is followed by "; ", so "a" and "b" give "a;
        // b; ".
        std::string Joined(const std::vector<std::string>& lines)
        {
            std::string text;
            for (const std::string& line : lines)
                text += line + "; ";
            return text;
        }

        // Runs in the child process of a death test and has to finish through EndChild: a scenario
        // that simply returned would fail the test that started it. The steps build on each other,
        // since one log capture covers them all and is checked for errors at the very end.
        void OfflineSessionScenario()
        {
            s_Scenario = Scenario::Services;
            StartChild("orvix-services", true);
            Player player;
            StartOrEnd(player);
            // The device the shell would describe.
            PlatformDeviceAnswers device;
            // Answered before any service starts, because the analytics key and the login request
            // are built from the device's description.
            device.deviceModel = "Phone 6s";
            device.systemName = "RinkOS";
            device.systemVersion = "9.3";
            device.deviceUniqueIdentifier = "5A1E-D00D";
            PlatformDevice::AnswerWith(device);
            // Opened after the player has started, so the error count at the end covers the
            // services and not the player's own start.
            LogCapture log;
            Check(Tarmic::StringToUTF8(Game::ServiceSettings::GetNamed(Game::ServiceSettings::kBackendTitleId)) == "RINK1",
                "the settings come from the bundled table");

            // The start-up of a session with every service on its defaults.
            Game::AnalyticsManager::StartSessions();
            Game::AdsManager* ads = Game::AdsManager::Instance();
            // Only asks for an interstitial. It counts as cached once the listener has pumped the
            // request in the frames below.
            ads->CacheInterstitial();
            static_cast<Game::PluginStarter*>(Tarmic::ObjectNew(Game::PluginStarter::Class()))->Start();
            Game::OnlineLogin* login = static_cast<Game::OnlineLogin*>(Tarmic::ObjectNew(Game::OnlineLogin::Class()));
            login->Awake();
            login->DeviceLogin();
            // Lets the answers travel through the engine's messages to the listeners. Nothing
            // checked below is expected before these frames have run.
            for (int frame = 0; frame < 4; ++frame)
                player.Frame(kServicesFrame);
            Check(ads->HasInterstitial(), "the listener pumps the interstitials: one is cached after the frames");
            // The activation has to be the last call, which shows that the initialization's answer
            // arrived before it.
            Check(Game::SocialService::IsInitialized() && SocialKit::Testing::GetCallLog().back() == "activate",
                "the social network's answer reached the starter through its listener");
            // An expected outcome with no address configured. The final check allows no errors, so
            // this line has to be logged below the error level.
            Check(log.Count("Online login failed: status 0: no backend address is set") == 1, "the backend is not configured");

            // A rewarded video that completes, answered through the engine's message queue.
            AdMediationKit::Testing::SetShowOutcome(AdMediationKit::Testing::ShowOutcome::kCompletedThenClosed, "coins", 3);
            // Both ads are requested before the next frame runs, so their answers are under way
            // together and each must find its own callback.
            ads->ShowRewardedVideo(Game::RewardedVideoCallback::FromLambda([](bool completed, TarmicObject* reward) {
                Trace().push_back(std::string("video ") + (completed ? "true" : "false") + (reward != nullptr ? " reward" : " null"));
            }));
            ads->ShowInterstitial(System::Action::FromLambda([] { Trace().push_back("interstitial done"); }));
            for (int frame = 0; frame < 4; ++frame)
                player.Frame(kServicesFrame);
            // The two services answer in either order.
            std::vector<std::string> heard = Trace();
            // Sorts a copy; the failure message prints the trace in the order in which the answers
            // really came.
            std::sort(heard.begin(), heard.end());
            // Exactly two entries: a callback that ran twice or not at all would change the list.
            Check(heard == std::vector<std::string>({ "interstitial done", "video true reward" }), "each request called back once: " + Joined(Trace()));
            // The platform game service signs the local player in with the result the test scripts.
            GameService::Testing::Reset();
            GameService::Fixture fixture;
            fixture.hasLocalPlayer = true;
            fixture.localPlayer.alias = "Skater One";
            fixture.localPlayer.hasAlias = true;
            fixture.localPlayer.playerID = "P:1";
            // The signed-in player is scripted after the Reset and before the component starts,
            // since its Start is what asks for the authentication.
            GameService::Testing::SetFixture(fixture);
            GameService::Testing::SetHandlerFormAvailable(false);
            static_cast<Game::GameCenterLogin*>(Tarmic::ObjectNew(Game::GameCenterLogin::Class()))->Start();
            // The kit answers on the host's run loop, which the shell turns between frames.
            for (int frame = 0; frame < 20 && log.Count("Game service: the local player") == 0; ++frame)
            {
                GetMainRunLoop().RunQueuedTasks();
                player.Frame(kServicesFrame);
            }
            Check(log.Count("Game service: the local player is signed in") == 1, "the game service login reported the sign-in");

            // Covers everything since the capture was opened, including the failed login and both
            // ads.
            Check(ErrorEntries(log) == 0, "no error was logged: " + std::to_string(ErrorEntries(log)));
            EndChild();
        }

        // The friends' pictures through the manager on its kept object: a web picture that arrives
        // lands in its friend's entry, one the server refuses leaves the entry as it was, and a
        // local file address is never asked for.
        void FriendPicturesScenario()
        {
            s_Scenario = Scenario::Services;
            StartChild("orvix-services-pictures", true);
            Player player;
            StartOrEnd(player);
            // The web requests' connection, as the player program installs it.
            InstallWWWConnection();
            LoopbackHTTPServer server([](const std::string& request, const LoopbackHTTPServer::Writer& write) {
                const bool found = request.rfind("GET /ann.png", 0) == 0;
                const std::string body = found ? "picture bytes" : "gone";
                write(std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") + "\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\nConnection: close\r\n\r\n" + body);
            });
            LogCapture log;
            Game::SocialManager* manager = Game::SocialManager::Instance();
            manager->InitEntries();
            auto row = [&](const char* id, const std::string& picture) {
                return std::string(R"({"user": {"id": ")") + id + R"(", "name": ")" + id + R"(", "picture": {"data": {"url": ")" + picture +
                    R"("}}}, "score": 5})";
            };
            const std::string reply = R"({"data": [)" + row("ann", server.URL("/ann.png")) + "," + row("bob", server.URL("/bob.png")) + "," +
                row("cy", "file:///etc/hostname") + "]}";
            manager->ReadFriends(Game::JsonCodec::DeserializeTable(Tarmic::StringNewUTF8(reply.c_str())));
            auto pictureOf = [&](int index) {
                auto* entry = static_cast<System::Collections::Hashtable*>(manager->GetFriendEntries()->get_Item(index));
                return entry->get_Item(Tarmic::StringNewUTF8(Game::SocialManager::kPictureKey));
            };
            Check(manager->GetFriendEntries()->get_Count() == 3, "the three friends are listed");
            for (int frame = 0; frame < 300 && (pictureOf(0) == nullptr || log.Count("did not arrive") == 0); ++frame)
            {
                GetMainRunLoop().RunQueuedTasks();
                player.Frame(kServicesFrame);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            Check(pictureOf(0) != nullptr, "the picture that arrived is in its friend's entry");
            Check(pictureOf(1) == nullptr && log.Count("Social: the picture of bob did not arrive") == 1, "the refused picture left the entry as it was");
            Check(pictureOf(2) == nullptr, "the local file was not read");
            Check(server.Requests().size() == 2, "only the two web pictures were asked for: " + std::to_string(server.Requests().size()));
            EndChild();
        }

        class ServicesPlayerScenarios : public testing::Test
        {
        protected:
            void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
        };

        TEST_F(ServicesPlayerScenarios, AnOfflineSessionAnswersThroughTheListenersAndLogsNoError)
        {
            EXPECT_EXIT(OfflineSessionScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(ServicesPlayerScenarios, FriendPicturesComeOnlyFromTheWebAndAFailedOneKeepsTheEntry)
        {
            EXPECT_EXIT(FriendPicturesScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
