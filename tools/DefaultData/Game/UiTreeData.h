// A tree of UI objects described in a data file: each object with its name, its rect and its
// components in order (images, labels, buttons with their listeners, shadows, sub-canvases with
// their scalers, canvas groups, clips and the game's behaviours with their fields), the fields of the outside objects the tree fills, and a
// table of defaults per component. References name objects by path ("Window/Panel/Close"), a
// component after a colon ("Window:MainMenu"), an outside object after an at sign ("@controller").
// An object with a "transform" rather than a "place" stands in the 3D scene: a box of one of the
// file's materials, a camera, a particle system, an animated body (its bones made with it, named by
// the children that stand for them), a text mesh over the builder's font, or an empty node, with
// lights, trigger boxes, kinematic bodies and behaviours; those are added, in their order, once its
// children stand. A reference may name a box's renderer (":MeshRenderer"), a body's animator
// (":Animator") and a text mesh (":TextMesh") as well as a behaviour.
// The reader checks every field, reference and listener against the script classes before anything
// is made; the builder then makes the objects in the file's order and fills the references.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Scripts/Engine/ValueTypes.h"
#include "tools/DefaultData/Game/GameTextures.h"
#include "tools/DefaultData/ParticleEffects.h"
#include "tools/DefaultData/UIScene.h"

class GameDataFile;
class GameObject;
class Object;
struct MenuContentTools;
struct TarmicClass;
struct TarmicField;
struct TarmicObject;
class TarmicBehaviour;

struct UiReference
{
    enum class Kind
    {
        Object,
        Transform,
        Component,
        Outside,
        // An array's empty slot.
        Null
    };
    Kind kind = Kind::Object;
    // The object's index among the tree's; the component's index on it.
    int node = -1;
    int component = -1;
    std::string outside;
};

struct UiFieldValue
{
    enum class Kind
    {
        Boolean,
        Whole,
        Number,
        Text,
        Reference,
        References,
        // A script vector's three numbers.
        Vector,
        // A script array of floats.
        Numbers
    };
    const TarmicField* field = nullptr;
    Kind kind = Kind::Boolean;
    bool boolean = false;
    int32_t whole = 0;
    float number = 0.0f;
    std::string text;
    std::vector<UiReference> references;
    Vector3f vector;
    std::vector<float> numbers;
};

struct UiListenerDesc
{
    enum class Argument
    {
        None,
        Boolean,
        Number,
        // The object the argument names, with its class's name.
        Object
    };
    UiReference target;
    std::string method;
    // An event trigger's entry: the pointer event it answers.
    int32_t event = 0;
    Argument argumentKind = Argument::None;
    bool argument = false;
    float number = 0.0f;
    UiReference object;
    std::string objectClass;
};

