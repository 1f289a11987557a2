// The game's characters and small prefabs as simple meshes: the skater described in Data/Skater.json
// (boxes on the generic character, its animator on the skater's controller, anchors for the three
// outfit parts, the two trigger relays on child colliders, the reward and skating effects and its
// behaviours), the pucks, the points popup and the outfit parts in their data files; made by code the
// goal with its four hinged shutters, two aim points and the goalie's body. Every
// shape is a box of one cube mesh on the unlit textured shader with a flat-coloured texture, so
// what the player draws of them is exact.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicObject.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Tarmic/ScriptingTypes.h"
#include "tools/DefaultData/DefaultData.h"

class Component;
class GameObject;
class Mesh;
class Object;
class Shader;
class Texture2D;
class Transform;

struct ColorRGBA32;
namespace Orvix
{
    class Material;
}
namespace OrvixEngine
{
    struct TextMesh;
}

// What the shapes share, and every asset made for them (meshes, shader, materials, textures,
// scripts, avatars, controllers, clips) in the order a file stores them.
struct CharacterKit
{
    Mesh* cube = nullptr;
    Shader* shader = nullptr;
    std::vector<Object*> assets;
    // The skins by name after the skin prefix, as the skins folder holds them.
    std::vector<Texture2D*> skins;

    // The cube, the shader and the skins. False, logged, when one cannot be made.
    bool Make();
    Texture2D* Skin(const char* name) const;
    // A material over a flat colour of its own (r, g, b), or over the texture when one is given.
    Orvix::Material* FlatMaterial(const char* name, const unsigned char rgb[3], Texture2D* texture = nullptr);
};

// What a scene writer made, destroyed once the file is written: the made objects that are still
// roots (with their children), then the kit's assets and the scene's settings objects.
void DestroySceneMade(const std::vector<GameObject*>& made, CharacterKit& kit, const std::vector<Object*>& settings);

// A look: a skin name (after the skin prefix) and the three part names (empty for none).
struct SkaterLook
{
    const char* skin = "blue";
    const char* parts[3] = { "", "", "" };
};

struct SkaterSettings
{
    // The game's behaviours (player, animator, outfit) and the relays on it, its bones swaying; without
    // them a still figure for pictures and opponents.
    bool behaviours = true;
    // The look worn as made; the player's outfit puts the saved look on at start.
    SkaterLook look;
};

// The skater's data file: its player's skater ("Skater") and its still figure ("Figure").
std::string GetSkaterDataPath();

// Each maker returns the root of its hierarchy, null (logged) when a part cannot be made; what
// was made is listed in made (roots and assets alike) for the caller to destroy.
GameObject* MakeSkater(CharacterKit& kit, const SkaterSettings& settings, std::vector<GameObject*>& made);
// The goal's data file ("Goal"): the frame, the four shutters and the aim points in the goal's own
// frame (its mouth across local x, its net behind along +z), the goalie facing out of the mouth,
// and the root turned to face the oncoming skater. Its burst is set by the caller.
std::string GetGoalDataPath();
GameObject* MakeGoal(CharacterKit& kit, std::vector<GameObject*>& made);
// The pucks' data file: a black puck and one glowing while the reward runs ("puck_plain",
// "puck_reward"), each with a twin whose white rim marks the default skin's pair (suffix "_default").
std::string GetPucksDataPath();
// The top object of the name in the data file, with everything under it, made at the scene's top
// (the text meshes over the font); null, logged with the file, when the file or the object is wrong.
GameObject* MakeDataPrefab(CharacterKit& kit, const std::string& path, const std::string& top, Object* font, std::vector<GameObject*>& made);
// The points popup's data file ("PointsPopup"): its two text meshes refer to the font given to
// MakeDataPrefab, which the writer maps to the built-in one.
std::string GetPointsPopupDataPath();
// The outfit parts' data file: each part named as GetPartNames names it, posed off its anchor.
std::string GetOutfitPartsDataPath();
// An outfit part (kind 0 helmet, 1 scarf, 2 stick) of the name, from the parts' data file; null,
// logged, when the kind has no part of the name.
GameObject* MakePart(CharacterKit& kit, int kind, const char* name, std::vector<GameObject*>& made);

// The skins' names after the skin prefix, as the character table names them.
const std::vector<std::string>& GetSkinNames();
// The part names of each kind, as the character table names them.
const std::vector<std::vector<std::string>>& GetPartNames();


// The shapes' parts. An empty object under the parent (a new root, listed in made, without one) at
// the local position; a box of the kit's cube centred there, scaled to its size.
GameObject* Node(const char* name, GameObject* parent, const Vector3f& at, std::vector<GameObject*>& made);
GameObject* Box(CharacterKit& kit, const char* name, GameObject* parent, const Vector3f& at, const Vector3f& size, Orvix::Material* material,
    std::vector<GameObject*>& made);
Transform* TransformOf(GameObject* object);
// A component of the class; null, logged, when it cannot be added.
Component* AddGameComponent(GameObject& object, int32_t classID);
// A trigger box, and the kinematic rigid body that carries a moving object's triggers.
bool AddTrigger(GameObject& object, const Vector3f& centre, const Vector3f& size);
bool AddKinematicBody(GameObject& object);
// The behaviour of the game's script class on the object (its script shared through the kit's
// assets) and its script object, whose fields are the caller's to fill; null, logged, when the
// game's classes are not loaded.
TarmicObject* AddScriptBehaviour(CharacterKit& kit, GameObject& host, ScriptingClassPtr klass);
template<class T>
T* AddBehaviour(CharacterKit& kit, GameObject& host)
{
    return static_cast<T*>(AddScriptBehaviour(kit, host, T::Class()));
}
// A text mesh under the parent (at the scene's top without one) in the colour, its font mapped by the writer; its script object.
OrvixEngine::TextMesh* MakeTextMesh(const char* name, GameObject* parent, const Vector3f& at, const ColorRGBA32& colour, Object* font);
// The script object of an engine object, as a script field holds it.
TarmicObject* ScriptObjectOf(Object* object);
template<class T>
T* Wrap(Object* object)
{
    return static_cast<T*>(ScriptObjectOf(object));
}
