// The friends board in the headless player against the social network's stand-in and a loopback
// graph server: the player kept in the last row with its own rank, the player unlisted before a
// first run, the invitation row and login button while logged out, surplus rows hidden, a failed
// and a confirmed login through the controller's dialog, and a row's picture from a texture.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Platform/Host/HostRunLoop.h"
#include "Platform/Services/Social/SocialKit.h"
#include "Platform/Services/Social/SocialTesting.h"
#include "Platform/Services/Transport/ServiceTransfer.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Menus/FriendsScreen.h"
#include "Scripts/Game/Menus/HudPanels.h"
#include "Scripts/Game/Menus/SceneHelpers.h"
#include "Scripts/Game/Menus/ScreenTexts.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Services/SocialManager.h"
#include "Scripts/Game/Services/SocialService.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tests/Classes/Orvix/LoopbackHTTPServer.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Scripts/Game/Menus/MenuTestParts.h"
#include "tests/Scripts/Game/SkaterFixture.h"

namespace GamePlayer
{
    namespace FriendsBoardChecks
    {
        using Game::FriendsScreen;
        using Game::PictureView;
        using ScriptObject = OrvixEngine::GameObject;

        constexpr double kFrame = 1.0 / 30.0;

        // A label that holds no string reads as "", so a comparison further down ends in a failed
        // check with a message, not in converting a null pointer.
        std::string Text(TarmicString* text) { return text != nullptr ? Tarmic::StringToUTF8(text) : std::string(); }
        std::string Localized(const char* key) { return Text(Game::Localized(key)); }

        OrvixEngine::UI::Text* Label(const char* name, ScriptObject* parent) { return AddGraphic<OrvixEngine::UI::Text>(NewObject(name, parent)); }

        // Content-Length is the body's size in bytes, which std::string::size gives even for
        // multi-byte UTF-8 names; "{}" goes out with length 2. The empty line ends the headers.
        std::string Reply(const std::string& body)
        {
            return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        }

        // Frames until every exchange ended, then the frames that hand the answers over.
        void Settle(Player& player)
        {
            // A round covers only exchanges already under way. An answer handed over in its frames
            // may start a further request, and the next round waits for that one, up to a chain of
            // four.
            for (int round = 0; round < 4; ++round)
            {
                // The limit is real time and set anew for each round, so an exchange that never
                // ends lets the wait give up and the later checks fail, instead of holding the
                // test.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                GetMainRunLoop().RunUntil([&] { return Services::GetActiveTransferCount() == 0 || std::chrono::steady_clock::now() > deadline; });
                for (int frame = 0; frame < 3; ++frame)
                {
                    // Queued tasks run ahead of the frame, so whatever an answer changes through
                    // them is in place when the scripts update.
                    GetMainRunLoop().RunQueuedTasks();
                    player.Frame(kFrame);
                }
            }
        }

        // Bare pointers into the scene: the struct owns nothing and copies freely. Its readers
        // fetch the row array from the screen on each call, so they see the rows as they are now;
        // callers activate the host before reading.
        struct Board
        {
            FriendsScreen* screen = nullptr;
            ScriptObject* host = nullptr;
            ScriptObject* login = nullptr;

            PictureView* Row(int i) { return screen->GetRows()->Data()[i]; }
            int Rows() { return static_cast<int>(screen->GetRows()->Length()); }
            bool Shown(int i) { return Row(i)->gameObject()->GetActiveSelf(); }
            // All three signs have to agree: the row is active, its name label holds the localized
            // invitation, and its rank label is hidden. The invitation text beside a visible rank
            // does not count.
            bool Inviting(int i) { return Shown(i) && Text(Row(i)->nameText->get_text()) == Localized(ScreenTexts::kLoginInviteKey) && !Row(i)->rankText->gameObject()->GetActiveSelf(); }
            std::string Name(int i) { return Text(Row(i)->nameText->get_text()); }
            std::string Rank(int i) { return Text(Row(i)->rankText->get_text()); }
            std::string Score(int i) { return Text(Row(i)->scoreText->get_text()); }
            void Open()
            {
                // Switching off first makes the second call a real change from inactive to active,
                // on which the screen fills its rows again. On a host that is already active,
                // SetActive(true) alone would change nothing.
                host->SetActive(false);
                host->SetActive(true);
            }
            // Every shown row as rank:name:score, the invitation as "invite".
            std::string Listing()
            {
                std::string text;
                // Each row adds its own leading space, so expected strings begin with one too. A
                // listed row, a hidden one and the invitation read " 1:name:500 - invite".
                for (int i = 0; i < Rows(); ++i)
                    text += !Shown(i) ? " -" : (Inviting(i) ? " invite" : " " + Rank(i) + ":" + Name(i) + ":" + Score(i));
                return text;
            }
        };

