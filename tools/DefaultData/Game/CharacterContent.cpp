// The game's characters and props from their data files: the skater, the goal with its goalie, the
// pucks, the points popup and the outfit parts.
#include "tools/DefaultData/Game/CharacterContent.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/TextureSettings.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSamples.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Textures/Texture2D.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Play/SmallComponents.h"
#include "tools/DefaultData/Game/EffectContent.h"
#include "tools/DefaultData/Game/MenuContent.h"
#include "tools/DefaultData/Game/UiTreeData.h"
#include "tools/DefaultData/SceneSurfaces.h"
#include "tools/DefaultData/UnlitTextureShader.h"

// The object must not be null and the cast is unchecked; callers here test the object first.
Transform* TransformOf(GameObject* object)
{
    return static_cast<Transform*>(object->GetTransformPtr());
}

namespace
{
    using Rgb = unsigned char[3];

    constexpr int32_t kFlatTextureSize = 4;

    struct SkinColour
    {
        const char* name;
        unsigned char rgb[3];
    };
    // The skins, named as the catalog's looks name them after the skin prefix.
    constexpr SkinColour kSkins[] = {
        { "blue", { 40, 90, 220 } },
        { "red", { 210, 40, 40 } },
        { "green", { 40, 170, 70 } },
        { "yellow", { 235, 200, 40 } },
        { "black", { 30, 30, 35 } },
    };

    // Makes a small opaque texture of one colour. The caller owns the result and has to list it in
    // the kit's assets; on failure the half-made texture is destroyed here, as no list holds it
    // yet.
    Texture2D* MakeFlatTexture(const char* name, const unsigned char rgb[3])
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
        ImageView view;
        if (texture == nullptr || !texture->InitTexture(kFlatTextureSize, kFlatTextureSize, kTexFormatRGBA32, 0, 1, -1, 0) || !texture->GetImageView(view, 0, 0))
        {
            ErrorString(Format("The flat texture \"%s\" cannot be made", name));
            if (texture != nullptr)
                DestroySingleObject(texture);
            return nullptr;
        }
        const uint8_t rgba[4] = { rgb[0], rgb[1], rgb[2], 255 };
        for (int32_t y = 0; y < kFlatTextureSize; ++y)
            for (int32_t x = 0; x < kFlatTextureSize; ++x)
                std::memcpy(static_cast<uint8_t*>(view.data) + y * view.rowBytes + x * 4, rgba, 4);
        texture->SetName(name);
        texture->SetFilterMode(kTexFilterNearest);
        return texture;
    }


    struct Made
    {
        std::vector<GameObject*>& made;
        // Returns null after logging, so that a maker can log and give up in one return statement.
        GameObject* Fail(const char* what)
        {
            ErrorString(Format("The game's %s cannot be made", what));
            return nullptr;
        }
    };
}

// Has to succeed before the kit is used: Box takes its mesh from cube and FlatMaterial its shader
// from shader. What was made before a failure stays in assets, for DestroySceneMade.
bool CharacterKit::Make()
{
    cube = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
    shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateNormal));
    // Listed before the null check, so that when only one of the two could be produced it is still
    // cleaned up with the kit.
    for (Object* object : std::initializer_list<Object*>{ cube, shader })
        if (object != nullptr)
            assets.push_back(object);
    if (cube == nullptr || shader == nullptr)
    {
        ErrorString("The game's shapes cannot be made: the mesh or shader class is not registered");
        return false;
    }
    cube->SetName("GameBox");
    BuildSampleMesh(*cube, kMeshSampleCube);
    shader->SetName(kUnlitTextureShaderName);
    if (!shader->SetScript(GetUnlitTextureShaderText()))
    {
        ErrorString("The game's shapes cannot be made: the unlit textured shader does not parse");
        return false;
    }
    for (const SkinColour& skin : kSkins)
    {
        Texture2D* texture = MakeFlatTexture(skin.name, skin.rgb);
        if (texture == nullptr)
            return false;
        assets.push_back(texture);
        // A second list for lookup by name only; assets is the one the textures are destroyed
        // from.
        skins.push_back(texture);
    }
    return true;
}

