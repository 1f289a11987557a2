// Level 0's animated object.
#include "tools/DefaultData/AnimatedObject.h"

#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "tools/KinetraBuilder/AnimatedCharacter.h"

// Builds the character, then dresses its second bone with the mesh and first material the cube
// already holds, so no new mesh or material enters assets. The character is handed to the lists
// before any check can return, so each later failure leaves it with the caller to destroy. The
// cube must therefore have its mesh filter, renderer and material before this runs.
bool AddAnimatedObject(GameObject* cube, std::vector<GameObject*>& roots, std::vector<Object*>& assets)
{
    AnimatedCharacterSettings settings;
    settings.name = "Skater";
    settings.boneCount = 4;
    settings.clipCount = 1;
    settings.skatingState = false;
    settings.clipLength = 2.0f;
    AnimatedCharacter character;
    const bool made = MakeAnimatedCharacter(settings, character);
    if (character.root != nullptr)
        roots.push_back(character.root);
    assets.insert(assets.end(), character.assets.begin(), character.assets.end());
    if (!made)
        return false;
    // Left of the cube and below the camera's line of sight; the swing and its shadow stay on that side.
    static_cast<Transform*>(character.root->GetTransformPtr())->SetLocalPosition(Vector3f(-3.2f, -0.2f, 0.5f));
    // A null cube gives two null pointers here, so it ends in the same logged failure as a cube
    // without these components.
    MeshFilter* cubeFilter = cube != nullptr ? static_cast<MeshFilter*>(cube->FindComponentExact(MeshFilter::kClassID)) : nullptr;
    MeshRenderer* cubeRenderer = cube != nullptr ? static_cast<MeshRenderer*>(cube->FindComponentExact(MeshRenderer::kClassID)) : nullptr;
    // The count is read last, once the renderer is known to exist; GetMaterial(0) below relies on
    // it being at least 1.
    if (cubeFilter == nullptr || cubeRenderer == nullptr || cubeRenderer->GetMaterialCount() == 0)
    {
        ErrorString("The default data's animated object cannot be made: the cube has no mesh or material to share");
        return false;
    }
    GameObject& bone = *character.bones[1];
    std::string error;
    MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(bone, MeshFilter::kClassID, nullptr, &error));
    MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(bone, MeshRenderer::kClassID, nullptr, &error));
    if (filter == nullptr || renderer == nullptr)
    {
        ErrorString("The default data's animated object cannot be made: " + error);
        return false;
    }
    filter->SetSharedMesh(cubeFilter->GetSharedMesh());
    // The slot has to exist before slot 0 can be filled.
    renderer->SetMaterialCount(1);
    renderer->SetMaterialSlot(cubeRenderer->GetMaterial(0), 0);
    static_cast<Transform*>(bone.GetTransformPtr())->SetLocalScale(Vector3f(0.4f, 0.4f, 0.4f));
    return true;
}