        Board MakeBoard(int rows)
        {
            Board board;
            board.host = NewObject("Friends", nullptr);
            // The host stays inactive while it is wired, so the screen is first enabled with its
            // panel, login button and rows in place. The caller activates it.
            board.host->SetActive(false);
            board.screen = board.host->AddComponent<FriendsScreen>();
            board.screen->panel = NewObject("Panel", board.host)->GetTransform();
            board.login = NewObject("LoginButton", board.host);
            board.screen->loginButton = board.login->GetTransform();
            for (int i = 0; i < rows; ++i)
            {
                ScriptObject* row = NewObject(("Row" + std::to_string(i)).c_str(), board.host);
                PictureView* view = row->AddComponent<PictureView>();
                view->rankText = Label("Rank", row);
                view->nameText = Label("Name", row);
                view->scoreText = Label("Score", row);
                ScriptObject* picture = NewObject("Picture", row);
                picture->AddComponent<OrvixEngine::RectTransform>();
                picture->AddComponent<OrvixEngine::CanvasRenderer>();
                view->picture = picture->AddComponent<OrvixEngine::UI::Image>();
                view->badge = NewObject("Badge", row)->GetTransform();
            }
            // A row of an inactive object is no row of the board.
            NewObject("Spare", board.host)->AddComponent<PictureView>()->gameObject()->SetActive(false);
            return board;
        }

        // Expected names are built from the same constants as the game's texts, so a changed
        // wording does not break the checks. Plain and Own differ only in the mark; Kept has its
        // own prefix and no mark.
        std::string Plain(const char* name) { return std::string(ScreenTexts::kNamePrefix) + ScreenTexts::kOtherMark + ScreenTexts::kNameMiddle + name + ScreenTexts::kNameSuffix; }
        std::string Own(const char* name) { return std::string(ScreenTexts::kNamePrefix) + ScreenTexts::kOwnMark + ScreenTexts::kNameMiddle + name + ScreenTexts::kNameSuffix; }
        std::string Kept(const char* name) { return std::string(ScreenTexts::kKeptPlayerPrefix) + name + ScreenTexts::kNameSuffix; }

        // The cases build on each other: the first needs a save without a run, and the 150
        // submitted afterwards stays in force for the wide board and for LoginCases.
        void LoggedOutCases(Player& player, Game::SocialManager* social)
        {
            Game::SaveData* data = Game::SaveData::Instance();
            Board board = MakeBoard(4);
            board.host->SetActive(true);
            Check(board.Rows() == 4, "the rows are the active ones below: " + std::to_string(board.Rows()));
            // No run yet: the player is unlisted, the last row still shows it first.
            Check(board.Listing() == " 1:" + Plain("Coach") + ":500 2:" + Plain("Captain") + ":400 invite 1:" + Kept("You") + ":0",
                "before a first run:" + board.Listing());
            Check(board.login->GetActiveSelf(), "logged out the login button shows");

            // Ranked below the rows: the player in the last row with rank k + 1.
            data->SubmitDistance(150);
            // The run goes into the save and to the social manager alike. Among 500, 400, 300,
            // 200, 100 and 50, a score of 150 has four entries ahead of it.
            social->SubmitScore(150);
            board.Open();
            Check(board.Listing() == " 1:" + Plain("Coach") + ":500 2:" + Plain("Captain") + ":400 invite 5:" + Kept("You") + ":150",
                "ranked fifth of seven:" + board.Listing());
            // The index counts from 0 and the shown rank from 1, so index 4 belongs to rank 5.
            Check(board.Row(3)->GetIndex() == 4, "the kept row's index is the player's position");

            // More rows than entries: the player marked in its own place, the surplus hidden but for
            // the invitation in the last row.
            Board wide = MakeBoard(10);
            // Ten rows take the seven entries and the invitation in the last row, which leaves 10
            // - 7 - 1 = 2 hidden rows.
            wide.host->SetActive(true);
            Check(wide.Listing() == " 1:" + Plain("Coach") + ":500 2:" + Plain("Captain") + ":400 3:" + Plain("Goalie") + ":300 4:" + Plain("Referee") +
                    ":200 5:" + Own("You") + ":150 6:" + Plain("Mascot") + ":100 7:" + Plain("Resurfacer Driver") + ":50 - - invite",
                "ten rows for seven entries:" + wide.Listing());
            player.Frame(kFrame);
            OrvixEngine::Object::Destroy(wide.host);
            player.Frame(kFrame);
        }