// Finds the skin by its texture's name, which Make took from kSkins, and returns null for an
// unknown name.
Texture2D* CharacterKit::Skin(const char* name) const
{
    for (Texture2D* skin : skins)
        if (skin->GetName() == std::string(name))
            return skin;
    return nullptr;
}

// With a texture given the rgb is ignored and the texture is left to its owner. Without one a flat
// texture of the colour is made under the material's name and added to assets, so an unknown skin
// passed straight from Skin falls back to the flat colour.
Orvix::Material* CharacterKit::FlatMaterial(const char* name, const unsigned char rgb[3], Texture2D* texture)
{
    if (texture == nullptr)
    {
        texture = MakeFlatTexture(name, rgb);
        if (texture == nullptr)
            return nullptr;
        assets.push_back(texture);
    }
    Orvix::Material* material = MakeTexturedMaterial(shader, texture, name);
    if (material == nullptr)
    {
        ErrorString(Format("The material \"%s\" cannot be made", name));
        return nullptr;
    }
    assets.push_back(material);
    return material;
}

namespace
{
    // The new object under its parent (a root, listed in made, without one) at the local position.
    GameObject* Placed(GameObject* object, GameObject* parent, const Vector3f& at, std::vector<GameObject*>& made)
    {
        if (object == nullptr)
            return nullptr;
        // Only roots are listed; a child is destroyed with its parent.
        if (parent == nullptr)
            made.push_back(object);
        else
            TransformOf(object)->SetParent(TransformOf(parent), kWorldPositionStays);
        // The position is set after the parenting, because keeping the world position rewrites the
        // local one. A new object at the origin under a plain parent at x 5 first gets local x -5;
        // setting 2 now puts it at world x 7, while setting it earlier would leave it at world x
        // 2.
        TransformOf(object)->SetLocalPosition(at);
        return object;
    }
}

// Objects are destroyed before the meshes, textures and materials they use, and the settings go
// last. An entry of made that has since been put under a parent is passed over. The lists are not
// emptied, so the kit and its pointers must not be used afterwards.
void DestroySceneMade(const std::vector<GameObject*>& made, CharacterKit& kit, const std::vector<Object*>& settings)
{
    for (GameObject* root : made)
        if (Object::IDToPointer(root->GetInstanceID()) != nullptr && TransformOf(root)->GetParent() == nullptr)
            DestroyObjectImmediately(root);
    for (Object* asset : kit.assets)
        DestroySingleObject(asset);
    for (Object* object : settings)
        DestroySingleObject(object);
}

GameObject* Node(const char* name, GameObject* parent, const Vector3f& at, std::vector<GameObject*>& made)
{
    return Placed(CreateGameObject(name, "Transform", nullptr), parent, at, made);
}

// Takes a null material as a failed step and makes nothing, so a FlatMaterial result can be passed
// in unchecked. Every box shares the kit's one cube mesh and gets its size from its scale, so
// changing that mesh changes them all.
GameObject* Box(CharacterKit& kit, const char* name, GameObject* parent, const Vector3f& at, const Vector3f& size, Orvix::Material* material,
    std::vector<GameObject*>& made)
{
    if (material == nullptr)
        return nullptr;
    GameObject* object = Placed(CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr), parent, at, made);
    if (object == nullptr)
        return nullptr;
    TransformOf(object)->SetLocalScale(size);
    static_cast<MeshFilter*>(object->FindComponentExact(MeshFilter::kClassID))->SetSharedMesh(kit.cube);
    MeshRenderer* renderer = static_cast<MeshRenderer*>(object->FindComponentExact(MeshRenderer::kClassID));
    // The slot has to exist before it can be filled, so the count comes first.
    renderer->SetMaterialCount(1);
    renderer->SetMaterialSlot(material->GetInstanceID(), 0);
    return object;
}

// Uses the kit's assets as the list for the overload that takes one.
TarmicObject* AddScriptBehaviour(CharacterKit& kit, GameObject& host, ScriptingClassPtr klass)
{
    return AddScriptBehaviour(kit.assets, host, klass);
}

// Gives the script side's object for a native one, making it on first use; null stays null, so an
// optional reference can be passed straight through.
TarmicObject* ScriptObjectOf(Object* object)
{
    return object == nullptr ? nullptr : static_cast<TarmicObject*>(GetOrCreateScriptingObject(object));
}