struct UiComponentDesc
{
    enum class Type
    {
        Canvas,
        GraphicRaycaster,
        Image,
        Text,
        Button,
        Shadow,
        EventTrigger,
        // The alpha every graphic under the object is drawn with.
        CanvasGroup,
        // A clip of the graphics under the object to its rect.
        RectMask2D,
        // A canvas's scaler: the screen size its rects are laid out for.
        CanvasScaler,
        Behaviour,
        // The 3D components an object with a transform is made with (its first component)...
        Box,
        Camera,
        ParticleSystem,
        // A body of the generic character's bones on the skater's animator controller.
        AnimatedBody,
        // A text mesh over the builder's font, its text filled when the game shows it.
        TextMesh,
        // ... and those added to it.
        Light,
        Trigger,
        KinematicBody
    };
    Type type = Type::Image;
    // The behaviour's class; the script class a reference to the component finds.
    TarmicClass* klass = nullptr;
    OrvixEngine::Color colour{};
    // A graphic keeps its class's defaults unless the file (or its defaults) names one.
    bool setsColour = false;
    bool setsRaycastTarget = false;
    bool raycastTarget = true;
    // An image's draw mode and fill, each kept unless the file names it.
    int32_t drawMode = -1;
    int32_t fillMethod = -1;
    bool setsFillAmount = false;
    float fillAmount = 1.0f;
    // An image that keeps its sprite's proportions inside its rect.
    bool preserveAspect = false;
    // A canvas group's alpha.
    float alpha = 1.0f;
    // A canvas scaler: the reference size, how a screen of other proportions matches it (the
    // scaler's ScreenMatchMode) and, for matching the width or the height, the blend of the two.
    Vector2f referenceSize;
    int32_t screenMatchMode = 0;
    float match = 0.0f;
    std::string text;
    int32_t size = 0;
    int32_t alignment = 0;
    // A button's click listeners; an event trigger's entries.
    std::vector<UiListenerDesc> onClick;
    // An image's sprite: an outside object.
    bool hasSprite = false;
    UiReference sprite;
    bool outline = true;
    Vector2f offset;
    UICanvasSettings canvas;
    std::vector<UiFieldValue> fields;
    // A box: its size and the file's material it wears (a material of its own, named after the
    // file's, made for each box); a trigger: its box's centre and size.
    Vector3f boxSize{ 1.0f, 1.0f, 1.0f };
    Vector3f centre;
    std::string material;
    // A light: its type (the engine's LightType, always named) and intensity; a point or spot
    // light's range (0 for a directional one).
    int32_t lightType = -1;
    float intensity = 1.0f;
    float range = 0.0f;
    // How it is drawn (the engine's LightRenderMode): a small effect's light is lost at the vertices
    // of a large surface unless it is drawn per pixel.
    int32_t renderMode = 0;
    // A camera: the point it looks at from its position, its field of view, whether it starts
    // enabled; its background is the colour.
    Vector3f lookAt;
    float fieldOfView = 60.0f;
    bool enabled = true;
    // A particle system: its description (named after its object when made), drawn with the
    // effects' additive material when it glows, their blended one otherwise.
    ParticleSystemDescription particles;
    bool glowing = false;
    // A text mesh's colour.
    ColorRGBA32 textColour;
    // An animated body: its bone count (the root among them), its clips, their length and how far
    // its bones sway in them (0 holds it still).
    int32_t bones = 3;
    int32_t clips = 2;
    float clipLength = 1.0f;
    float sway = 0.0f;
};

// A material the file's boxes wear: a flat colour, one of the game's painted textures repeated
// tilesU by tilesV times across a face, or the skin the builder's caller chooses. Each box wears a
// material of its own, unless the material is shared: then every box of one build wears the one
// made for the first.
struct UiMaterialDesc
{
    bool painted = false;
    bool skin = false;
    bool shared = false;
    unsigned char rgb[3] = { 255, 255, 255 };
    GameTexture texture = GameTexture::Ice;
    float tilesU = 1.0f;
    float tilesV = 1.0f;
};

struct UiNodeDesc
{
    std::string name;
    std::string path;
    int parent = -1;
    UIRectSettings place;
    bool active = true;
    // When set, the object stands right after its parent's child of this name (one the tree's parent
    // already holds), not at the end.
    std::string after;
    // When set, the object stands right before its parent's child of this name, so that objects
    // naming the same child keep the file's order ahead of it.
    std::string before;
    // A rect's local scale.
    Vector3f scale{ 1.0f, 1.0f, 1.0f };
    std::vector<UiComponentDesc> components;
    // An object of the 3D scene: its local position and rotation (Euler angles in degrees).
    bool spatial = false;
    Vector3f position;
    bool rotates = false;
    Vector3f rotation;
    // The game's layer the object is on (-1 for the default one).
    int32_t layer = -1;
    // The name the made object carries when two objects of one parent share it (the path keeps the
    // file's own name); empty for the file's name.
    std::string objectName;
    const std::string& MadeName() const { return objectName.empty() ? name : objectName; }
    // A top object's resources path, for a tree of prefabs; empty otherwise.
    std::string resource;
    // A bone of the animated body above it: made with the body, not by the tree.
    bool bone = false;
    // A top object's script classes, whose scripts are made in this order just before the first
    // behaviour under it is added (behaviours are added deepest first): the order its files store
    // them in.
    std::vector<TarmicClass*> scripts;
};