        // The failed login comes first because it must leave the player logged out; the confirmed
        // one after it changes that for the rest of the process. The 150 from LoggedOutCases is
        // still the player's score here.
        void LoginCases(Player& player, Game::SocialManager* social, Game::TogglePanel* dialog)
        {
            // Ann's 450 falls between 500 and 400 and so moves into the second row. Bo's 120 lies
            // below the player's 150 and leaves the player's rank alone.
            const std::string friends = R"({"data": [{"user": {"id": "f-ann", "name": "Ann", "picture": {"data": {"url": "ftp://pics/ann"}}}, "score": 450},)"
                                        R"({"user": {"id": "f-bo", "name": "Bo", "picture": {"data": {"url": "ftp://pics/bo"}}}, "score": 120}]})";
            // The handler refers to the friends string, which is declared before the server and so
            // outlives it. The rfind at position 0 is a starts-with test, and a request that
            // matches neither branch still gets an empty object as its answer.
            LoopbackHTTPServer graph([&friends](const std::string& request, const LoopbackHTTPServer::Writer& write) {
                if (request.rfind("GET /me?", 0) == 0)
                    write(Reply(R"({"id": "me-1", "name": "Sam", "picture": {"data": {"url": "ftp://pics/me"}}})"));
                else if (request.find("/scores") != std::string::npos)
                    write(Reply(friends));
                else
                    write(Reply("{}"));
            });
            SocialKit::SetGraphBaseURL(graph.URL(""));
            Board board = MakeBoard(4);
            board.host->SetActive(true);

            // The outcome is chosen before the click, since the click starts the login that reads
            // it.
            SocialKit::Testing::SetLoginResult(false);
            board.screen->OnLoginClicked();
            // Checked before any frame runs: the wait text has to appear within the click itself,
            // not with the answer.
            Check(dialog->gameObject()->GetActiveSelf() && Text(dialog->label->get_text()) == Localized(ScreenTexts::kLoginWaitKey) &&
                    !dialog->secondButton->gameObject()->GetActiveSelf(),
                "the login shows the wait text without the second button");
            Settle(player);
            Check(Text(dialog->label->get_text()) == Localized(ScreenTexts::kLoginFailureKey) && dialog->secondButton->gameObject()->GetActiveSelf(),
                "a failed login shows the failure text with the second button: " + Text(dialog->label->get_text()));
            Check(board.login->GetActiveSelf() && board.Listing().find("Ann") == std::string::npos && board.Inviting(2),
                "and lists no friends, still inviting:" + board.Listing());

            // The id matches the one the server's /me reply carries, so the login and the
            // downloaded profile name the same player.
            SocialKit::Testing::SetLoginResult(true, "me-1", { "user_friends" });
            board.screen->OnLoginClicked();
            Settle(player);
            Check(social->IsLoggedIn() && Text(dialog->label->get_text()) == Localized(ScreenTexts::kLoginSuccessKey), "a confirmed login shows the success text");
            Check(!board.login->GetActiveSelf(), "and hides the login button");
            // The order is now 500, 450, 400, 300, 200, 150, 120, 100, 50. Sam's 150 sits at index
            // 5, so the last row shows rank 6 under the name from the profile.
            Check(board.Listing() == " 1:" + Plain("Coach") + ":500 2:" + Plain("Ann") + ":450 3:" + Plain("Captain") + ":400 6:" + Kept("Sam") + ":150",
                "the friends are listed and no row invites:" + board.Listing());

            // A downloaded picture becomes its row's sprite.
            OrvixEngine::Texture2D* texture = OrvixEngine::Texture2D::New(8, 4);
            // The picture is handed in by friend id, without a download. The board is opened again
            // afterwards so that the row takes it up; the width of 8 then shows that the sprite
            // spans the texture.
            social->ApplyPicture(Tarmic::StringNewUTF8("f-ann"), texture);
            board.Open();
            OrvixEngine::Sprite* sprite = board.Row(1)->picture->get_activeSprite();
            Check(sprite != nullptr && sprite->get_texture() == texture && sprite->get_rect().m_Width == 8.0f,
                "Ann's row shows her picture whole");
            // The server ends with this function, so the kit must stop pointing at its address
            // first.
            SocialKit::SetGraphBaseURL("");
        }

        void FriendsBoardScenario()
        {
            s_Scenario = Scenario::Services;
            StartChild("orvix-friends", true);
            Player player;
            StartOrEnd(player);
            SocialKit::Testing::Reset();
            // The starter sits on no game object that would send it messages, so its Start is
            // called by hand; Settle then lets whatever it began finish.
            static_cast<Game::PluginStarter*>(Tarmic::ObjectNew(Game::PluginStarter::Class()))->Start();
            Settle(player);
            // The controller with its dialog, current and never started.
            ScriptObject* game = NewObject("Game", nullptr);
            game->SetActive(false);
            Game::GameController* controller = game->AddComponent<Game::GameController>();
            // Disabled while its object is still inactive, so that activating the object below
            // does not enable the controller as well.
            controller->SetEnabled(false);
            ScriptObject* dialogObject = NewObject("Dialog", game);
            Game::TogglePanel* dialog = dialogObject->AddComponent<Game::TogglePanel>();
            dialog->label = Label("DialogText", dialogObject);
            dialog->secondButton = NewObject("Second", dialogObject)->GetTransform();
            dialogObject->SetActive(false);
            controller->togglePanel = dialog;
            game->SetActive(true);

            Game::SocialManager* social = Game::SocialManager::Instance();
            // The entries have to exist before the first board is opened, as its rows are filled
            // from them.
            social->InitEntries();
            LoggedOutCases(player, social);
            LoginCases(player, social, dialog);
            EndChild();
        }

        using FriendsBoardScenarios = ScenarioTest;

        TEST_F(FriendsBoardScenarios, TheBoardRanksThePlayerInvitesWhileLoggedOutAndListsTheFriendsAfterALogin)
        {
            // The scenario runs in a process of its own, so the player, the save data and the
            // login state it leaves behind cannot reach other tests.
            EXPECT_EXIT(FriendsBoardScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
