// The effect prefabs: the particle systems, lights and behaviours of Data/Effects.json on the
// effects' two particle materials.
#include "tools/DefaultData/Game/EffectContent.h"

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tools/DefaultData/Game/CharacterContent.h"
#include "tools/DefaultData/Game/GameTextures.h"
#include "tools/DefaultData/Game/MenuContent.h"
#include "tools/DefaultData/Game/UiTreeData.h"
#include "tools/DefaultData/PeripheryShaders.h"
#include "tools/DefaultData/SceneSurfaces.h"
#include "tools/DefaultData/UIScene.h"

bool FindOrMakeParticleMaterials(CharacterKit& kit, Orvix::Material*& blended, Orvix::Material*& additive)
{
    blended = nullptr;
    additive = nullptr;
    // A kit whose effects were made before shares their two materials.
    for (Object* asset : kit.assets)
        if (Orvix::Material* material = dynamic_cast<Orvix::Material*>(asset))
        {
            if (material->GetName() == std::string("EffectBlended"))
                blended = material;
            else if (material->GetName() == std::string("EffectAdditive"))
                additive = material;
        }
    if (blended != nullptr && additive != nullptr)
        return true;
    const char* const names[2][2] = { { "Particles/Alpha Blended", "EffectBlended" }, { "Particles/Additive", "EffectAdditive" } };
    Orvix::Material** slots[2] = { &blended, &additive };
    // Both draw each particle as a soft round dot.
    Texture2D* dot = MakeGameTexture(GameTexture::Particle, kit.assets);
    if (dot == nullptr)
        return false;
    for (int i = 0; i < 2; ++i)
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateNormal));
        if (shader == nullptr)
            return false;
        kit.assets.push_back(shader);
        shader->SetName(names[i][0]);
        if (!shader->SetScript(GetPeripheryShaderText(names[i][0])))
            return false;
        *slots[i] = MakeTexturedMaterial(shader, dot, names[i][1]);
        if (*slots[i] == nullptr)
            return false;
        kit.assets.push_back(*slots[i]);
    }
    return true;
}

std::string GetEffectDataPath()
{
    return GetGameDataPath("Effects.json");
}

bool ReadEffectData(GameDataFile& file, UiTreeDesc& tree)
{
    return ReadUiTree(file, {}, tree);
}

namespace
{
    // The effects' materials first (so that they lead the kit's assets as they always have), then
    // the file's top objects of the names with everything under them.
    bool MakeEffects(CharacterKit& kit, GameObject* parent, const std::vector<std::string>& tops, std::vector<GameObject*>& made, UiTreeDesc& tree, UiTreeMade& out)
    {
        Orvix::Material* blended = nullptr;
        Orvix::Material* additive = nullptr;
        if (!FindOrMakeParticleMaterials(kit, blended, additive))
        {
            ErrorString("The effects' particle materials cannot be made");
            return false;
        }
        if (tree.nodes.empty() && !LoadUiTree(GetEffectDataPath(), {}, tree))
            return false;
        // The effects hold no UI: the tools' scripts and font stay unused.
        UIScriptAssets scripts;
        bool ok = true;
        const MenuContentTools tools{ kit, scripts, nullptr, ok };
        return BuildSceneObjects(tree, tools, parent, made, tops, &out);
    }
}

GameObject* MakeRunEffect(CharacterKit& kit, RunEffect which, std::vector<GameObject*>& made)
{
    const char* const kNames[] = { "Smash", "GoalBurst", "HitSpray", "CoinGlints", "SkateSpray" };
    const char* name = kNames[static_cast<int>(which)];
    UiTreeDesc tree;
    UiTreeMade out;
    return MakeEffects(kit, nullptr, { name }, made, tree, out) ? out.Find(tree, name) : nullptr;
}

bool MakeEffectPrefabs(CharacterKit& kit, std::vector<EffectPrefab>& prefabs, std::vector<GameObject*>& made)
{
    UiTreeDesc tree;
    UiTreeMade out;
    if (!LoadUiTree(GetEffectDataPath(), {}, tree))
    {
        ErrorString("The game's effects cannot be made");
        return false;
    }
    // Every top object the file lists in the resources, in its order.
    std::vector<std::string> listed;
    for (const UiNodeDesc& node : tree.nodes)
        if (node.parent < 0 && !node.resource.empty())
            listed.push_back(node.name);
    const bool ok = MakeEffects(kit, nullptr, listed, made, tree, out);
    for (const UiNodeDesc& node : tree.nodes)
        if (node.parent < 0 && !node.resource.empty())
            prefabs.push_back({ node.resource, out.Find(tree, node.path) });
    if (!ok)
        ErrorString("The game's effects cannot be made");
    return ok;
}
