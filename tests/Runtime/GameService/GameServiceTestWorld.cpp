// The game-service test world.
#include "tests/Runtime/GameService/GameServiceTestWorld.h"

#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostSettings.h"
#include "Platform/Host/HostViewController.h"
#include "Platform/Services/GameService/GameServiceTesting.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/GameService/GameCenterService.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PngWriter.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Input/GameCenterCallbacks.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Textures/Texture2D.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"

namespace GameServiceTestWorld
{
    // Puts the device settings, script statics, native service and textures back to a known start.
    // The order matters: the script callbacks are nulled before the run loop is drained, so late
    // answers find no listener, and the native queues are cleared only after the drain, because
    // the tasks that run there may still add to them. Tests then queue work through the service
    // and advance it with Frame, Frames or Settle.
    void Reset(const char* systemVersion)
    {
        HostSettings settings;
        settings.systemVersion = systemVersion;
        SetCurrentHostSettings(settings);
        using OrvixEngine::SocialPlatforms::GameCenter::GameCenterPlatform;
        GameCenterPlatform::s_AuthenticateCallback = nullptr;
        GameCenterPlatform::s_FriendsCallback = nullptr;
        GameCenterPlatform::s_AchievementDescriptionLoaderCallback = nullptr;
        GameCenterPlatform::s_AchievementLoaderCallback = nullptr;
        GameCenterPlatform::s_ProgressCallback = nullptr;
        GameCenterPlatform::s_ScoreCallback = nullptr;
        GameCenterPlatform::s_ScoreLoaderCallback = nullptr;
        GameCenterPlatform::s_LeaderboardCallback = nullptr;
        GameCenterPlatform::s_UsersCallback = nullptr;
        GameCenterPlatform::s_ResetAchievements = nullptr;
        GameCenterPlatform::m_LocalUser = nullptr;
        // The queries of the last test's boards go with them, as their finalizers would let them go.
        if (GameCenterPlatform::m_GcBoards != nullptr)
        {
            // The boards are disposed while the list still holds those of the last test, so this
            // loop must stay ahead of StaticConstruct.
            for (int32_t i = 0; i < GameCenterPlatform::m_GcBoards->get_Count(); ++i)
                GameCenterPlatform::m_GcBoards->get_Item(i)->Dispose();
        }
        // Called here and again after the drain: the first call gives late tasks fresh statics to
        // run against, the second wipes whatever those tasks left in them.
        GameCenterPlatform::StaticConstruct();
        // Answers still on their way from the last test reach nobody now.
        for (int turn = 0; turn < 50 && GetMainRunLoop().GetPendingCount() > 0; ++turn)
            GetMainRunLoop().RunQueuedTasks();
        ClearGameCenterCallbacks();
        GameService::Testing::Reset();
        ResetGameCenterServiceForTests();
        GameCenterPlatform::m_LocalUser = nullptr;
        GameCenterPlatform::StaticConstruct();
        // The photos and placeholders of the last test go, as unused assets go between levels.
        std::vector<Object*> textures;
        // The textures are gathered into a vector first and destroyed afterwards, so nothing is
        // removed while the search is still walking the objects.
        Object::FindObjectsOfType(Texture2D::kClassID, textures, false);
        for (Object* texture : textures)
            DestroySingleObject(texture);
    }

    void Frame()
    {
        // The tasks run before the delivery, so an answer that one of them queues can reach the
        // script within the same frame.
        GetMainRunLoop().RunQueuedTasks();
        DeliverGameCenterCallback();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    void Settle()
    {
        // Both queues are looked at again before each frame, since a delivered answer may start
        // new work. With three answers queued and an idle run loop this takes three frames. After
        // 50 frames it returns without a failure, even if work is still pending.
        for (int i = 0; i < 50 && (GetMainRunLoop().GetPendingCount() > 0 || GetQueuedGameCenterCallbackCount() > 0); ++i)
            Frame();
    }

    std::vector<uint8_t> SolidPNG(int32_t width, int32_t height, uint8_t red, uint8_t green, uint8_t blue)
    {
        std::vector<uint8_t> pixels;
        // Four bytes per pixel, alpha fully opaque: a 2 x 2 image gives 16 bytes. A width or
        // height of zero adds no pixels.
        for (int32_t i = 0; i < width * height; ++i)
        {
            pixels.push_back(red);
            pixels.push_back(green);
            pixels.push_back(blue);
            pixels.push_back(255);
        }
        // The rows are tightly packed, so the row pitch is width * 4. The view is built on the
        // vector's own memory, which must stay alive and unchanged until the encoding is done.
        ImageView view(width, height, width * 4, kTexFormatRGBA32, pixels.data());
        std::vector<uint8_t> png;
        EncodeImageToPNG(view, png);
        return png;
    }

    GameService::Player MakePlayer(const char* alias, const char* id, int32_t photoWidth, int32_t photoHeight)
    {
        GameService::Player player;
        player.alias = alias;
        player.hasAlias = true;
        player.playerID = id;
        // A width of zero or less makes a player without a photo, and the photo fields keep their
        // defaults.
        if (photoWidth > 0)
        {
            player.hasPhoto = true;
            player.photo.width = photoWidth;
            player.photo.height = photoHeight;
            // The colour is fixed, so a test can predict it: 200, 40, 40 with full alpha reads
            // back through InfoOf as 0xC82828FF.
            player.photo.png = SolidPNG(photoWidth, photoHeight, 200, 40, 40);
        }
        return player;
    }

    GameService::Fixture SkaterOne()
    {
        GameService::Fixture fixture;
        fixture.hasLocalPlayer = true;
        fixture.localPlayer = MakePlayer("Skater One", "P:1", 64, 48);
        return fixture;
    }

    TextureInfo InfoOf(ScriptingObjectPtr texture)
    {
        TextureInfo info;
        // A null script reference and a script object without a native texture end the same way,
        // with the default -1 sizes returned.
        Texture2D* native = texture != nullptr ? static_cast<Texture2D*>(GetCachedNativePtr(texture)) : nullptr;
        if (native == nullptr)
            return info;
        info.width = native->GetDataWidth();
        info.height = native->GetDataHeight();
        ColorRGBA32 pixel;
        // Red goes into the highest byte and alpha into the lowest. If the pixel cannot be read,
        // firstPixel stays 0 while the sizes are still filled in.
        if (native->GetPixelBlock32(0, 0, 1, 1, 0, &pixel, 0))
            info.firstPixel = (uint32_t(pixel.r) << 24) | (uint32_t(pixel.g) << 16) | (uint32_t(pixel.b) << 8) | pixel.a;
        return info;
    }

    std::string Utf8(TarmicString* text)
    {
        // The marker text lets an assertion tell a null string from an empty one.
        return text == nullptr ? std::string("<null>") : Tarmic::StringToUTF8(text);
    }

    bool KitLogged(const std::string& prefix)
    {
        for (const std::string& line : GameService::Testing::GetCallLog())
        {
            // Searching backwards from position 0 can match only at the start of the line: "load"
            // matches "load photos" but not "preload". An empty prefix matches whatever line comes
            // first.
            if (line.rfind(prefix, 0) == 0)
                return true;
        }
        return false;
    }
}