// Logs the reason a component was refused, so callers only have to test for null. The class ID
// decides the real type, and a caller's cast must match it.
Component* AddGameComponent(GameObject& object, int32_t classID)
{
    std::string error;
    Component* component = AddComponent(object, classID, nullptr, &error);
    if (component == nullptr)
        ErrorString("A game component cannot be added: " + error);
    return component;
}

// The centre and size are in the object's local space, so its scale applies to them too. As a
// trigger the box reports overlaps and does not block movement.
bool AddTrigger(GameObject& object, const Vector3f& centre, const Vector3f& size)
{
    BoxCollider* box = static_cast<BoxCollider*>(AddGameComponent(object, BoxCollider::kClassID));
    if (box == nullptr)
        return false;
    box->SetCenter(centre);
    box->SetSize(size);
    box->SetIsTrigger(true);
    return true;
}

// A kinematic body is moved by its transform or by script and is not pushed by forces or contacts.
bool AddKinematicBody(GameObject& object)
{
    Rigidbody* body = static_cast<Rigidbody*>(AddGameComponent(object, Rigidbody::kClassID));
    if (body == nullptr)
        return false;
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    return true;
}


// Built once, on the first call, from kSkins, so the names and the textures the kit makes cannot
// drift apart. The reference stays valid for later callers.
const std::vector<std::string>& GetSkinNames()
{
    static const std::vector<std::string> s_Names = [] {
        std::vector<std::string> names;
        for (const SkinColour& skin : kSkins)
            names.push_back(skin.name);
        return names;
    }();
    return s_Names;
}

// The outer index is the part's kind: 0 helmet, 1 scarf, 2 stick. MakeSkater uses the same index
// for the look's parts and its anchor names, so the three orders must change together.
const std::vector<std::vector<std::string>>& GetPartNames()
{
    static const std::vector<std::vector<std::string>> s_Names = {
        { "helmet_white", "helmet_black" },
        { "scarf_red", "scarf_blue" },
        { "stick_wood", "stick_carbon" },
    };
    return s_Names;
}

std::string GetOutfitPartsDataPath()
{
    return GetGameDataPath("OutfitParts.json");
}

// Checks the kind and the name against GetPartNames before any file is read. The name must belong
// to that very kind: "scarf_red" with kind 0 is refused, and so is a negative kind or one past the
// last. The part is made without a parent.
GameObject* MakePart(CharacterKit& kit, int kind, const char* name, std::vector<GameObject*>& made)
{
    const std::vector<std::vector<std::string>>& kinds = GetPartNames();
    const std::vector<std::string>* names = kind >= 0 && static_cast<size_t>(kind) < kinds.size() ? &kinds[static_cast<size_t>(kind)] : nullptr;
    if (names == nullptr || std::find(names->begin(), names->end(), name) == names->end())
    {
        ErrorString(Format("\"%s\" is not an outfit part of the kind %d", name, kind));
        return nullptr;
    }
    return MakeDataPrefab(kit, GetOutfitPartsDataPath(), name, nullptr, made);
}

std::string GetSkaterDataPath()
{
    return GetGameDataPath("Skater.json");
}

