// The local player, friends and other players.
#include "Runtime/GameService/GameCenterService.h"

#include <memory>
#include <string>
#include <vector>

#include "Platform/Host/HostSettings.h"
#include "Platform/Services/GameService/GameServiceKit.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/GameService/GameCenterScreens.h"
#include "Runtime/GameService/GameCenterServiceInternal.h"
#include "Runtime/GameService/GameCenterTextures.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Input/GameCenterCallbacks.h"
#include "Runtime/Tarmic/ScriptingGC.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterRecords.h"

namespace
{
    using OrvixEngine::SocialPlatforms::GameCenter::GcUserProfileData;

    // Null until GetGameCenterManager first runs. ResetGameCenterServiceForTests sets it back to
    // null, so the next use builds a fresh manager and checks availability again.
    GameCenterManager* s_Manager = nullptr;

    // Replaces the strong handle that keeps the photo alive for scripts. The old handle is freed
    // first, or its texture would stay held; a null image leaves 0, which GameCenterGetUserImage
    // reads as no picture.
    void SetLocalPlayerImage(ScriptingObjectPtr image)
    {
        GameCenterManager& manager = GetGameCenterManager();
        if (manager.localPlayerImage != 0)
            ScriptingGCHandleFree(manager.localPlayerImage);
        manager.localPlayerImage = image != nullptr ? ScriptingGCHandleNew(image) : 0;
    }

    // The sign-in's answers, in both forms.
    void AuthenticationHandler(GameService::Screen* signInScreen, const GameService::Error*)
    {
        // A screen means the player still has to sign in, so scripts get no answer yet; that comes
        // when the kit calls this handler again without a screen.
        if (signInScreen != nullptr)
        {
            // The kit closes its sign-in screen when the sign-in ends; the handler answers again then.
            signInScreen->SetFinishHandler([](GameService::Screen* screen) {
                // Dismisses only while this screen is still the one presented, so a different
                // screen put up since then stays.
                if (GetRootPresentedViewController() == screen)
                    DismissRootModalViewController();
            });
            PresentOnRootViewController(signInScreen);
            return;
        }
        // The error argument is not read: the outcome is judged by the kit's own signed-in state.
        if (!GameService::IsAuthenticated())
        {
            QueueGameCenterCallback("AuthenticateCallbackWrapper", 0);
            return;
        }
        // Success is queued from the photo's answer, so the image is already stored when scripts
        // hear 1. A photo that fails still gives a placeholder and the same 1, as the sign-in
        // itself worked.
        GameService::LoadPhoto(std::string(), [](const GameService::Image* photo, const GameService::Error* error) {
            SetLocalPlayerImage(CreateGameCenterPhotoTexture(photo, error));
            QueueGameCenterCallback("AuthenticateCallbackWrapper", 1);
        });
    }

    // Null tells scripts that there is no text, which an empty string would not.
    TarmicString* OptionalScriptString(const std::string& text, bool has)
    {
        return has ? Tarmic::StringNewUTF8(text.c_str()) : nullptr;
    }

    // The photos of one player load, counted apart from any other load running meanwhile.
    struct PhotoLoad
    {
        // Photo answers to wait for: the number of players in the load.
        size_t expected = 0;
        size_t arrived = 0;
        bool friends = false;
    };

    // The two script methods differ in signature: the friends one takes an int, passed as 1, and
    // the users one takes nothing.
    void TriggerCallback(bool friends)
    {
        if (friends)
            QueueGameCenterCallback("TriggerFriendsCallbackWrapper", 1);
        else
            QueueGameCenterCallbackNoArg("TriggerUsersCallbackWrapper");
    }

    // Sends the script the count first, then one record per index, and later the photos under the
    // same indices. The closing callback comes after the last photo, or at the end of this call
    // when no photos were requested.
    void ProcessUsers(const std::vector<GameService::Player>& players, bool friends)
    {
        const int32_t count = static_cast<int32_t>(players.size());
        InvokeGameCenterStaticInt(friends ? "ClearFriends" : "ClearUsers", count);
        // Below "5.0" no photo is requested and the records carry a placeholder from the start.
        const bool photos = IsSystemVersionAtLeast("5.0");
        // The photo callbacks can run after this function has returned, so they share ownership of
        // the counter, and the last one to go frees it.
        std::shared_ptr<PhotoLoad> load = std::make_shared<PhotoLoad>();
        // Set before the first request, so that an answer arriving at once is compared with the
        // full number.
        load->expected = players.size();
        load->friends = friends;
        for (int32_t i = 0; i < count; ++i)
        {
            const GameService::Player& player = players[size_t(i)];
            GcUserProfileData record{};
            record.userName = OptionalScriptString(player.alias, player.hasAlias);
            record.userID = OptionalScriptString(player.playerID, true);
            record.isFriend = player.isFriend ? 1 : 0;
            record.image = photos ? nullptr : static_cast<OrvixEngine::Texture2D*>(static_cast<TarmicObject*>(CreateGameCenterPlaceholder()));
            // The record goes out before its photo is requested, so the image that follows finds
            // its entry already filled.
            InvokeGameCenterStaticRecordInt(friends ? "SetFriends" : "SetUser", &record, i);
            if (!photos)
                continue;
            // The index is captured by value and pairs the photo with its record, so photos may
            // arrive in a different order from the requests.
            GameService::LoadPhoto(player.playerID, [load, i](const GameService::Image* photo, const GameService::Error* error) {
                InvokeGameCenterStaticObjectInt(load->friends ? "SetFriendImage" : "SetUserImage", CreateGameCenterPhotoTexture(photo, error), i);
                // A failed photo counts as well, since it arrives as a placeholder. With three
                // players the counter goes 1, 2, 3 and only the third answer triggers the
                // callback.
                if (++load->arrived == load->expected)
                    TriggerCallback(load->friends);
            });
        }
        // Without photo requests no answer would ever reach the expected count, so the callback is
        // triggered here.
        if (count == 0 || !photos)
            TriggerCallback(friends);
    }