struct UiOutsideFields
{
    std::string outside;
    std::vector<UiFieldValue> fields;
};

struct UiTreeDesc
{
    // Parents before their children, in the order they are made.
    std::vector<UiNodeDesc> nodes;
    std::vector<UiOutsideFields> outsideFields;
    std::map<std::string, UiMaterialDesc> materials;
};

// Reads the tree, checking it against the outside objects' classes (by name, without the at sign).
// False when any field is wrong, each one logged with the file, the line and the field.
bool ReadUiTree(GameDataFile& file, const std::map<std::string, TarmicClass*>& outsideClasses, UiTreeDesc& tree);

// What the builder made for each of the tree's objects, for the scene writer that goes on with them.
struct UiTreeMade
{
    std::vector<GameObject*> objects;
    // Per object, per component: the behaviour made for it (null for a canvas).
    std::vector<std::vector<TarmicBehaviour*>> behaviours;

    // The object at the path, or null.
    GameObject* Find(const UiTreeDesc& tree, const std::string& path) const;
    // The script object of the object's first component of the type ("SwipeInput", "Text"), or null.
    TarmicObject* FindComponent(const UiTreeDesc& tree, const std::string& path, const std::string& type) const;
};

// Loads and reads the data file's tree; false, logged with the file's name, when it is wrong.
bool LoadUiTree(const std::string& path, const std::map<std::string, TarmicClass*>& outsideClasses, UiTreeDesc& tree);

// Makes the tree's objects under the parent and fills every reference; the outside objects are
// script objects of the classes the tree was read with. An outside object left out of the map (one
// not made yet) has its fields filled later by FillUiTreeOutside; the tree's own fields and
// listeners must not name it. False, logged, when a part cannot be made.
bool BuildUiTree(const UiTreeDesc& tree, const MenuContentTools& tools, GameObject& parent, const std::map<std::string, TarmicObject*>& outside,
    UiTreeMade* made = nullptr);
// Makes a tree of 3D objects at the scene's top, each top object appended to roots (the scene's
// made objects, written and destroyed with it); the same as BuildUiTree otherwise. A top object
// with a canvas stands at the scene's top too, sized by the screen.
bool BuildSceneTree(const UiTreeDesc& tree, const MenuContentTools& tools, std::vector<GameObject*>& roots, const std::map<std::string, TarmicObject*>& outside,
    UiTreeMade* made = nullptr);
// Makes only the top objects of the names (in the file's order) with everything under them, under
// the parent, or at the scene's top (appended to roots) without one; their fields may name nothing
// outside them. False, logged, when a name is not a top object or a part cannot be made.
// The skin names the kit's skin texture the file's skin materials are over (null for none: a skin
// material is then an error).
bool BuildSceneObjects(const UiTreeDesc& tree, const MenuContentTools& tools, GameObject* parent, std::vector<GameObject*>& roots,
    const std::vector<std::string>& tops, UiTreeMade* made = nullptr, const char* skin = nullptr);
// Fills the fields the tree gives the outside object of the name, once it is made.
bool FillUiTreeOutside(const UiTreeDesc& tree, const UiTreeMade& made, const std::string& name, TarmicObject* object);

// The data file of the name in the builder's data folder.
std::string GetGameDataPath(const std::string& name);

// Where a recorded walk taps an object of the tree: its position from its anchor.
struct UiTappedPlace
{
    std::string path;
    Vector2f at;
};
// True when each object stands where the walks tap it; each one that does not is logged.
bool StandsWhereTheWalksTap(const GameDataFile& file, const UiTreeDesc& tree, const std::vector<UiTappedPlace>& places);
