// The GUI texture scene: a camera with a GUI layer and four GUI textures on textures made here.
#include "tools/DefaultData/GUITextureScene.h"

#include <cstdint>
#include <functional>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/IMGUIModule/GUITexture.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/FirstScene.h"

namespace
{
    // One element of the scene: x and y of the position are fractions of the screen and z is its
    // depth, the inset is in pixels from that point, and the single border width is used for all
    // four sides.
    struct Placement
    {
        const char* name;
        Vector3f position;
        Rectf inset;
        int32_t border;
    };

    // The order matters: MakeGUITextureScene pairs row i with entry i of its textures array, and
    // GUITextureSceneRects returns its rects in this order. A new row needs a texture at the same
    // index, or the loop there reads past the array's end.
    const Placement kPlacements[] = {
        { "Centre", Vector3f(0.5f, 0.5f, 0.0f), Rectf(-32.0f, -32.0f, 64.0f, 64.0f), 0 },
        { "Slice", Vector3f(0.25f, 0.25f, 0.0f), Rectf(-100.0f, -50.0f, 200.0f, 100.0f), 8 },
        { "Low", Vector3f(0.8f, 0.7f, 1.0f), Rectf(-40.0f, -40.0f, 80.0f, 80.0f), 0 },
        { "High", Vector3f(0.8f, 0.7f, 2.0f), Rectf(-10.0f, -10.0f, 80.0f, 80.0f), 0 },
    };

    typedef std::function<ColorRGBA32(int32_t x, int32_t y)> PixelFunction;

    // Produces a square RGBA texture and asks the callback for the colour of each texel, row by
    // row from y 0. Null when the texture object cannot be produced; the caller keeps the result
    // in its scene.
    Texture2D* MakeTexture(const char* name, int32_t size, const PixelFunction& pixel)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
        if (texture == nullptr)
            return nullptr;
        texture->SetName(name);
        ImageView view;
        if (!texture->InitTexture(size, size, kTexFormatRGBA32, 0, 1, -1, 0) || !texture->GetImageView(view, 0, 0))
            return texture;
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x)
            {
                const ColorRGBA32 c = pixel(x, y);
                // Rows are stepped by the view's own row length, not by size * 4, so the texels
                // land correctly even when rows are padded.
                uint8_t* out = static_cast<uint8_t*>(view.data) + y * view.rowBytes + x * 4;
                out[0] = c.r;
                out[1] = c.g;
                out[2] = c.b;
                out[3] = c.a;
            }
        // Nearest filtering keeps the flat colours unblended when an element is drawn larger than
        // its texture, as the 32-texel slice is at 200x100.
        texture->SetFilterMode(kTexFilterNearest);
        texture->SetWrapMode(kTexWrapClamp);
        return texture;
    }
}

// The screen fraction becomes pixels and the inset is added; the elements' x and y scale is 0, so
// no scale term is needed. On an 800x600 screen Slice gives x 0.25 * 800 - 100 = 100 and y 0.25 *
// 600 - 50 = 100, sized 200x100.
std::vector<Rectf> GUITextureSceneRects(float screenWidth, float screenHeight)
{
    std::vector<Rectf> rects;
    for (const Placement& placement : kPlacements)
        rects.push_back(Rectf(placement.position.x * screenWidth + placement.inset.x, placement.position.y * screenHeight + placement.inset.y,
            placement.inset.width, placement.inset.height));
    return rects;
}

bool MakeGUITextureScene(GUITextureSceneObjects& scene)
{
    scene.camera = MakeSceneCamera(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 0.0f));
    if (scene.camera == nullptr || AddComponentByName(*scene.camera, "GUILayer", nullptr) == nullptr)
    {
        ErrorString("The GUI texture scene's camera cannot be made: the camera or GUI layer class is not registered");
        return false;
    }
    // Four quadrants, so a flip would show.
    Texture2D* centre = MakeTexture("GUICentre", 64, [](int32_t x, int32_t y) {
        return x < 32 ? (y < 32 ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(255, 0, 255, 255))
                      : (y < 32 ? ColorRGBA32(0, 255, 255, 255) : ColorRGBA32(255, 128, 0, 255));
    });
    Texture2D* slice = MakeTexture("GUISlice", 32, [](int32_t x, int32_t y) {
        // Texels 0 to 7 and 24 to 31 on either axis are blue, which leaves a 16x16 yellow middle.
        // The 8 must agree with Slice's border in kPlacements, or blue would be stretched with the
        // middle.
        const bool border = x < 8 || y < 8 || x >= 24 || y >= 24;
        return border ? ColorRGBA32(0, 0, 255, 255) : ColorRGBA32(255, 255, 0, 255);
    });
    Texture2D* red = MakeTexture("GUIRed", 16, [](int32_t, int32_t) { return ColorRGBA32(255, 0, 0, 255); });
    Texture2D* green = MakeTexture("GUIGreen", 16, [](int32_t, int32_t) { return ColorRGBA32(0, 255, 0, 255); });
    Texture2D* textures[] = { centre, slice, red, green };
    for (Texture2D* texture : textures)
    {
        if (texture == nullptr)
        {
            ErrorString("The GUI texture scene's textures cannot be made: the texture class is not registered");
            return false;
        }
        scene.textures.push_back(texture);
    }
    for (size_t i = 0; i < sizeof(kPlacements) / sizeof(kPlacements[0]); ++i)
    {
        const Placement& placement = kPlacements[i];
        GameObject* gameObject = CreateGameObject(placement.name, "Transform", "GUITexture", nullptr);
        if (gameObject == nullptr)
        {
            ErrorString("The GUI texture scene's elements cannot be made: the GUI texture class is not registered");
            return false;
        }
        // Listed before it is set up, so that DestroyGUITextureScene also reaches the elements of
        // a scene that fails at a later row.
        scene.elements.push_back(gameObject);
        Transform& transform = *static_cast<Transform*>(gameObject->GetTransformPtr());
        transform.SetPosition(placement.position);
        // With no scale in x and y the pixel inset alone decides the element's size, which is what
        // GUITextureSceneRects counts on.
        transform.SetLocalScale(Vector3f(0.0f, 0.0f, 1.0f));
        GUITexture& element = *static_cast<GUITexture*>(gameObject->FindComponentExact(GUITexture::kClassID));
        element.m_PixelInset = placement.inset;
        element.m_LeftBorder = element.m_RightBorder = element.m_TopBorder = element.m_BottomBorder = placement.border;
        element.SetTexture(textures[i]);
    }
    return true;
}

// Hands over the textures first, then the camera and the elements with their components. The first
// refusal ends the call, with the earlier objects already given to the writer.
bool AddGUITextureScene(SerializedFileWriter& writer, const GUITextureSceneObjects& scene)
{
    for (Object* texture : scene.textures)
        if (!writer.AddObject(texture))
            return false;
    if (!AddWithComponents(writer, scene.camera))
        return false;
    for (GameObject* element : scene.elements)
        if (!AddWithComponents(writer, element))
            return false;
    return true;
}

// Works on a partly made scene too. The elements go before the textures they draw, and the emptied
// lists and null camera make a second call do nothing.
void DestroyGUITextureScene(GUITextureSceneObjects& scene)
{
    if (scene.camera != nullptr)
        DestroyObjectImmediately(scene.camera);
    scene.camera = nullptr;
    for (GameObject* element : scene.elements)
        DestroyObjectImmediately(element);
    scene.elements.clear();
    for (Object* texture : scene.textures)
        DestroySingleObject(texture);
    scene.textures.clear();
}
