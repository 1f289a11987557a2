// Making the game service's textures on the main thread.
#include "Runtime/GameService/GameCenterTextures.h"

#include <vector>

#include "Platform/Services/GameService/GameServiceKit.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Textures/CreateTexture2D.h"
#include "Runtime/Textures/ImageLoading.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // A plain mid grey: a missing picture reads as "no photo" rather than as garbage pixels.
    const ColorRGBA32 kPlaceholderColor(128, 128, 128, 255);

    // Returns an initialised texture that the caller owns, or null. A texture whose storage could
    // not be set up is destroyed here, so callers have nothing to clean up after a null.
    Texture2D* NewTexture(int32_t width, int32_t height)
    {
        Texture2D* texture = CreateTexture2DObject(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemTexture);
        if (texture == nullptr)
            return nullptr;
        if (!texture->InitTexture(width, height, kTexFormatARGB32, 0, 1, -1, 0))
        {
            DestroySingleObject(texture);
            return nullptr;
        }
        return texture;
    }

    // Takes over the texture: when no script object can be made for it, the texture is destroyed
    // here and the caller must not touch it again. Null passes straight through, so results can be
    // chained.
    ScriptingObjectPtr ScriptObjectOf(Texture2D* texture)
    {
        if (texture == nullptr)
            return nullptr;
        ScriptingObjectPtr object = GetOrCreateScriptingObject(texture);
        if (object == nullptr)
        {
            ErrorString("A game service texture has no script class to stand for it.");
            DestroySingleObject(texture);
        }
        return object;
    }
}

ScriptingObjectPtr CreateGameCenterPlaceholder()
{
    Texture2D* texture = NewTexture(kGameCenterPlaceholderSide, kGameCenterPlaceholderSide);
    if (texture == nullptr)
        return nullptr;
    // 76 x 76 gives 5776 pixels, all of one colour.
    const std::vector<ColorRGBA32> pixels(size_t(kGameCenterPlaceholderSide) * kGameCenterPlaceholderSide, kPlaceholderColor);
    texture->SetPixels32(0, pixels.data(), static_cast<int32_t>(pixels.size()));
    // Must follow SetPixels32, as it is the step that puts the written pixels into effect.
    texture->Apply(false, false);
    return ScriptObjectOf(texture);
}

ScriptingObjectPtr CreateGameCenterTexture(const GameService::Image& image)
{
    // An image without a size or without data skips the texture altogether and gets the
    // placeholder below.
    if (image.width > 0 && image.height > 0 && !image.png.empty())
    {
        Texture2D* texture = NewTexture(image.width, image.height);
        if (texture != nullptr)
        {
            // On success ScriptObjectOf takes over the texture; only a failed decode leaves it to
            // be destroyed here.
            if (LoadImage(*texture, image.png.data(), image.png.size(), false, false))
                return ScriptObjectOf(texture);
            // A picture that does not decode is no picture: the placeholder stands in for it.
            DestroySingleObject(texture);
        }
    }
    // Reached by each kind of failure: an unusable image, no texture, or data that did not decode.
    return CreateGameCenterPlaceholder();
}

ScriptingObjectPtr CreateGameCenterPhotoTexture(const GameService::Image* photo, const GameService::Error* error)
{
    // An error that comes with picture data does not discard the picture. A photo with neither
    // data nor error passes this test, but still ends as a placeholder in CreateGameCenterTexture.
    if (photo == nullptr || (error != nullptr && photo->png.empty()))
        return CreateGameCenterPlaceholder();
    return CreateGameCenterTexture(*photo);
}
