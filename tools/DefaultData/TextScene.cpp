// The text scene: a camera and two text meshes on the built-in font.
#include "tools/DefaultData/TextScene.h"

#include <cstring>
#include <string>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/DataWriter/FontWriter.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/FirstScene.h"

using TextRenderingPrivate::Font;
using TextRenderingPrivate::TextMesh;

// Builds a small level in memory, a camera and two text meshes, and hands it to a writer with the
// font references redirected to the built-in resource file. MakeTextScene fills a TextSceneObjects
// with a dynamic font, its glyph texture and the three game objects; AddTextScene then maps the
// font and adds the game objects, and DestroyTextScene releases whatever was made. The calls
// belong in that order, because the mapping goes by the live font's instance ID.
const char* const kTextSceneTitle = "Orvix 120";
const char* const kTextSceneCaption = "<b>bold</b> <color=#ff4000>orange</color>";

namespace
{
    const int16_t kAnchorMiddleCenter = 4;
    const int16_t kAlignCenter = 1;
    // World units per pixel of the layout are the font's pixel scale times this.
    const float kCharacterSize = 0.5f;

    GameObject* MakeText(const char* name, const Vector3f& position, const char* text, int32_t size, int16_t alignment, Font* font)
    {
        // The renderer and the text mesh are looked up below and used without a null test, so this
        // list must keep naming both; the nullptr ends it.
        GameObject* gameObject = CreateGameObject(name, "Transform", "MeshRenderer", "TextMesh", nullptr);
        if (gameObject == nullptr)
        {
            ErrorString("The text scene's text mesh cannot be made: the text mesh or renderer class is not registered");
            return nullptr;
        }
        static_cast<Transform*>(gameObject->GetTransformPtr())->SetPosition(position);
        // One empty slot: the text mesh fills it with the font's material when the level loads.
        static_cast<MeshRenderer*>(gameObject->FindComponentExact(MeshRenderer::kClassID))->SetMaterialCount(1);
        TextMesh& mesh = *static_cast<TextMesh*>(gameObject->FindComponentExact(TextMesh::kClassID));
        mesh.m_Anchor = kAnchorMiddleCenter;
        mesh.m_Alignment = alignment;
        mesh.m_FontSize = size;
        mesh.m_CharacterSize = kCharacterSize;
        mesh.m_Text = text;
        mesh.SetFont(font);
        return gameObject;
    }
}

bool MakeTextScene(TextSceneObjects& scene)
{
    scene.font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemBaseObject, kCreateNormal));
    std::string error;
    // When the font is null the later operands are skipped and error stays empty, which is why the
    // message below chooses its own text for that case.
    if (scene.font == nullptr || !MakeDynamicFontFromFile(*scene.font, kBuiltinFontFile, GetBuiltinFontNames(), kBuiltinFontSize, error))
    {
        ErrorString("The text scene's font cannot be made: " + (scene.font == nullptr ? std::string("the font class is not registered") : error));
        return false;
    }
    scene.fontTexture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateNormal));
    if (scene.fontTexture == nullptr)
    {
        ErrorString("The text scene's font cannot be made: the texture class is not registered");
        return false;
    }
    scene.fontTexture->Reset();
    scene.fontTexture->AwakeFromLoad(kDefaultAwakeFromLoad);
    // The texture is made, awake and linked before the font's own AwakeFromLoad, so the font
    // already has its glyph texture when it sets up its cache.
    scene.font->m_Texture = PPtr<Texture>(scene.fontTexture);
    // Loaded as the player loads it: the font measures its face and sets up its glyph cache.
    scene.font->AwakeFromLoad(kDefaultAwakeFromLoad);
    scene.camera = MakeSceneCamera(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 0.0f));
    scene.title = MakeText("Title", Vector3f(0.0f, 1.5f, 0.0f), kTextSceneTitle, 32, 0, scene.font);
    scene.caption = MakeText("Caption", Vector3f(0.0f, -1.5f, 0.0f), kTextSceneCaption, 24, kAlignCenter, scene.font);
    // All three objects are attempted before this test; one null fails the scene, and the others
    // keep their pointers for DestroyTextScene.
    return scene.camera != nullptr && scene.title != nullptr && scene.caption != nullptr;
}

bool MapToBuiltinFont(SerializedFileWriter& writer, const Object* font)
{
    const BuiltinResourceRow* fontRow = nullptr;
    // The search ends at the first row of the font class, so with several fonts in the table the
    // earliest one is used.
    for (size_t i = 0; i < GetBuiltinResourceRowCount() && fontRow == nullptr; ++i)
        if (GetBuiltinResourceRows()[i].classID == Font::kClassID)
            fontRow = &GetBuiltinResourceRows()[i];
    if (fontRow == nullptr || font == nullptr)
    {
        ErrorString("Text meshes cannot refer to the built-in font: the built-in resource table has no font");
        return false;
    }
    ExternalReference builtin;
    builtin.pathName = kBuiltinResourcePathName;
    // The instance ID is the key, so the font passed here must be the very object the text meshes
    // refer to, not another with the same contents.
    writer.MapExternalObject(font->GetInstanceID(), writer.AddExternal(builtin), fontRow->localFileID);
    return true;
}

bool AddTextScene(SerializedFileWriter& writer, const TextSceneObjects& scene)
{
    // Mapping comes first so that the font is already redirected when the text meshes are added;
    // the chain stops at the first failure.
    return MapToBuiltinFont(writer, scene.font) && AddWithComponents(writer, scene.camera) && AddWithComponents(writer, scene.title) && AddWithComponents(writer, scene.caption);
}

// Accepts a partly filled scene, as a failed MakeTextScene leaves it, and nulls the pointers so
// that a second call does nothing.
void DestroyTextScene(TextSceneObjects& scene)
{
    for (GameObject** gameObject : {&scene.camera, &scene.title, &scene.caption})
        if (*gameObject != nullptr)
        {
            DestroyObjectImmediately(*gameObject);
            *gameObject = nullptr;
        }
    // Users go before what they use: the text meshes refer to the font, and the font to its
    // texture.
    if (scene.font != nullptr)
        DestroySingleObject(scene.font);
    if (scene.fontTexture != nullptr)
        DestroySingleObject(scene.fontTexture);
    scene.font = nullptr;
    scene.fontTexture = nullptr;
}
