// The grab textures of the current camera rendering and the grab pass that fills and binds them.
#include "Runtime/Shaders/GrabPass.h"

#include <cmath>
#include <utility>
#include <vector>

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"

void SetGlobalTextureProperty(const Texture* texture, int32_t propertyName)
{
    ShaderPassContext* context = GetShaderPassContextPtr();
    // Without a pass context, or for the name -1, nothing is bound and no earlier binding changes.
    if (context == nullptr || propertyName == -1)
        return;
    FastPropertyName name;
    name.index = propertyName;
    context->properties.SetTexture(name, texture);
    context->properties.SetTextureScale(name, 1.0f, 1.0f);
    context->properties.SetTextureOffset(name, 0.0f, 0.0f);
}

namespace PassForge
{
    namespace
    {
        // Main thread only, like every pass application.
        RenderTexture* s_UnnamedGrabTexture = nullptr;
        // Holds one entry per name at most. An entry's texture may be null when the pool had none
        // to give, so readers must check it.
        std::vector<std::pair<int32_t, RenderTexture*>> s_NamedGrabTextures;

        int32_t DefaultGrabTextureName()
        {
            // The index is looked up on the first call and kept; Init runs again only while it is
            // still -1.
            static FastPropertyName name = MakePropertyName("_GrabTexture");
            if (name.index == -1)
                name.Init("_GrabTexture");
            return name.index;
        }

        RenderTexture* GetGrabTexture(uint32_t width, uint32_t height, int32_t format)
        {
            RenderBufferManager* pool = GetRenderBufferManagerPtr();
            if (pool == nullptr)
                return nullptr;
            RenderTexture* texture = pool->GetTempBuffer(int32_t(width), int32_t(height), kDepthFormat24, format, 0, 0, 1);
            if (texture != nullptr)
                texture->SetName("GrabPass Temp");
            return texture;
        }

        // Rounds the rectangle's edges, not its size, so that the copied area ends on the nearest
        // pixel. With x 10.4 and width 20.3 the left edge is 10, the right edge 30.7 becomes 31,
        // and the width is 21, where rounding the width alone would give 20. The right and bottom
        // edges must not be negative, because they pass through an unsigned type.
        void CopyScreenInto(RenderTexture& texture, const Rectf& rect)
        {
            const int32_t x = int32_t(std::floor(rect.x + 0.5f));
            const int32_t y = int32_t(std::floor(rect.y + 0.5f));
            const int32_t width = int32_t(uint32_t(rect.x + rect.width + 0.5f)) - x;
            const int32_t height = int32_t(uint32_t(rect.y + rect.height + 0.5f)) - y;
            texture.GrabPixels(x, y, width, height);
            texture.SetUVScaleYPositive(false);
        }

        void Release(RenderTexture* texture)
        {
            // Null is accepted, so callers can pass a slot that was never filled. The pool is
            // looked up at each call, and nothing is released once it is gone.
            if (texture != nullptr)
                if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
                    pool->ReleaseTempBuffer(texture);
        }
    }

    // Picks a size and format, finds or fills the texture, then publishes it. The unnamed texture
    // is replaced on each call, while a named one is filled once and only bound again until
    // ReleaseGrabTextures.
    void ApplyGrabPass(int32_t grabTextureName)
    {
        GrabPassCamera camera;
        if (!GetGrabPassCamera(camera))
            return;
        uint32_t width;
        uint32_t height;
        // The grab texture takes the full size of the active render texture. Without one it takes
        // the camera's viewport, rounded to whole pixels: 799.6 becomes 800.
        if (RenderTexture* active = RenderTexture::GetActive())
        {
            width = uint32_t(active->GetWidth());
            height = uint32_t(active->GetHeight());
        }
        else
        {
            width = uint32_t(camera.viewport.width + 0.5f);
            height = uint32_t(camera.viewport.height + 0.5f);
        }
        const int32_t format = camera.hdr ? kRTFormatDefaultHDR : kRTFormatDefault;

        RenderTexture* texture = nullptr;
        if (grabTextureName == -1)
        {
            // The old texture goes back before a new one is asked for, so the pool may hand the
            // same one out again and the two are not held together.
            Release(s_UnnamedGrabTexture);
            s_UnnamedGrabTexture = GetGrabTexture(width, height, format);
            texture = s_UnnamedGrabTexture;
            if (texture != nullptr)
                CopyScreenInto(*texture, camera.copyRect);
        }
        else
        {
            bool found = false;
            for (const std::pair<int32_t, RenderTexture*>& entry : s_NamedGrabTextures)
                if (entry.first == grabTextureName)
                {
                    texture = entry.second;
                    found = true;
                    break;
                }
            // A name whose earlier request got no texture is simply asked again, in its one entry.
            if (!found || texture == nullptr)
            {
                texture = GetGrabTexture(width, height, format);
                if (found)
                {
                    for (std::pair<int32_t, RenderTexture*>& entry : s_NamedGrabTextures)
                        if (entry.first == grabTextureName)
                            entry.second = texture;
                }
                else
                    s_NamedGrabTextures.emplace_back(grabTextureName, texture);
                if (texture != nullptr)
                    CopyScreenInto(*texture, camera.copyRect);
            }
        }
        // Without a texture the property keeps whatever was bound to it before.
        if (texture == nullptr)
            return;
        texture->SetFilterMode(kTexFilterBilinear);
        // Binding is repeated even when no copy was made, since the global property may have been
        // given another texture in between.
        SetGlobalTextureProperty(texture, grabTextureName == -1 ? DefaultGrabTextureName() : grabTextureName);
    }

    // Empties the named list as well, so the next request under any name copies the screen again.
    void ReleaseGrabTextures()
    {
        Release(s_UnnamedGrabTexture);
        s_UnnamedGrabTexture = nullptr;
        for (const std::pair<int32_t, RenderTexture*>& entry : s_NamedGrabTextures)
            Release(entry.second);
        s_NamedGrabTextures.clear();
    }

    void ForgetGrabTextures()
    {
        s_UnnamedGrabTexture = nullptr;
        s_NamedGrabTextures.clear();
    }

    int32_t GetGrabTextureCount()
    {
        // Entries without a texture are left out: the unnamed texture plus two named entries, one
        // of them null, count as 2.
        int32_t count = s_UnnamedGrabTexture != nullptr ? 1 : 0;
        for (const std::pair<int32_t, RenderTexture*>& entry : s_NamedGrabTextures)
            count += entry.second != nullptr ? 1 : 0;
        return count;
    }
}