// Builds one of two trees from the same data file, chosen by the behaviours setting, with the
// look's skin, then hangs the chosen outfit parts on it. On failure the objects made so far are
// left to the caller through made.
GameObject* MakeSkater(CharacterKit& kit, const SkaterSettings& settings, std::vector<GameObject*>& made)
{
    Made fail{ made };
    // The player's skater with its behaviours, or the still figure of the pictures and opponents.
    const std::string top = settings.behaviours ? "Skater" : "Figure";
    UiTreeDesc tree;
    UiTreeMade out;
    // The skater holds no UI: the tools' scripts and font stay unused.
    UIScriptAssets scripts;
    // The tools write their result into this local flag, so it has to outlive them; the return
    // values are what is checked here.
    bool ok = true;
    const MenuContentTools tools{ kit, scripts, nullptr, ok };
    if (!LoadUiTree(GetSkaterDataPath(), {}, tree) || !BuildSceneObjects(tree, tools, nullptr, made, { top }, &out, settings.look.skin))
        return fail.Fail("skater");
    GameObject* root = out.Find(tree, top);
    // A worn part hangs under its anchor, posed as the outfit poses it.
    const char* const anchorNames[3] = { "HelmetAnchor", "ScarfAnchor", "StickAnchor" };
    for (int kind = 0; kind < 3; ++kind)
    {
        const char* part = settings.look.parts[kind];
        // An empty name means that nothing of this kind is worn.
        if (part[0] == '\0')
            continue;
        // Objects are found by their path from the top, such as "Skater/Bone1/HelmetAnchor" or
        // "Figure/Bone1/HelmetAnchor".
        GameObject* anchor = out.Find(tree, top + "/Bone1/" + anchorNames[kind]);
        if (anchor == nullptr || MakePart(kit, kind, part, made) == nullptr)
            return fail.Fail("skater");
        // Relies on MakePart having listed the part last. It leaves made because it stops being a
        // root and now belongs to the skater's hierarchy.
        GameObject* worn = made.back();
        made.pop_back();
        // The local pose is read before the parenting, which would rewrite it to keep the world
        // position, and is put back under the anchor.
        const Vector3f pose = TransformOf(worn)->GetLocalPosition();
        TransformOf(worn)->SetParent(TransformOf(anchor), kWorldPositionStays);
        TransformOf(worn)->SetLocalPosition(pose);
    }
    return root;
}

std::string GetGoalDataPath()
{
    return GetGameDataPath("Goal.json");
}

GameObject* MakeGoal(CharacterKit& kit, std::vector<GameObject*>& made)
{
    return MakeDataPrefab(kit, GetGoalDataPath(), "Goal", nullptr, made);
}

std::string GetPucksDataPath()
{
    return GetGameDataPath("Pucks.json");
}

// The shared way from a data file to one prefab: loads the tree, builds only the named top without
// a parent and returns that object. The font may be null, as it is for the goal and the outfit
// parts.
GameObject* MakeDataPrefab(CharacterKit& kit, const std::string& path, const std::string& top, Object* font, std::vector<GameObject*>& made)
{
    UiTreeDesc tree;
    UiTreeMade out;
    // A prefab holds no UI: the tools' scripts stay unused.
    UIScriptAssets scripts;
    bool ok = true;
    const MenuContentTools tools{ kit, scripts, font, ok };
    if (!LoadUiTree(path, {}, tree) || !BuildSceneObjects(tree, tools, nullptr, made, { top }, &out))
    {
        ErrorString("The game's prefab \"" + top + "\" cannot be made from " + path);
        return nullptr;
    }
    return out.Find(tree, top);
}

// Without a parent the new object is a root that no list holds, so the caller has to keep track of
// it. A failure returns null without a log.
OrvixEngine::TextMesh* MakeTextMesh(const char* name, GameObject* parent, const Vector3f& at, const ColorRGBA32& colour, Object* font)
{
    GameObject* object = CreateGameObject(name, "Transform", "MeshRenderer", "TextMesh", nullptr);
    if (object == nullptr)
        return nullptr;
    if (parent != nullptr)
        TransformOf(object)->SetParent(TransformOf(parent), kWorldPositionStays);
    TransformOf(object)->SetLocalPosition(at);
    // One empty slot: the text mesh fills it with the font's material when it loads.
    static_cast<MeshRenderer*>(object->FindComponentExact(MeshRenderer::kClassID))->SetMaterialCount(1);
    TextRenderingPrivate::TextMesh& mesh = *static_cast<TextRenderingPrivate::TextMesh*>(object->FindComponentExact(TextRenderingPrivate::TextMesh::kClassID));
    mesh.m_Anchor = 4;
    mesh.m_Alignment = 1;
    // The font's own size: the writer's font stands in for the built-in one and has none.
    mesh.m_FontSize = 0;
    mesh.m_CharacterSize = 0.1f;
    mesh.m_Color = colour;
    mesh.m_Text = "";
    // The cast is unchecked: the object handed in has to be a font of this type or null.
    mesh.SetFont(static_cast<TextRenderingPrivate::Font*>(font));
    return Wrap<OrvixEngine::TextMesh>(&mesh);
}

std::string GetPointsPopupDataPath()
{
    return GetGameDataPath("PointsPopup.json");
}