    // Shared by the friends and users loads. An empty list, a failed load and a finished one all
    // lead to TriggerCallback, so a waiting script gets its answer in each case.
    void LoadUsers(const std::vector<std::string>& ids, bool hasIDs, bool friends)
    {
        if (!hasIDs || ids.empty())
        {
            TriggerCallback(friends);
            return;
        }
        GameService::LoadPlayers(ids, [friends](const std::vector<GameService::Player>& players, bool hasPlayers, const GameService::Error* error) {
            if (!hasPlayers || error != nullptr)
                TriggerCallback(friends);
            else
                ProcessUsers(players, friends);
        });
    }
}

// Builds the manager on first use. Availability is worked out once here, and later calls only read
// the stored result.
GameCenterManager& GetGameCenterManager()
{
    if (s_Manager == nullptr)
    {
        s_Manager = ORVIX_NEW(GameCenterManager, kMemInput)();
        // The domain is fetched once, as threads that answer directly attach to it.
        ScriptingGetDomain();
        s_Manager->available = GameService::IsPresent() && IsSystemVersionAtLeast("4.1");
    }
    return *s_Manager;
}

// An equal version passes: with a host at "9.1", both "9.1" and "5.0" give true.
bool IsSystemVersionAtLeast(const char* version)
{
    return CompareVersions(GetCurrentHostSettings().systemVersion, version != nullptr ? version : "") >= 0;
}

// The answers given here are invoked directly, before the call returns, while those from
// AuthenticationHandler go through the queue.
void GameCenterAuthenticate()
{
    if (!GetGameCenterManager().available)
    {
        InvokeGameCenterStaticInt("AuthenticateCallbackWrapper", 0);
        return;
    }
    // Already signed in: no handler is installed and no photo is loaded on this path.
    if (GameService::IsAuthenticated())
    {
        InvokeGameCenterStaticInt("AuthenticateCallbackWrapper", 1);
        return;
    }
    // The completion form reports only an error, so null is passed for the screen and the handler
    // goes straight to checking the signed-in state.
    if (GameService::RespondsToSetAuthenticateHandler())
        GameService::SetAuthenticateHandler(&AuthenticationHandler);
    else
        GameService::AuthenticateWithCompletion([](const GameService::Error* error) { AuthenticationHandler(nullptr, error); });
}

bool GameCenterIsAuthenticated()
{
    // Availability is tested first, so the kit is not asked when it is absent or the system is too
    // old.
    return GetGameCenterManager().available && GameService::IsAuthenticated();
}

std::string GameCenterGetUserName()
{
    return GetGameCenterManager().available ? GameService::GetAlias() : std::string();
}

std::string GameCenterGetUserID()
{
    return GetGameCenterManager().available ? GameService::GetPlayerID() : std::string();
}

bool GameCenterIsUnderage()
{
    return GetGameCenterManager().available && GameService::IsUnderage();
}

ScriptingObjectPtr GameCenterGetUserImage()
{
    GameCenterManager& manager = GetGameCenterManager();
    if (GameCenterIsAuthenticated() && manager.localPlayerImage != 0)
    {
        // The handle may yield no object; the code then falls through to a new placeholder.
        if (ScriptingObjectPtr image = ScriptingGCHandleGetTarget(manager.localPlayerImage))
            return image;
    }
    ScriptingObjectPtr placeholder = CreateGameCenterPlaceholder();
    // Takes the place of whatever was stored, also when the player is signed out. If the
    // placeholder could not be made, the handle becomes 0 and the next read tries again.
    SetLocalPlayerImage(placeholder);
    return placeholder;
}

void GameCenterLoadFriends()
{
    if (!GameCenterIsAuthenticated())
    {
        InvokeGameCenterStaticInt("FriendsCallbackWrapper", 0);
        return;
    }
    // The error is not looked at; hasIDs alone tells LoadUsers whether there is a list to load.
    GameService::LoadFriendIDs([](const std::vector<std::string>& ids, bool hasIDs, const GameService::Error*) { LoadUsers(ids, hasIDs, true); });
}

void GameCenterLoadUsers(ScriptingArrayPtr playerIDs)
{
    Tarmic::Array<TarmicString*>* array = static_cast<Tarmic::Array<TarmicString*>*>(static_cast<TarmicObject*>(playerIDs));
    std::vector<std::string> ids;
    if (array != nullptr)
    {
        // A null entry becomes an empty ID instead of being dropped, so the list stays as long as
        // the array.
        for (uint32_t i = 0; i < array->m_Length; ++i)
            ids.push_back(array->Data()[i] != nullptr ? Tarmic::StringToUTF8(array->Data()[i]) : std::string());
    }
    LoadUsers(ids, array != nullptr, false);
}

void ResetGameCenterServiceForTests()
{
    // The handle has to be freed before the manager, which holds the only record of it.
    if (s_Manager != nullptr && s_Manager->localPlayerImage != 0)
        ScriptingGCHandleFree(s_Manager->localPlayerImage);
    ORVIX_DELETE(s_Manager, kMemInput);
    s_Manager = nullptr;
    ResetGameCenterAchievementState();
    DismissRootModalViewController();
}
