// Reading a described UI tree against the script classes, and making it with the menus' builder.
#include "tools/DefaultData/Game/UiTreeData.h"

#include <algorithm>
#include <optional>
#include <set>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/EulerAngles.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/TextGenerator.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Events/ScriptEvent.h"
#include "Scripts/Game/Menus/BubbleCaption.h"
#include "Scripts/Game/Menus/CarouselItem.h"
#include "Scripts/Game/Menus/CharacterCarousel.h"
#include "Scripts/Game/Menus/CharacterUnlockScreen.h"
#include "Scripts/Game/Menus/CoinRewards.h"
#include "Scripts/Game/Menus/FriendsScreen.h"
#include "Scripts/Game/Menus/HintBubble.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Menus/HudPanels.h"
#include "Scripts/Game/Menus/MessagePopups.h"
#include "Scripts/Game/Menus/PlayScreen.h"
#include "Scripts/Game/Menus/SwipeInput.h"
#include "Scripts/Game/Menus/TuningPanel.h"
#include "Scripts/Game/Effects/EffectLifeCycle.h"
#include "Scripts/Game/Effects/EffectMovers.h"
#include "Scripts/Game/Data/GameLayers.h"
#include "Scripts/Game/Play/CharacterAnimator.h"
#include "Scripts/Game/Play/CharacterOutfit.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Play/GameEventHub.h"
#include "Scripts/Game/Play/GoalieController.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Play/SmallComponents.h"
#include "Scripts/Game/Play/TriggerRelays.h"
#include "Scripts/Game/Rink/MovingSoundSource.h"
#include "Scripts/Game/Rink/PrefabPlacer.h"
#include "Scripts/Game/Play/SceneLoader.h"
#include "Scripts/Game/Services/OnlineLogin.h"
#include "Scripts/Game/Services/SocialService.h"
#include "Scripts/Game/Services/StartupComponents.h"
#include "Scripts/Game/Menus/MainMenu.h"
#include "Scripts/Game/Menus/OptionsPanel.h"
#include "Scripts/Game/Menus/PauseMenu.h"
#include "Scripts/Game/Menus/PopupBase.h"
#include "Scripts/Game/Menus/PopupPanel.h"
#include "Scripts/Game/Menus/Shaker.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/EventSystem/UIEventHandlers.h"
#include "Scripts/UI/Graphics/Image.h"
#include "Scripts/UI/Layout/CanvasScaler.h"
#include "tools/DefaultData/Game/CharacterContent.h"
#include "tools/DefaultData/Game/EffectContent.h"
#include "tools/DefaultData/Game/GameDataFile.h"
#include "tools/DefaultData/Game/MenuBuilder.h"
#include "tools/DefaultData/Game/MenuContent.h"
#include "tools/DefaultData/Game/SkaterController.h"
#include "tools/DefaultData/FirstScene.h"
#include "tools/DefaultData/UISceneGraphics.h"
#include "tools/DefaultData/UISceneLayout.h"
#include "tools/KinetraBuilder/AnimatedCharacter.h"
#include "tools/KinetraBuilder/ContentBuilder.h"

namespace BuildPaths
{
    // Turns a JSON description of a menu or scene into game objects in two stages. ReadUiTree
    // flattens the file into an array of nodes, parents before their children, and checks values
    // against the reflected script classes; references are queued and resolved at the end, because
    // a path may name a later object. BuildTree walks that array to make the objects, then adds
    // listeners, field values and hidden states in later passes, which need their targets to
    // exist. Both stages share node and component indexes, so the order of these arrays must not
    // change between them.
    extern const char* const kGameDataFolder;
}

namespace
{
    using Type = UiComponentDesc::Type;

    // The most bones an animated body has: the generic character's chains are a few bones long.
    constexpr int32_t kMostBodyBones = 64;

    // A button's label unless the file's defaults give another size; white unless they give a colour.
    constexpr int32_t kButtonLabelSize = 20;

    // The game's behaviours a tree may hold, by the name the data file gives them.
    struct BehaviourClass
    {
        // The text of a component's "type" or of an entry in "scripts". It is compared exactly,
        // capitals included.
        const char* name;
        // A function rather than a class pointer: the table then holds plain addresses, and
        // Class() is called when a file names the behaviour, not while the program's statics are
        // set up.
        TarmicClass* (*klass)();
    };

    // Gives the table one plain function per class with the signature its entries hold. The
    // template argument is all that differs between the entries.
    template<class T>
    TarmicClass* ClassOf()
    {
        return T::Class();
    }

    // A behaviour must stand here before a file can name it, as a component or in a top object's
    // script order; an unknown name is refused by ReadComponent and ReadScripts. ReadComponent
    // takes a match in this table before one among the built-in components, so a name must not
    // stand in both.
    const BehaviourClass kBehaviourClasses[] = {
        { "MainMenu", &ClassOf<Game::MainMenu> },
        { "PauseMenu", &ClassOf<Game::PauseMenu> },
        { "OptionsPanel", &ClassOf<Game::OptionsPanel> },
        { "PopupBase", &ClassOf<Game::PopupBase> },
        { "CoinRewardPopup", &ClassOf<Game::CoinRewardPopup> },
        { "FirstRunPopup", &ClassOf<Game::FirstRunPopup> },
        { "CharacterUnlockScreen", &ClassOf<Game::CharacterUnlockScreen> },
        { "CarouselItem", &ClassOf<Game::CarouselItem> },
        { "CharacterCarousel", &ClassOf<Game::CharacterCarousel> },
        { "HintPanel", &ClassOf<Game::HintPanel> },
        { "FriendsScreen", &ClassOf<Game::FriendsScreen> },
        { "PictureView", &ClassOf<Game::PictureView> },
        { "TuningPanel", &ClassOf<Game::TuningPanel> },
        { "SlidePanel", &ClassOf<Game::SlidePanel> },
        { "SwipeInput", &ClassOf<Game::SwipeInput> },
        { "PlayScreen", &ClassOf<Game::PlayScreen> },
        { "CounterLabel", &ClassOf<Game::CounterLabel> },
        { "DelayedActivator", &ClassOf<Game::DelayedActivator> },
        { "FillBar", &ClassOf<Game::FillBar> },
        { "GameEventHub", &ClassOf<Game::GameEventHub> },
        { "StartupSceneLoader", &ClassOf<Game::StartupSceneLoader> },
        { "PluginStarter", &ClassOf<Game::PluginStarter> },
        { "AnalyticsAutoStart", &ClassOf<Game::AnalyticsAutoStart> },
        { "AdEventLogger", &ClassOf<Game::AdEventLogger> },
        { "OnlineLogin", &ClassOf<Game::OnlineLogin> },
        { "AutoDestructParticles", &ClassOf<Game::AutoDestructParticles> },
        { "ParticleStopper", &ClassOf<Game::ParticleStopper> },
        { "DelayedEmissionStart", &ClassOf<Game::DelayedEmissionStart> },
        { "DestroyWhenEmpty", &ClassOf<Game::DestroyWhenEmpty> },
        { "LightFade", &ClassOf<Game::LightFade> },
        { "RandomStartRotation", &ClassOf<Game::RandomStartRotation> },
        { "BallisticMover", &ClassOf<Game::BallisticMover> },
        { "TargetOrbiter", &ClassOf<Game::TargetOrbiter> },
        { "RandomSpinMover", &ClassOf<Game::RandomSpinMover> },
        { "ConstantRotator", &ClassOf<Game::ConstantRotator> },
        { "ConstantSpinner", &ClassOf<Game::ConstantSpinner> },
        { "LightFlicker", &ClassOf<Game::LightFlicker> },
        { "EmptyEffectScript", &ClassOf<Game::EmptyEffectScript> },
        { "EmptyEffectComponent", &ClassOf<Game::EmptyEffectComponent> },
        { "PrefabPlacer", &ClassOf<Game::PrefabPlacer> },
        { "MovingSoundSource", &ClassOf<Game::MovingSoundSource> },
        { "ProfilePanel", &ClassOf<Game::ProfilePanel> },
        { "ResultsPanel", &ClassOf<Game::ResultsPanel> },
        { "ScorePanel", &ClassOf<Game::ScorePanel> },
        { "TitlePanel", &ClassOf<Game::TitlePanel> },
        { "ButtonPanel", &ClassOf<Game::ButtonPanel> },
        { "FloatingRewardPanel", &ClassOf<Game::FloatingRewardPanel> },
        { "HintBubble", &ClassOf<Game::HintBubble> },
        { "HintShadePanel", &ClassOf<Game::HintShadePanel> },
        { "BubbleCaption", &ClassOf<Game::BubbleCaption> },
        { "PanelLink", &ClassOf<Game::PanelLink> },
        { "TogglePanel", &ClassOf<Game::TogglePanel> },
        { "PopupPanel", &ClassOf<Game::PopupPanel> },
        { "Shaker", &ClassOf<Game::Shaker> },
        { "CharacterAnimator", &ClassOf<Game::CharacterAnimator> },
        { "CharacterOutfit", &ClassOf<Game::CharacterOutfit> },
        { "PlayerController", &ClassOf<Game::PlayerController> },
        { "TriggerEnterRelay", &ClassOf<Game::TriggerEnterRelay> },
        { "TriggerRelay", &ClassOf<Game::TriggerRelay> },
        { "PointsPopup", &ClassOf<Game::PointsPopup> },
        { "ContactTarget", &ClassOf<Game::ContactTarget> },
        { "GoalieController", &ClassOf<Game::GoalieController> },
    };

    // The UI's own components, with the fields each takes.
    struct BuiltinComponent
    {
        // Doubles as the key of the type's values under the file's "defaults", since Pick looks
        // them up by this same text.
        const char* name;
        Type type;
        // The keys OnlyKeys lets through for the type, "type" itself among them because it stands
        // in the same object. A new key needs its entry here as well as the code in ReadComponent
        // that reads it; with only one of the two it is either refused or accepted and ignored.
        std::initializer_list<const char*> fields;
    };

    // ReadUiTree also takes these names as the valid keys of "defaults". Not each listed field can
    // be given there: "onClick", "label", "sprite" and "entries" are read from the component
    // itself, the others through Pick, which falls back on the defaults.
    const BuiltinComponent kBuiltinComponents[] = {
        { "Canvas", Type::Canvas, { "type", "sortingOrder", "overrideSorting" } },
        { "GraphicRaycaster", Type::GraphicRaycaster, { "type" } },
        { "Image", Type::Image, { "type", "colour", "raycastTarget", "drawMode", "fillMethod", "fillAmount", "preserveAspect", "sprite" } },
        { "CanvasGroup", Type::CanvasGroup, { "type", "alpha" } },
        { "RectMask2D", Type::RectMask2D, { "type" } },
        { "CanvasScaler", Type::CanvasScaler, { "type", "referenceSize", "screenMatchMode", "match" } },
        { "Text", Type::Text, { "type", "text", "size", "colour", "align", "raycastTarget" } },
        { "Button", Type::Button, { "type", "onClick", "label", "labelSize", "labelColour" } },
        { "Shadow", Type::Shadow, { "type", "colour", "offset", "outline" } },
        { "EventTrigger", Type::EventTrigger, { "type", "entries" } },
        { "Box", Type::Box, { "type", "size", "material" } },
        { "Light", Type::Light, { "type", "lightType", "intensity", "range", "renderMode" } },
        { "Camera", Type::Camera, { "type", "lookAt", "fieldOfView", "enabled", "colour" } },
        { "Trigger", Type::Trigger, { "type", "centre", "size" } },
        { "KinematicBody", Type::KinematicBody, { "type" } },
        { "ParticleSystem", Type::ParticleSystem,
            { "type", "looping", "duration", "rate", "burst", "lifetime", "speed", "size", "lifetimeLow", "speedLow", "sizeLow", "colours", "gravity", "shape",
                "shapeRadius", "shapeAngle", "sizeOverLifetime", "glowing" } },
        { "AnimatedBody", Type::AnimatedBody, { "type", "bones", "clips", "clipLength", "sway" } },
        { "TextMesh", Type::TextMesh, { "type", "colour" } },
    };

    // A box, a camera, a particle system, an animated body or a text mesh decides how its object is
    // made: one of them, first, on an object with a transform.
    bool IsSpatialType(Type type)
    {
        // MakeSpatial looks at component 0 alone to choose how the object is made, so ReadNode
        // refuses one of these types at a later index. Make also excuses them from having a
        // behaviour, for what they give an object is no script.
        return type == Type::Box || type == Type::Camera || type == Type::ParticleSystem || type == Type::AnimatedBody || type == Type::TextMesh;
    }

    // The engine's components only an object with a transform holds.
    bool Is3DType(Type type)
    {
        // The three types added here are put on an object that already exists, by
        // AddSpatialComponents. They may therefore stand at any index, where the types of
        // IsSpatialType must come first.
        return IsSpatialType(type) || type == Type::Light || type == Type::Trigger || type == Type::KinematicBody;
    }

    // The engine's light types by name, and the game's painted textures.
    struct NamedValue
    {
        const char* name;
        // A plain 32-bit value, so that engine constants and the GameTexture enumeration can share
        // one table type and one reader; the caller casts it back.
        int32_t value;
    };
    const NamedValue kLightTypes[] = { { "Spot", kLightSpot }, { "Directional", kLightDirectional }, { "Point", kLightPoint } };
    // How a light is drawn: the renderer's choice, always per pixel, or only at the vertices.
    const NamedValue kLightRenderModes[] = { { "Auto", kLightRenderAuto }, { "Important", kLightRenderImportant }, { "NotImportant", kLightRenderNotImportant } };
    // The particle system's emitter shapes by name (the shape module's kinds).
    const NamedValue kParticleShapes[] = { { "Sphere", 0 }, { "Cone", 4 } };
    // ReadMaterials casts the number it gets from here back to GameTexture, so the values must
    // come from that enumeration.
    const NamedValue kPaintedTextures[] = { { "Ice", int32_t(GameTexture::Ice) }, { "Boards", int32_t(GameTexture::Boards) },
        { "Stands", int32_t(GameTexture::Stands) }, { "Puck", int32_t(GameTexture::Puck) }, { "Particle", int32_t(GameTexture::Particle) },
        { "Ground", int32_t(GameTexture::Ground) } };

    // Looks a name up in a table whose length the compiler deduces from the array. An absent field
    // succeeds and leaves out as it was, so the caller chooses the default beforehand and must
    // itself report a name that is required, as it does for a light's type.
    template<size_t N>
    bool ReadNamedValue(const GameDataField& field, const NamedValue (&values)[N], int32_t& out, const char* what)
    {
        std::string name;
        if (!field.Present())
            return true;
        if (!field.Read(name))
            return false;
        for (const NamedValue& value : values)
            if (name == value.name)
            {
                out = value.value;
                return true;
            }
        // The text in what completes the message, so it has to read on from "is not", as "a
        // light's type" does.
        return field.Fail("\"" + name + "\" is not " + what);
    }

    // Names of the values of whole-number fields that hold a C++ enumeration of the scripts.
    struct NamedWholes
    {
        // Matched on the field's name alone, without the class it stands in: a whole-number field
        // called "kind" in any listed behaviour takes the contact kinds.
        const char* field;
        // The position in the list is the number stored. In "slideFrom", "None" is 0 and
        // "FromLeft" is 3.
        std::initializer_list<const char*> names;
    };

    // These lists repeat the order of the scripts' enumerations by hand, and nothing here compares
    // the two. A member inserted in the middle of an enumeration shifts the later numbers, so the
    // list must change with it or the files' names give other values.
    const NamedWholes kNamedWholes[] = {
        { "slideFrom", { "None", "FromBelow", "FromAbove", "FromLeft", "FromRight" } },
        // A contact target's kind (the scripts' ContactKind).
        { "kind", { "Obstacle", "Hole", "Goalie", "Enemy", "StumblingObstacle", "Scenery" } },
        // Where a hint bubble's shade stands (the scripts' ShadeVertical and ShadeHorizontal).
        { "verticalMode", { "Stretch", "Above", "Below" } },
        { "horizontalMode", { "Stretch", "Left", "Right" } },
    };

    // A member of a script enumeration by its name; -1 kept when the field is absent.
    template<class E>
    bool ReadEnumName(const GameDataField& field, int32_t& out, const char* enumeration)
    {
        std::string name;
        if (!field.Present())
            return true;
        if (!field.Read(name))
            return false;
        // The null pointer carries just the type E*, by which the compiler picks the overload that
        // returns the table for this enumeration.
        const Tarmic::EnumTable& table = TarmicEnumTable(static_cast<E*>(nullptr));
        for (size_t i = 0; i < table.m_Count; ++i)
            if (name == table.m_Values[i].m_Name)
            {
                // Assigned once a name matches, so an unknown name leaves the caller's earlier
                // value, often -1, in place.
                out = static_cast<int32_t>(table.m_Values[i].m_Value);
                return true;
            }
        return field.Fail("\"" + name + "\" is not a member of " + enumeration);
    }

    // Looks in the class itself first and then in its parents, so a field a behaviour inherits can
    // be filled like its own. When a class and its parent both have a field of the name, the one
    // nearer to the class is found. Null means the whole chain has none.
    const TarmicField* FindField(const TarmicClass* klass, const std::string& name)
    {
        for (; klass != nullptr; klass = klass->m_Parent)
            if (const TarmicField* field = Tarmic::ClassGetFieldFromName(klass, name.c_str()))
                return field;
        return nullptr;
    }

    // Gives the class by which a component can be named in a reference such as "Menu/Play:Button".
    // Resolve and FindComponent share it, so what the reader accepts and what is found after the
    // build go by the same names.
    TarmicClass* ClassOfComponent(const UiComponentDesc& component)
    {
        switch (component.type)
        {
            case Type::Image:
                return OrvixEngine::UI::Image::Class();
            case Type::Text:
                return OrvixEngine::UI::Text::Class();
            case Type::Button:
                return OrvixEngine::UI::Button::Class();
            case Type::Behaviour:
                return component.klass;
            // A box's renderer and a body's animator, which the character's behaviours hold.
            case Type::Box:
                return OrvixEngine::MeshRenderer::Class();
            case Type::AnimatedBody:
                return OrvixEngine::Animator::Class();
            case Type::TextMesh:
                return OrvixEngine::TextMesh::Class();
            default:
                // Null for the types a reference cannot name, a canvas, a shadow or a light among
                // them. Resolve passes over such a component and then reports that the object has
                // no component of the name.
                return nullptr;
        }
    }

    // The index of the bone of the name in the generic body of the bone count (0 is the body's
    // root), or -1.
    int BoneIndex(const kinetra::builder::AvatarDescription& body, const std::string& name)
    {
        // Starts at 1 because the root is not a bone a file can stand for; ReadBone uses index 0
        // for the root itself.
        for (size_t i = 1; i < body.transforms.size(); ++i)
            if (body.transforms[i].name == name)
                return static_cast<int>(i);
        return -1;
    }

    // Holds the state of one read while the nodes are visited depth first. ReadUiTree fills it as
    // an aggregate, so the members before pending and ok must keep their order or the initialiser
    // must change with them. The Read functions return whether their part was right, while
    // ReadNode and Refer return nothing and clear ok themselves.
    struct TreeReader
    {
        GameDataFile& file;
        // The classes the caller expects for the outside objects, keyed by the name without its
        // "@".
        const std::map<std::string, TarmicClass*>& outsideClasses;
        // The caller's tree, filled in place. Its vectors may move while nodes are added, so no
        // pointer into them is kept from one node to the next.
        UiTreeDesc& tree;
        // May be absent from the file; Pick asks the looked-up field whether it is present before
        // using it.
        GameDataField defaults;
        // The file's named colours, looked up when a colour field holds a text instead of four
        // numbers.
        GameDataField colours;
        // The references to resolve once every object is read, found again by their places in the
        // tree (its vectors grow while it is read): the field's text, the node it stands on, what it
        // must be, and for a listener its method's field.
        struct Place
        {
            // The object the reference was written on. It stays -1 for a field of an outside
            // object, which is how Resolve knows that a path relative to "." has nothing to start
            // from.
            int node = -1;
            // An index into tree.outsideFields, or -1 when the field belongs to a component of a
            // node. Locate chooses between the two lists by its sign.
            int outsideFields = -1;
            int component = -1;
            int field = -1;
            // The slot in an array field; a single reference uses slot 0 of a one-element list.
            int element = 0;
            // An index into the component's onClick list, which serves both a button's clicks and
            // an event trigger's entries. It is -1 for a plain field or a sprite.
            int listener = -1;
            // The listener's object argument rather than its target.
            bool argument = false;
            // The image's sprite.
            bool sprite = false;
        };
        struct Pending
        {
            // Kept for its text, which Resolve reads, and so that an error found at the end is
            // still reported at the place in the file it comes from.
            GameDataField field;
            Place place;
            // Null when no class is asked for: a listener's target is judged by whether it has the
            // method, and an object argument is taken as whatever it finds.
            TarmicClass* wanted;
            // The field that holds the method's name, kept so a wrong method is reported there
            // rather than at the target. For a reference that is no listener's target it is a
            // default-made field, which is not present.
            GameDataField method;
            // How many parameters the method must take, 0 or 1, used in the lookup after the
            // target is found.
            int listenerArgs;
        };
        std::vector<Pending> pending;
        bool ok = true;

        // The component's own field, or the default of its type when it has none; a field missing
        // from both is named where the component stands.
        GameDataField Pick(const GameDataField& own, const char* type, const char* key) const
        {
            GameDataField field = own.Field(key);
            GameDataField fallback = defaults.Field(type).Field(key);
            // A component's own value wins whenever it is present, even a wrong one, which is then
            // reported instead of being hidden by the default. A Text without "size" takes the
            // size under "defaults", "Text"; with neither, the component's own absent field is
            // returned.
            return field.Present() || !fallback.Present() ? field : fallback;
        }

        bool ReadColour(const GameDataField& field, OrvixEngine::Color& out)
        {
            // An absent colour succeeds and leaves out alone. A caller that must know whether one
            // was given asks Present() itself, as ReadComponent does for setsColour.
            if (!field.Present())
                return true;
            const nlohmann::json* value = field.value;
            if (value->is_string())
            {
                // A named colour is four numbers itself: a name does not stand for another name.
                GameDataField named = colours.Field(value->get<std::string>());
                if (!named.Present())
                    return field.Fail("\"" + value->get<std::string>() + "\" is not one of the file's colours");
                if (named.value->is_string())
                    return named.Fail("must be four numbers [r, g, b, a], not another colour's name");
                // This call goes one level deep at most, since a named colour that is itself a
                // text has just been refused; two names that point at each other cannot loop.
                return ReadColour(named, out);
            }
            // Four numbers that fit a float are taken as they are, with no limit to 0 to 1.
            // ReadColour32 is the other form, with whole numbers from 0 to 255.
            if (!value->is_array() || value->size() != 4 ||
                !std::all_of(value->begin(), value->end(), [](const nlohmann::json& c) { return c.is_number() && FitsFloat(c); }))
                return field.Fail("must be a colour's name or four numbers [r, g, b, a]");
            out = OrvixEngine::Color::Make((*value)[0].get<float>(), (*value)[1].get<float>(), (*value)[2].get<float>(), (*value)[3].get<float>());
            return true;
        }

        bool ReadVector2(const GameDataField& field, Vector2f& out)
        {
            if (!field.Present())
                return true;
            const nlohmann::json* value = field.value;
            // The size is tested before the two elements are touched, and the order of the tests
            // matters, for reading element 1 of a shorter array is not allowed. As with colours,
            // an absent field has already succeeded and left out unchanged.
            if (!value->is_array() || value->size() != 2 || !(*value)[0].is_number() || !(*value)[1].is_number() || !FitsFloat((*value)[0]) ||
                !FitsFloat((*value)[1]))
                return field.Fail("must be two numbers [x, y]");
            out = Vector2f((*value)[0].get<float>(), (*value)[1].get<float>());
            return true;
        }

        // "fill" stretches over the parent; an object gives the anchor, the pivot, the position
        // from the anchor and the size, each from the place's defaults when left out.
        bool ReadPlace(const GameDataField& field, UIRectSettings& place)
        {
            if (field.Present() && field.value->is_string())
            {
                if (field.value->get<std::string>() != "fill")
                    return field.Fail("must be \"fill\" or an object of anchor, pivot, at and size");
                // Anchors at opposite corners with no size difference make the rect follow its
                // parent's edges. The pivot and the anchored position keep the values the caller's
                // settings came with.
                place.anchorMin = Vector2f(0.0f, 0.0f);
                place.anchorMax = Vector2f(1.0f, 1.0f);
                place.sizeDelta = Vector2f(0.0f, 0.0f);
                return true;
            }
            if (!field.Present())
                return true;
            if (!field.IsObject())
                return false;
            bool read = field.OnlyKeys({ "anchor", "anchorMin", "anchorMax", "pivot", "at", "size" });
            // "anchor" is shorthand for both corners and is read first, so the single corners
            // below can override it. With anchor [0.5, 1] and anchorMax [1, 1], both corners
            // become (0.5, 1) and then anchorMax becomes (1, 1).
            Vector2f anchor = place.anchorMin;
            read = ReadVector2(Pick(field, "place", "anchor"), anchor) && read;
            place.anchorMin = anchor;
            place.anchorMax = anchor;
            read = ReadVector2(Pick(field, "place", "anchorMin"), place.anchorMin) && read;
            read = ReadVector2(Pick(field, "place", "anchorMax"), place.anchorMax) && read;
            read = ReadVector2(Pick(field, "place", "pivot"), place.pivot) && read;
            read = ReadVector2(Pick(field, "place", "at"), place.anchoredPosition) && read;
            read = ReadVector2(Pick(field, "place", "size"), place.sizeDelta) && read;
            return read;
        }

        // A reference's text, checked once the tree is read; the wanted class is what the field or
        // the listener's target must be.
        void Refer(const GameDataField& field, const Place& place, TarmicClass* wanted, const GameDataField& method = GameDataField(), int listenerArgs = 0)
        {
            // Only that the field holds a text is checked here, for the object it names may not
            // have been read yet. The text itself is thrown away; Resolve reads it again from the
            // queued field.
            std::string text;
            if (!field.Read(text, true))
            {
                ok = false;
                return;
            }
            // The place is copied as indexes rather than as an address, because tree.nodes can
            // move its contents each time a node is added before the queue is worked through.
            pending.push_back(Pending{ field, place, wanted, method, listenerArgs });
        }

        // Finds the slot a queued reference fills. The returned reference points into the tree's
        // vectors, so it may be used only once reading is over and they no longer grow, which is
        // when Resolve calls this.
        UiReference& Locate(const Place& place)
        {
            // The sprite must be asked for first: its place has no listener and no field, and
            // would otherwise reach the last line with a field index of -1.
            if (place.sprite)
                return tree.nodes[size_t(place.node)].components[size_t(place.component)].sprite;
            if (place.listener >= 0)
            {
                UiListenerDesc& listener = tree.nodes[size_t(place.node)].components[size_t(place.component)].onClick[size_t(place.listener)];
                // Target and object argument of one listener are two queued references with the
                // same indexes; the flag alone tells them apart.
                return place.argument ? listener.object : listener.target;
            }
            std::vector<UiFieldValue>& fields = place.outsideFields >= 0 ? tree.outsideFields[size_t(place.outsideFields)].fields
                                                                         : tree.nodes[size_t(place.node)].components[size_t(place.component)].fields;
            return fields[size_t(place.field)].references[size_t(place.element)];
        }

        // Lets the reflected type of the script's field decide how the JSON value is read and
        // which kind the builder later writes. The place comes by value, so the array case can
        // number its elements without touching the caller's copy.
        bool ReadFieldValue(const GameDataField& field, const std::string& name, const TarmicClass* klass, Place place, UiFieldValue& value)
        {
            value.field = FindField(klass, name);
            if (value.field == nullptr)
                return field.Fail("is not a field of " + Tarmic::ClassGetFullName(klass));
            const TarmicTypeCode code = value.field->m_Type->m_Code;
            switch (code)
            {
                case kTarmicTypeBoolean:
                    value.kind = UiFieldValue::Kind::Boolean;
                    return field.Read(value.boolean, true);
                case kTarmicTypeR4:
                    value.kind = UiFieldValue::Kind::Number;
                    return field.Read(value.number, true);
                case kTarmicTypeString:
                    value.kind = UiFieldValue::Kind::Text;
                    return field.Read(value.text, true);
                case kTarmicTypeI4:
                {
                    value.kind = UiFieldValue::Kind::Whole;
                    // A whole number may be written as a number or, for the fields in
                    // kNamedWholes, as a name. An absent field also takes this path, so Read can
                    // report it.
                    if (!field.Present() || !field.value->is_string())
                        return field.Read(value.whole, true);
                    const std::string named = field.value->get<std::string>();
                    for (const NamedWholes& wholes : kNamedWholes)
                    {
                        if (name != wholes.field)
                            continue;
                        auto found = std::find(wholes.names.begin(), wholes.names.end(), named);
                        // An unknown name leaves the loop and meets the same error as a field that
                        // has no list of names.
                        if (found == wholes.names.end())
                            break;
                        value.whole = static_cast<int32_t>(found - wholes.names.begin());
                        return true;
                    }
                    return field.Fail("\"" + named + "\" names no value of the field");
                }
                case kTarmicTypeClass:
                case kTarmicTypeObject:
                    value.kind = UiFieldValue::Kind::Reference;
                    // The slot is made before the reference is queued, since Locate will index it
                    // when the queue is resolved.
                    value.references.resize(1);
                    Refer(field, place, Tarmic::TypeGetClass(value.field->m_Type));
                    return true;
                case kTarmicTypeSZArray:
                {
                    value.kind = UiFieldValue::Kind::References;
                    if (!field.IsArray())
                        return false;
                    TarmicClass* element = Tarmic::TypeGetClassOrElementClass(value.field->m_Type);
                    // Numbers are told from references by the array's element class. A float array
                    // is copied as values; an array of another value type is refused, and the rest
                    // are treated as lists of references.
                    if (element != nullptr && element == Tarmic::ClassOfValue<float>())
                    {
                        value.kind = UiFieldValue::Kind::Numbers;
                        value.numbers.resize(field.Size());
                        bool read = true;
                        for (size_t i = 0; i < field.Size(); ++i)
                            read = field.Element(i).Read(value.numbers[i], true) && read;
                        return read;
                    }
                    if (element == nullptr || element->IsValueType())
                        return field.Fail("is an array of values other than numbers, which a tree's fields do not fill");
                    // Sized to the file's array at once, so element i of the file is slot i of the
                    // field, including the slots left empty by a null.
                    value.references.resize(field.Size());
                    for (size_t i = 0; i < field.Size(); ++i)
                    {
                        place.element = static_cast<int>(i);
                        // A null leaves the slot empty.
                        if (field.Element(i).value->is_null())
                            value.references[i].kind = UiReference::Kind::Null;
                        else
                            Refer(field.Element(i), place, element);
                    }
                    return true;
                }
                case kTarmicTypeValueType:
                {
                    const std::string type = Tarmic::TypeGetName(value.field->m_Type);
                    if (type == "OrvixEngine.Vector3")
                    {
                        value.kind = UiFieldValue::Kind::Vector;
                        return field.Read(value.vector, true);
                    }
                    if (type == "OrvixEngine.Space")
                    {
                        value.kind = UiFieldValue::Kind::Whole;
                        // ReadEnumName succeeds on an absent field and keeps what it was given.
                        // Starting at -1, which stands for no member, lets the line below tell an
                        // absent field from one that was read.
                        value.whole = -1;
                        return ReadEnumName<OrvixEngine::Space>(field, value.whole, "Space") && (value.whole >= 0 || field.Fail("is missing"));
                    }
                    return field.Fail("is of the type " + type + ", which a tree's fields do not fill");
                }
                default:
                    return field.Fail("is of the type " + Tarmic::TypeGetName(value.field->m_Type) + ", which a tree's fields do not fill");
            }
        }

        bool ReadFields(const GameDataField& fields, const TarmicClass* klass, Place place, std::vector<UiFieldValue>& out)
        {
            if (!fields.Present())
                return true;
            if (!fields.IsObject())
                return false;
            bool read = true;
            out.reserve(fields.Size());
            for (auto entry = fields.value->begin(); entry != fields.value->end(); ++entry)
            {
                // The index is taken before the new value is added, so it is the position that
                // value gets. With two fields already read, the next has index 2.
                place.field = static_cast<int>(out.size());
                // A value is added even when reading it then fails. The indexes of later fields do
                // not depend on that, and the whole tree is refused at the end because of the
                // failure.
                out.emplace_back();
                read = ReadFieldValue(fields.Field(entry.key()), entry.key(), klass, place, out.back()) && read;
            }
            return read;
        }

        // Reads one component and queues its references under the given place. A button's label
        // comes back through the last parameter instead of being stored in the component, because
        // ReadNode has to make a child object of it.
        bool ReadComponent(const GameDataField& field, const Place& place, UiComponentDesc& component, std::optional<std::string>& label)
        {
            if (!field.IsObject())
                return false;
            std::string type;
            if (!field.Field("type").Read(type, true))
                return false;
            // Points into the local string above, so it is good until this function returns; it
            // serves as the key into the file's defaults.
            const char* typeName = type.c_str();
            auto builtin = std::find_if(std::begin(kBuiltinComponents), std::end(kBuiltinComponents), [&type](const BuiltinComponent& c) { return type == c.name; });
            auto behaviour = std::find_if(std::begin(kBehaviourClasses), std::end(kBehaviourClasses), [&type](const BehaviourClass& c) { return type == c.name; });
            if (builtin == std::end(kBuiltinComponents) && behaviour == std::end(kBehaviourClasses))
                return field.Field("type").Fail("\"" + type + "\" is not a component the builder knows");
            if (behaviour != std::end(kBehaviourClasses))
            {
                // A behaviour has no defaults: "type" and "fields" are its only keys, and its
                // fields are checked against its class and the parents of that class. With a stray
                // key the fields are not read at all, as the first test ends the expression.
                component.type = Type::Behaviour;
                component.klass = behaviour->klass();
                return field.OnlyKeys({ "type", "fields" }) && ReadFields(field.Field("fields"), component.klass, place, component.fields);
            }
            component.type = builtin->type;
            bool read = field.OnlyKeys(builtin->fields);
            // A text mesh's colour is the engine's four bytes, read with it below.
            component.setsColour = component.type != Type::TextMesh && Pick(field, typeName, "colour").Present();
            if (component.type != Type::TextMesh)
                read = ReadColour(Pick(field, typeName, "colour"), component.colour) && read;
            component.setsRaycastTarget = Pick(field, typeName, "raycastTarget").Present();
            read = Pick(field, typeName, "raycastTarget").Read(component.raycastTarget) && read;
            switch (component.type)
            {
                case Type::Canvas:
                {
                    // The order is read as 32 bits and tested before it is narrowed. Without the
                    // test, 40000 would turn into -25536 when cast to 16 bits and the canvas would
                    // sort behind the others.
                    int32_t order = 0;
                    read = Pick(field, typeName, "sortingOrder").Read(order) && read;
                    if (order < INT16_MIN || order > INT16_MAX)
                        read = field.Field("sortingOrder").Fail("is out of range");
                    component.canvas.sortingOrder = static_cast<int16_t>(order);
                    read = Pick(field, typeName, "overrideSorting").Read(component.canvas.overrideSorting) && read;
                    break;
                }
                case Type::Text:
                {
                    read = Pick(field, typeName, "text").Read(component.text) && read;
                    // The size has no built-in value and must come from the component or from the
                    // defaults; the text may be left out.
                    read = Pick(field, typeName, "size").Read(component.size, true) && read;
                    // Centred unless the file says otherwise. Since the default goes through the
                    // same search as a given name, the absent case needs no branch of its own.
                    std::string align = "MiddleCenter";
                    const GameDataField alignField = Pick(field, typeName, "align");
                    read = alignField.Read(align) && read;
                    const Tarmic::EnumTable& anchors = TarmicEnumTable(static_cast<OrvixEngine::TextAnchor*>(nullptr));
                    const TarmicEnumValue* found = std::find_if(anchors.m_Values, anchors.m_Values + anchors.m_Count,
                        [&align](const TarmicEnumValue& value) { return align == value.m_Name; });
                    if (found == anchors.m_Values + anchors.m_Count)
                        read = alignField.Fail("\"" + align + "\" is not a member of TextAnchor");
                    else
                        component.alignment = static_cast<int32_t>(found->m_Value);
                    break;
                }
                case Type::Button:
                {
                    const GameDataField clicks = field.Field("onClick");
                    if (clicks.Present() && clicks.IsArray())
                    {
                        // One listener is made for each entry before any is read, so a listener's
                        // index is its entry's index even when an earlier entry is wrong and
                        // skipped.
                        component.onClick.resize(clicks.Size());
                        for (size_t i = 0; i < clicks.Size(); ++i)
                        {
                            const GameDataField click = clicks.Element(i);
                            UiListenerDesc& listener = component.onClick[i];
                            if (!click.IsObject())
                            {
                                read = false;
                                continue;
                            }
                            read = click.OnlyKeys({ "target", "method", "argument" }) && read;
                            read = click.Field("method").Read(listener.method, true) && read;
                            // A copy of the component's place with the listener added. Both the
                            // target and an object argument start from it, so each leads back to
                            // this node and component.
                            Place target = place;
                            target.listener = static_cast<int>(i);
                            // The argument: true or false, a number, or { "object": reference }.
                            const GameDataField argument = click.Field("argument");
                            // The JSON type of the argument decides which kind of listener is
                            // made. An absent argument leaves the kind at none, and the method is
                            // then looked up without a parameter.
                            if (argument.Present() && argument.value->is_boolean())
                            {
                                listener.argumentKind = UiListenerDesc::Argument::Boolean;
                                listener.argument = argument.value->get<bool>();
                            }
                            else if (argument.Present() && argument.value->is_number())
                            {
                                listener.argumentKind = UiListenerDesc::Argument::Number;
                                read = argument.Read(listener.number) && read;
                            }
                            else if (argument.Present() && argument.value->is_object())
                            {
                                listener.argumentKind = UiListenerDesc::Argument::Object;
                                read = argument.OnlyKeys({ "object" }) && read;
                                // The same listener as the target, with the flag that makes Locate
                                // give the object slot instead. No class is wanted of it;
                                // ReadUiTree stores the class that is found beside it.
                                Place object = target;
                                object.argument = true;
                                Refer(argument.Field("object"), object, nullptr);
                            }
                            else if (argument.Present())
                                read = argument.Fail("must be true or false, a number or { \"object\": reference }");
                            // The target is queued with its method and parameter count instead of
                            // a wanted class. An argument of any of the three kinds counts as one
                            // parameter, so the method's lookup cannot tell a number from a true
                            // or false.
                            Refer(click.Field("target"), target, nullptr, click.Field("method"), listener.argumentKind == UiListenerDesc::Argument::None ? 0 : 1);
                        }
                    }
                    else if (clicks.Present())
                        read = false;
                    // With a label, a label fills the button: its first child.
                    if (field.Field("label").Present())
                    {
                        // A key that is present gives a label even when its text is empty, because
                        // ReadNode tests whether the optional holds a value and not what that
                        // value is.
                        std::string text;
                        read = field.Field("label").Read(text) && read;
                        label = text;
                    }
                    break;
                }
                case Type::Image:
                    if (field.Field("sprite").Present())
                    {
                        // Kept apart from the reference, since a sprite may be left out and the
                        // builder then leaves the image's own alone.
                        component.hasSprite = true;
                        Place sprite = place;
                        sprite.sprite = true;
                        Refer(field.Field("sprite"), sprite, OrvixEngine::Sprite::Class());
                    }
                    read = ReadEnumName<OrvixEngine::UI::ImageDrawMode>(Pick(field, typeName, "drawMode"), component.drawMode, "ImageDrawMode") && read;
                    read = ReadEnumName<OrvixEngine::UI::ImageFillMethod>(Pick(field, typeName, "fillMethod"), component.fillMethod, "ImageFillMethod") && read;
                    // As with the colour, the flag lets the builder tell a fill amount that was
                    // given from one that was not; the number alone could not say so.
                    component.setsFillAmount = Pick(field, typeName, "fillAmount").Present();
                    read = Pick(field, typeName, "fillAmount").Read(component.fillAmount) && read;
                    read = Pick(field, typeName, "preserveAspect").Read(component.preserveAspect) && read;
                    break;
                case Type::CanvasScaler:
                {
                    // ReadVector2 accepts an absent field, so the missing size is reported by hand
                    // first. The test on width and height then runs for a given size alone, which
                    // keeps a missing one from being reported twice.
                    const GameDataField size = Pick(field, typeName, "referenceSize");
                    if (!size.Present())
                        read = size.Fail("is missing");
                    read = ReadVector2(size, component.referenceSize) && read;
                    if (size.Present() && (component.referenceSize.x <= 0.0f || component.referenceSize.y <= 0.0f))
                        read = size.Fail("must be a width and a height above 0");
                    read = ReadEnumName<OrvixEngine::UI::ScreenMatchMode>(Pick(field, typeName, "screenMatchMode"), component.screenMatchMode, "ScreenMatchMode") && read;
                    const GameDataField match = Pick(field, typeName, "match");
                    // May be left out, and then the value the description starts with is tested
                    // like a given one. Both ends of the range, 0 and 1, are allowed.
                    read = match.Read(component.match) && read;
                    if (component.match < 0.0f || component.match > 1.0f)
                        read = match.Fail("must be a number from 0 to 1");
                    break;
                }
                case Type::CanvasGroup:
                {
                    const GameDataField alpha = Pick(field, typeName, "alpha");
                    read = alpha.Read(component.alpha) && read;
                    if (component.alpha < 0.0f || component.alpha > 1.0f)
                        read = alpha.Fail("must be a number from 0 to 1");
                    break;
                }
                case Type::EventTrigger:
                {
                    // An event trigger needs its list, unlike a button, whose "onClick" may be
                    // left out: there is no test for its presence before the array test.
                    const GameDataField entries = field.Field("entries");
                    if (!entries.IsArray())
                    {
                        read = false;
                        break;
                    }
                    // The entries share the onClick list with a button's clicks. That lets the
                    // queue, Locate and the outside-object check treat both alike; BuildTree tells
                    // them apart by the component's type when it adds the listeners.
                    component.onClick.resize(entries.Size());
                    for (size_t i = 0; i < entries.Size(); ++i)
                    {
                        const GameDataField entry = entries.Element(i);
                        if (!entry.IsObject())
                        {
                            read = false;
                            continue;
                        }
                        read = entry.OnlyKeys({ "event", "target", "method" }) && read;
                        read = entry.Field("method").Read(component.onClick[i].method, true) && read;
                        // Set to -1, which is no event, before the name is read. An absent event
                        // keeps it and is reported below, since ReadEnumName itself lets an absent
                        // field pass.
                        component.onClick[i].event = -1;
                        read = ReadEnumName<OrvixEngine::UI::UIEventKind>(entry.Field("event"), component.onClick[i].event, "UIEventKind") && read;
                        if (!entry.Field("event").Present())
                            read = entry.Field("event").Fail("is missing") && read;
                        Place target = place;
                        target.listener = static_cast<int>(i);
                        // An entry takes no argument in the file, so its method is looked up with
                        // no parameter, and BuildTree adds it with kListenerNoArgument to match.
                        Refer(entry.Field("target"), target, nullptr, entry.Field("method"), 0);
                    }
                    break;
                }
                case Type::Shadow:
                    read = ReadVector2(Pick(field, typeName, "offset"), component.offset) && read;
                    read = Pick(field, typeName, "outline").Read(component.outline) && read;
                    break;
                case Type::Box:
                {
                    read = Pick(field, typeName, "size").Read(component.boxSize) && read;
                    const GameDataField material = Pick(field, typeName, "material");
                    // The material names can be checked straight away, unlike references to
                    // objects, because ReadUiTree reads the file's materials before its objects.
                    // MakeSpatial relies on this and looks the material up with at().
                    if (material.Read(component.material, true) && tree.materials.count(component.material) == 0)
                        read = material.Fail("\"" + component.material + "\" is not one of the file's materials");
                    else if (component.material.empty())
                        read = false;
                    break;
                }
                case Type::Light:
                {
                    // The type is always named: a light left at the engine's own (directional) shines
                    // one way across the whole scene, which no effect's light means. A point or spot
                    // light reaches as far as its range, which it must give.
                    const GameDataField lightType = Pick(field, typeName, "lightType");
                    if (!lightType.Present())
                        read = lightType.Fail("is missing");
                    // An unknown or missing type leaves lightType at its earlier value, and "&&
                    // read" keeps the failure already noted above.
                    read = ReadNamedValue(lightType, kLightTypes, component.lightType, "a light's type") && read;
                    read = Pick(field, typeName, "intensity").Read(component.intensity) && read;
                    read = ReadNamedValue(Pick(field, typeName, "renderMode"), kLightRenderModes, component.renderMode, "a light's render mode") && read;
                    const GameDataField range = Pick(field, typeName, "range");
                    if (component.lightType == kLightDirectional && range.Present())
                        read = range.Fail("is not a field of a directional light, which reaches everywhere");
                    else if (component.lightType >= 0 && component.lightType != kLightDirectional)
                    {
                        read = range.Read(component.range, true) && read;
                        if (range.Present() && !(component.range > 0.0f))
                            read = range.Fail("must be a distance above 0");
                    }
                    break;
                }
                case Type::ParticleSystem:
                    read = ReadParticles(field, typeName, component) && read;
                    break;
                case Type::TextMesh:
                    read = ReadColour32(Pick(field, typeName, "colour"), component.textColour) && read;
                    break;
                case Type::Trigger:
                    // The centre may be left out but the size may not. If the centre is wrong, the
                    // size is not read in the same run.
                    read = Pick(field, typeName, "centre").Read(component.centre) && Pick(field, typeName, "size").Read(component.boxSize, true) && read;
                    break;
                case Type::Camera:
                    // The point to look at is required, as MakeSpatial turns the camera by it. The
                    // camera's background colour has already been read by the common colour code
                    // above.
                    read = Pick(field, typeName, "lookAt").Read(component.lookAt, true) && read;
                    read = Pick(field, typeName, "fieldOfView").Read(component.fieldOfView) && read;
                    read = Pick(field, typeName, "enabled").Read(component.enabled) && read;
                    break;
                case Type::AnimatedBody:
                {
                    // The skater's controller plays clips 0 and 1.
                    const GameDataField bones = Pick(field, typeName, "bones");
                    const GameDataField clips = Pick(field, typeName, "clips");
                    const GameDataField length = Pick(field, typeName, "clipLength");
                    const GameDataField sway = Pick(field, typeName, "sway");
                    // A count is tested against its range only when it could be read, so one wrong
                    // field gives one message. ReadBone later repeats the range test before it
                    // builds a skeleton from this number.
                    if (!bones.Read(component.bones, true))
                        read = false;
                    else if (component.bones < 1 || component.bones > kMostBodyBones)
                        read = bones.Fail("must be a count from 1 to " + std::to_string(kMostBodyBones));
                    if (!clips.Read(component.clips))
                        read = false;
                    else if (component.clips < 2 || component.clips > 16)
                        read = clips.Fail("must be a count from 2 to 16");
                    if (!length.Read(component.clipLength))
                        read = false;
                    else if (!(component.clipLength > 0.0f))
                        read = length.Fail("must be a length above 0");
                    if (!sway.Read(component.sway, true))
                        read = false;
                    else if (component.sway < 0.0f)
                        read = sway.Fail("must be a distance of 0 or more");
                    break;
                }
                default:
                    break;
            }
            return read;
        }

        // Reads an object, its components and then its children, adding each to tree.nodes as it
        // goes. The result is depth first with parents before children: A with children B and C,
        // where B holds D, gives A, B, D, C. BuildTree relies on this order to find a parent
        // already made and to know when a subtree is complete.
        void ReadNode(const GameDataField& field, int parent, const std::string& parentPath)
        {
            if (!field.IsObject())
            {
                ok = false;
                return;
            }
            // Filled as a local and added later, so an object without a readable name leaves
            // nothing behind in the tree.
            UiNodeDesc node;
            node.parent = parent;
            ok = field.Field("bone").Read(node.bone) && ok;
            // A bone stands where its body puts it: it has a name and children only.
            if (node.bone)
                ok = field.OnlyKeys({ "name", "bone", "children" }) && ok;
            else
                ok = field.OnlyKeys({ "name", "objectName", "resource", "place", "transform", "scale", "layer", "active", "after", "before", "components", "children",
                         "bone", "scripts" }) &&
                    ok;
            // Without a name there is no path for the object or for anything under it, so its
            // children are not read.
            if (!field.Field("name").Read(node.name, true))
            {
                ok = false;
                return;
            }
            // These characters have a meaning in references: "/" parts the names of a path, ":"
            // comes before a component, and a leading "@" marks an outside object. A name holding
            // one could not be referred to without doubt.
            if (node.name.empty() || node.name.find_first_of("/:@") != std::string::npos)
                ok = field.Field("name").Fail("\"" + node.name + "\" cannot name an object: it is empty or holds / : or @");
            node.path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
            // Comparing whole paths is enough to find two siblings of one name, as a name holds no
            // "/". A button's label counts as a child too: under a button "Play", a child
            // "PlayLabel" is refused, for the label has been added before it.
            for (const UiNodeDesc& other : tree.nodes)
                if (other.path == node.path)
                {
                    ok = field.Field("name").Fail("\"" + node.name + "\" names a second object under one parent");
                    break;
                }
            // Paths, references and the messages about them go by "name"; this other name has no
            // part in finding an object in the file.
            ok = field.Field("objectName").Read(node.objectName) && ok;
            ok = field.Field("resource").Read(node.resource) && ok;
            if (field.Field("resource").Present() && parent >= 0)
                ok = field.Field("resource").Fail("only an object at the tree's top is listed in the resources");
            // Decides which family the object belongs to, transform or rect. It must be set before
            // the layer is read, since ReadLayer refuses an object with a rect, and a bone belongs
            // to the transforms though it may not give one.
            node.spatial = node.bone || field.Field("transform").Present();
            ok = ReadLayer(field.Field("layer"), node) && ok;
            if (node.bone)
                ok = ReadBone(field, node) && ok;
            else if (node.spatial)
                ok = ReadTransform(field, node) && ok;
            else
                ok = ReadPlace(field.Field("place").Present() ? field.Field("place") : defaults.Field("place"), node.place) && ok;
            // Parent and child must be of one family. Top objects are not tested here; whether one
            // with a rect can stand there depends on the parent the builder is given.
            if (parent >= 0 && tree.nodes[size_t(parent)].spatial != node.spatial)
                ok = field.Fail(node.spatial ? "has a transform under an object with a rect" : "has a rect under an object with a transform");
            ok = field.Field("active").Read(node.active) && ok;
            // The name of a child that already stands under the parent the tree is built into.
            // Whether there is such a child can be told only during the build, so BuildTree
            // reports a missing one.
            ok = field.Field("after").Read(node.after) && ok;
            if (!node.after.empty() && parent >= 0)
                ok = field.Field("after").Fail("only an object at the tree's top stands after one of its parent's children");
            ok = field.Field("before").Read(node.before) && ok;
            if (!node.before.empty() && parent >= 0)
                ok = field.Field("before").Fail("only an object at the tree's top stands before one of its parent's children");
            else if (!node.before.empty() && !node.after.empty())
                ok = field.Field("before").Fail("an object stands either after or before a child, not both");
            ok = field.Field("scale").Read(node.scale) && ok;
            if (field.Field("scale").Present() && node.spatial)
                ok = field.Field("scale").Fail("only an object with a rect is scaled here");
            ok = ReadScripts(field.Field("scripts"), node) && ok;
            // The index the object is about to get. It is used from here on instead of a
            // reference, because adding the label and the children can move the vector's contents.
            const int index = static_cast<int>(tree.nodes.size());
            // Adds a copy: a later change to the local node would not reach the tree, which is why
            // the components below are stored through the index. The object must stand here before
            // its children are read, since they look at their parent.
            tree.nodes.push_back(node);
            const GameDataField components = field.Field("components");
            std::optional<std::string> label;
            std::vector<UiComponentDesc> read;
            if (components.Present() && components.IsArray())
            {
                // Sized before reading, so that a component's index in the tree is its index in
                // the file even when one of them is wrong.
                read.resize(components.Size());
                for (size_t i = 0; i < components.Size(); ++i)
                {
                    Place place;
                    place.node = index;
                    place.component = static_cast<int>(i);
                    ok = ReadComponent(components.Element(i), place, read[i], label) && ok;
                    // Make looks at component 0 alone to decide whether the object is made as a
                    // canvas, so one further down would be passed over there without being made.
                    if (read[i].type == Type::Canvas && i != 0)
                        ok = components.Element(i).Fail("a canvas must be an object's first component");
                    if (IsSpatialType(read[i].type) && (i != 0 || !node.spatial))
                        ok = components.Element(i).Fail("a box, a camera, a particle system, an animated body or a text mesh must be the first component of an object with a transform");
                    else if (Is3DType(read[i].type) && !IsSpatialType(read[i].type) && !node.spatial)
                        ok = components.Element(i).Fail("a light, a trigger or a kinematic body stands on an object with a transform");
                    else if (node.spatial && read[i].type != Type::Behaviour && !Is3DType(read[i].type))
                        ok = components.Element(i).Fail("is a UI component, which an object with a transform cannot hold");
                }
            }
            else if (components.Present())
                ok = false;
            // Stored before the label and the children are read: FindButton looks here for the
            // button, and ReadBone looks here for the animated body that a child bone stands in.
            tree.nodes[static_cast<size_t>(index)].components = std::move(read);
            // The label becomes an ordinary text node of its own. As it is added before the
            // children are read, it is the first child and the file's own children are made after
            // it.
            if (label.has_value())
            {
                // The button's label: a text over the whole button, named after it.
                UiNodeDesc text;
                text.name = node.name + "Label";
                text.path = node.path + "/" + text.name;
                text.parent = index;
                // The field is made by hand around a constant, so the label's place goes through
                // the same code as a "fill" in a file.
                ReadPlace(GameDataField{ &file, &s_Fill, "" }, text.place);
                UiComponentDesc labelText;
                labelText.type = Type::Text;
                labelText.colour = OrvixEngine::Color::Make(1.0f, 1.0f, 1.0f, 1.0f);
                labelText.setsColour = true;
                labelText.text = *label;
                // The label's look is read from the button that gave it, not from the label's text
                // node, and falls back on the defaults of "Button" rather than those of "Text".
                const GameDataField button = components.Element(FindButton(index));
                ok = ReadColour(Pick(button, "Button", "labelColour"), labelText.colour) && ok;
                // Set before the read, which keeps it when neither the button nor the defaults
                // give a size.
                labelText.size = kButtonLabelSize;
                ok = Pick(button, "Button", "labelSize").Read(labelText.size) && ok;
                labelText.alignment = static_cast<int32_t>(OrvixEngine::TextAnchor::MiddleCenter);
                text.components.push_back(labelText);
                tree.nodes.push_back(text);
            }
            const GameDataField children = field.Field("children");
            if (children.Present() && children.IsArray())
                for (size_t i = 0; i < children.Size(); ++i)
                    ReadNode(children.Element(i), index, node.path);
            else if (children.Present())
                ok = false;
        }

        // A bone of the animated body the object's parent is or stands in: one the body's bone count
        // makes, under the bone (or the body's root) that holds it there.
        bool ReadBone(const GameDataField& field, const UiNodeDesc& node) const
        {
            // Climbs from the bone's parent over further bones to the first object that is none,
            // which has to be the animated body. The node itself is not in the tree yet, so the
            // walk starts at its parent.
            int body = node.parent;
            while (body >= 0 && tree.nodes[size_t(body)].bone)
                body = tree.nodes[size_t(body)].parent;
            const std::vector<UiComponentDesc>* components = body >= 0 ? &tree.nodes[size_t(body)].components : nullptr;
            if (components == nullptr || components->empty() || components->front().type != Type::AnimatedBody)
                return field.Field("bone").Fail("only an object under an animated body or one of its bones stands for a bone");
            // A body of a bone count it refused has no bones to stand for (its count is named).
            if (components->front().bones < 1 || components->front().bones > kMostBodyBones)
                return false;
            // The body does not exist while the file is read, so its skeleton is described again
            // from the bone count, and names and parents are checked against that.
            const kinetra::builder::AvatarDescription description = kinetra::builder::MakeGenericAvatarDescription(uint32_t(components->front().bones));
            const UiNodeDesc& parent = tree.nodes[size_t(node.parent)];
            // The bone must hang directly under the holder. Directly below the body the holder is
            // the root, index 0; below another bone it is that bone's index. A bone that exists
            // but hangs elsewhere in the skeleton is refused.
            const int holder = parent.bone ? BoneIndex(description, parent.name) : 0;
            const int bone = BoneIndex(description, node.name);
            if (bone < 0 || holder < 0 || description.transforms[size_t(bone)].parent != holder)
                return field.Field("name").Fail("\"" + node.name + "\" is not a bone the body holds under " + (parent.bone ? parent.name : "its root"));
            return true;
        }

        // A top object's script classes, each a behaviour the builder knows, none twice.
        bool ReadScripts(const GameDataField& field, UiNodeDesc& node) const
        {
            if (!field.Present())
                return true;
            // The order belongs to a whole top object's tree: OrderScripts climbs to the top
            // object and uses its list, so one given further down would have no effect.
            if (node.parent >= 0)
                return field.Fail("only an object at the tree's top orders its scripts");
            if (!field.IsArray())
                return false;
            bool read = true;
            for (size_t i = 0; i < field.Size(); ++i)
            {
                std::string name;
                if (!field.Element(i).Read(name, true))
                {
                    read = false;
                    continue;
                }
                auto behaviour = std::find_if(std::begin(kBehaviourClasses), std::end(kBehaviourClasses), [&name](const BehaviourClass& c) { return name == c.name; });
                if (behaviour == std::end(kBehaviourClasses))
                {
                    read = field.Element(i).Fail("\"" + name + "\" is not a behaviour the builder knows");
                    continue;
                }
                TarmicClass* klass = behaviour->klass();
                // Classes are compared rather than names. A repeat is reported, while the rest
                // keep the order of the file, which is the order their scripts are made in.
                if (std::find(node.scripts.begin(), node.scripts.end(), klass) != node.scripts.end())
                    read = field.Element(i).Fail("\"" + name + "\" is ordered twice");
                else
                    node.scripts.push_back(klass);
            }
            return read;
        }

        // Colours of 0 to 255 each: [r, g, b, a].
        bool ReadColour32(const GameDataField& field, ColorRGBA32& out)
        {
            // Differs from ReadColour in that an absent colour is an error here and the file's
            // named colours are not accepted.
            const nlohmann::json* value = field.value;
            // The whole-number test comes first, so 12.5 is refused instead of being cut to 12,
            // and a value such as 256 is refused before it is narrowed to a byte.
            auto channel = [](const nlohmann::json& c) { return c.is_number_integer() && c.get<int64_t>() >= 0 && c.get<int64_t>() <= 255; };
            if (!field.Present() || !value->is_array() || value->size() != 4 || !std::all_of(value->begin(), value->end(), channel))
                return field.Fail("must be four whole numbers [r, g, b, a] from 0 to 255");
            out = ColorRGBA32(uint8_t((*value)[0].get<int>()), uint8_t((*value)[1].get<int>()), uint8_t((*value)[2].get<int>()), uint8_t((*value)[3].get<int>()));
            return true;
        }

        // A particle system: a looping emission at its rate, or one burst of its count at the start;
        // each particle's lifetime, speed and size between the given value times its low factor and
        // the value; its colours from the first to the second; the size over its lifetime as
        // [time, factor] keys.
        bool ReadParticles(const GameDataField& field, const char* typeName, UiComponentDesc& component)
        {
            ParticleSystemDescription& particles = component.particles;
            bool read = Pick(field, typeName, "looping").Read(particles.looping) && Pick(field, typeName, "duration").Read(particles.duration);
            read = Pick(field, typeName, "rate").Read(particles.rate) && read;
            // Read as 32 bits and tested before the cast to 16, where 65536 would turn into 0. A
            // count of 0 adds no burst, which leaves the rate alone to emit particles.
            int32_t burst = 0;
            const GameDataField burstField = Pick(field, typeName, "burst");
            read = burstField.Read(burst) && read;
            if (burst < 0 || burst > UINT16_MAX)
                read = burstField.Fail("must be a count from 0 to 65535");
            else if (burst > 0)
                particles.bursts = { ParticleBurst{ 0.0f, static_cast<uint16_t>(burst) } };
            // Three pairs of keys that are read alike: the value, which must be given, and its low
            // factor, which may be left out.
            const char* const ranged[3][2] = { { "lifetime", "lifetimeLow" }, { "speed", "speedLow" }, { "size", "sizeLow" } };
            // In the same order as the names above, so index i means one quantity in both lists.
            // Each points at a pair in the description, the low end first.
            float* ranges[3] = { particles.lifetime, particles.speed, particles.size };
            for (int i = 0; i < 3; ++i)
            {
                // A low factor of 1 makes both ends equal, so a particle system without one gives
                // its particles the same value.
                float value = 0.0f, low = 1.0f;
                read = Pick(field, typeName, ranged[i][0]).Read(value, true) && Pick(field, typeName, ranged[i][1]).Read(low) && read;
                // The factor is relative to the value and not a limit of its own: speed 4 with
                // speedLow 0.5 gives 2 to 4. A later change of the value in the file moves both
                // ends.
                ranges[i][0] = value * low;
                ranges[i][1] = value;
            }
            const GameDataField colours = Pick(field, typeName, "colours");
            if (colours.IsArray() && colours.Size() == 2)
                read = ReadColour32(colours.Element(0), particles.color[0]) && ReadColour32(colours.Element(1), particles.color[1]) && read;
            else
                read = colours.Fail("must be two colours [[r, g, b, a], [r, g, b, a]]") && read;
            read = Pick(field, typeName, "gravity").Read(particles.gravityModifier) && read;
            read = ReadNamedValue(Pick(field, typeName, "shape"), kParticleShapes, particles.shape, "a particle system's shape") && read;
            read = Pick(field, typeName, "shapeRadius").Read(particles.shapeRadius) && Pick(field, typeName, "shapeAngle").Read(particles.shapeAngle) && read;
            const GameDataField keys = Pick(field, typeName, "sizeOverLifetime");
            if (keys.Present() && keys.IsArray())
                for (size_t i = 0; i < keys.Size(); ++i)
                {
                    Vector2f key;
                    const GameDataField entry = keys.Element(i);
                    // ReadVector2 lets an absent field pass, which would add a key that the file
                    // does not give, so that case is reported here first.
                    if (!entry.Present())
                        read = entry.Fail("must be two numbers [x, y]");
                    else if (ReadVector2(entry, key))
                        particles.sizeOverLifetime.push_back(Keyframe(key.x, key.y));
                    else
                        read = false;
                }
            else if (keys.Present())
                read = false;
            read = Pick(field, typeName, "glowing").Read(component.glowing) && read;
            return read;
        }

        // One of the game's layers by its name, on an object with a transform.
        bool ReadLayer(const GameDataField& field, UiNodeDesc& node)
        {
            std::string name;
            if (!field.Present())
                return true;
            if (!field.Read(name))
                return false;
            // Tested against the family that ReadNode has already set on the node, which is why
            // that comes first.
            if (!node.spatial)
                return field.Fail("only an object with a transform stands on one of the game's layers");
            for (int32_t i = 0; i < Game::GameLayers::kCount; ++i)
                if (name == Game::GameLayers::kNames[i])
                {
                    // The file's names count from the game's first layer, so the number stored is
                    // that first layer plus the position in the list of names.
                    node.layer = Game::GameLayers::kFirst + i;
                    return true;
                }
            return field.Fail("\"" + name + "\" is not one of the game's layers");
        }

        // A scene object's place: its local position and, when given, rotation in degrees.
        bool ReadTransform(const GameDataField& node, UiNodeDesc& out)
        {
            // Takes the whole object and not just its "transform", for it must also refuse a
            // "place" beside it. A bone does not come here; ReadBone checks it instead.
            const GameDataField field = node.Field("transform");
            if (node.Field("place").Present())
                return node.Field("place").Fail("an object with a transform has no rect");
            if (!field.IsObject())
                return false;
            bool read = field.OnlyKeys({ "position", "rotation" });
            read = Pick(field, "transform", "position").Read(out.position) && read;
            // True as well when the rotation comes from the defaults. It tells MakeSpatial that
            // the turn was given, which matters most for a camera, as one without a rotation keeps
            // the turn toward its point.
            out.rotates = Pick(field, "transform", "rotation").Present();
            read = Pick(field, "transform", "rotation").Read(out.rotation) && read;
            return read;
        }

        // The file's materials, before any box names one.
        bool ReadMaterials(const GameDataField& materials)
        {
            if (!materials.Present())
                return true;
            if (!materials.IsObject())
                return false;
            bool read = true;
            for (auto entry = materials.value->begin(); entry != materials.value->end(); ++entry)
            {
                const GameDataField material = materials.Field(entry.key());
                if (!material.IsObject())
                {
                    read = false;
                    continue;
                }
                UiMaterialDesc desc;
                read = material.OnlyKeys({ "colour", "texture", "tiles", "skin", "shared" }) && read;
                desc.painted = material.Field("texture").Present();
                read = material.Field("skin").Read(desc.skin) && material.Field("shared").Read(desc.shared) && read;
                // Counts how many of the three ways to give a look are present and asks for
                // exactly one. A colour beside a texture counts 2 and none of them counts 0, and
                // both are refused.
                if (int(desc.painted) + int(material.Field("colour").Present()) + int(desc.skin) != 1)
                {
                    read = material.Fail("must give one of a colour [r, g, b], a texture with its tiles or the caller's skin");
                    continue;
                }
                if (desc.skin && material.Field("tiles").Present())
                    read = material.Field("tiles").Fail("is a painted texture's, not the caller's skin's");
                // The skin itself comes from the caller during the build, so nothing else is read.
                // Its material is stored here because the steps below are for a texture or a
                // colour.
                if (desc.skin)
                {
                    tree.materials[entry.key()] = desc;
                    continue;
                }
                if (desc.painted)
                {
                    int32_t texture = 0;
                    // One tile in each direction when the file gives none.
                    Vector2f tiles(1.0f, 1.0f);
                    read = ReadNamedValue(material.Field("texture"), kPaintedTextures, texture, "one of the game's painted textures") && read;
                    read = ReadVector2(material.Field("tiles"), tiles) && read;
                    desc.texture = static_cast<GameTexture>(texture);
                    desc.tilesU = tiles.x;
                    desc.tilesV = tiles.y;
                }
                else
                {
                    // The count above has left the colour as the only choice here, so the field is
                    // present and its value can be looked at.
                    const nlohmann::json* rgb = material.Field("colour").value;
                    auto channel = [](const nlohmann::json& c) { return c.is_number_integer() && c.get<int64_t>() >= 0 && c.get<int64_t>() <= 255; };
                    if (!rgb->is_array() || rgb->size() != 3 || !std::all_of(rgb->begin(), rgb->end(), channel))
                        read = material.Field("colour").Fail("must be three whole numbers [r, g, b] from 0 to 255");
                    else
                        for (size_t c = 0; c < 3; ++c)
                            desc.rgb[c] = static_cast<unsigned char>((*rgb)[c].get<int64_t>());
                }
                // Stored even after a wrong colour or texture, so that a box naming the material
                // is not reported as well; the failure already stands in read.
                tree.materials[entry.key()] = desc;
            }
            return read;
        }

        // Used when a label was read, which happens for a button alone, so the 0 at the end is not
        // reached in that use.
        size_t FindButton(int node) const
        {
            const std::vector<UiComponentDesc>& components = tree.nodes[static_cast<size_t>(node)].components;
            for (size_t i = 0; i < components.size(); ++i)
                if (components[i].type == Type::Button)
                    return i;
            return 0;
        }

        // The class of what the reference finds, for the checks against fields and methods.
        TarmicClass* Resolve(const Pending& reference)
        {
            // A reference has one of these forms: "@name" for an outside object, "Menu/Play" for
            // an object, "Menu/Play:Button" for a component on it, and the same with "." in front
            // for a path from the object it is written on. The slot in the tree is filled here and
            // the class found is returned; null means the problem is already reported.
            const std::string text = reference.field.value->get<std::string>();
            UiReference& out = Locate(reference.place);
            if (text.rfind('@', 0) == 0)
            {
                auto found = outsideClasses.find(text.substr(1));
                if (found == outsideClasses.end())
                {
                    reference.field.Fail("\"" + text + "\" is not an outside object of this tree");
                    return nullptr;
                }
                out.kind = UiReference::Kind::Outside;
                // Taken from the map's key and so without the "@", which is how the builder's own
                // map of outside objects is asked.
                out.outside = found->first;
                return found->second;
            }
            // A name cannot hold ":", as ReadNode sees to, so the first one ends the path.
            const size_t colon = text.find(':');
            std::string path = text.substr(0, colon);
            const std::string component = colon == std::string::npos ? std::string() : text.substr(colon + 1);
            if (path == "." || path.rfind("./", 0) == 0)
            {
                if (reference.place.node < 0)
                {
                    reference.field.Fail("\"" + text + "\" is relative, which an outside object's field cannot be");
                    return nullptr;
                }
                // The dot is replaced by the path of the object the reference stands on. On
                // "Menu/Play", "./Icon" becomes "Menu/Play/Icon" and "." alone becomes
                // "Menu/Play".
                path = tree.nodes[static_cast<size_t>(reference.place.node)].path + path.substr(1);
            }
            auto node = std::find_if(tree.nodes.begin(), tree.nodes.end(), [&path](const UiNodeDesc& n) { return n.path == path; });
            if (node == tree.nodes.end())
            {
                reference.field.Fail("\"" + path + "\" names no object of the file");
                return nullptr;
            }
            out.node = static_cast<int>(node - tree.nodes.begin());
            if (component.empty() || component == "Transform")
            {
                // A path without a component normally means the object. When the wanted class is
                // one a Transform can be stored as, the transform is given instead, so the same
                // text "Menu/Play" can fill a GameObject field or a Transform field. A listener's
                // target wants no class and gets the object; ":Transform" asks for the transform
                // outright.
                const bool object = component.empty() && (reference.wanted == nullptr ||
                                                             !Tarmic::ClassIsSubclassOf(OrvixEngine::Transform::Class(), reference.wanted));
                out.kind = object ? UiReference::Kind::Object : UiReference::Kind::Transform;
                return object ? OrvixEngine::GameObject::Class() : OrvixEngine::Transform::Class();
            }
            for (size_t i = 0; i < node->components.size(); ++i)
            {
                TarmicClass* klass = ClassOfComponent(node->components[i]);
                // The class name is compared without its namespace, and the first match is taken,
                // so a second component of the same class on one object cannot be named.
                if (klass != nullptr && (component == klass->m_Name))
                {
                    out.kind = UiReference::Kind::Component;
                    out.component = static_cast<int>(i);
                    return klass;
                }
            }
            reference.field.Fail("\"" + path + "\" has no component " + component);
            return nullptr;
        }

        // Static because the field made for a button's label holds its address.
        static inline const nlohmann::json s_Fill = "fill";
    };

}

bool ReadUiTree(GameDataFile& file, const std::map<std::string, TarmicClass*>& outsideClasses, UiTreeDesc& tree)
{
    // Clears what an earlier read left. A read that fails can still leave a partly filled tree
    // behind, so the result must be tested before the tree is used.
    tree = UiTreeDesc();
    const GameDataField root = RootField(file);
    if (!root.IsObject())
        return false;
    TreeReader reader{ file, outsideClasses, tree, root.Field("defaults"), root.Field("colours"), {}, true };
    reader.ok = root.OnlyKeys({ "colours", "materials", "defaults", "objects", "outside" });
    // The materials come before the objects because a box's material is checked as the box is
    // read. Here and below, the call stands to the left of "&& reader.ok", so it runs even after
    // an earlier failure.
    reader.ok = reader.ReadMaterials(root.Field("materials")) && reader.ok;
    if (reader.colours.Present())
        reader.ok = reader.colours.IsObject() && reader.ok;
    if (reader.defaults.Present())
    {
        reader.ok = reader.defaults.IsObject() && reader.ok;
        // Besides the component types, an object's place and transform can have defaults; Pick
        // looks them up under these two names.
        std::vector<const char*> types = { "place", "transform" };
        for (const BuiltinComponent& component : kBuiltinComponents)
            types.push_back(component.name);
        // The object test in the condition guards against defaults of another JSON type, which
        // have been reported above and have no keys to walk.
        for (auto entry = reader.defaults.value->begin(); reader.defaults.value->is_object() && entry != reader.defaults.value->end(); ++entry)
            if (std::find_if(types.begin(), types.end(), [&entry](const char* type) { return entry.key() == type; }) == types.end())
                reader.ok = reader.defaults.Field(entry.key()).Fail("is not a component with defaults");
    }
    const GameDataField objects = root.Field("objects");
    if (!objects.IsArray())
        return false;
    for (size_t i = 0; i < objects.Size(); ++i)
        reader.ReadNode(objects.Element(i), -1, "");
    // The outside objects' fields the tree fills: "@name": { field: value }.
    const GameDataField outside = root.Field("outside");
    if (outside.Present() && outside.IsObject())
    {
        for (auto entry = outside.value->begin(); entry != outside.value->end(); ++entry)
        {
            const GameDataField fields = outside.Field(entry.key());
            // The "@" is required and then cut off, since the caller's classes are keyed without
            // it.
            auto klass = entry.key().rfind('@', 0) == 0 ? outsideClasses.find(entry.key().substr(1)) : outsideClasses.end();
            if (klass == outsideClasses.end())
            {
                reader.ok = fields.Fail("is not an outside object of this tree");
                continue;
            }
            TreeReader::Place place;
            // Only the index into outsideFields is set; the node stays -1, so Resolve refuses a
            // path that starts with "." in these fields.
            place.outsideFields = static_cast<int>(tree.outsideFields.size());
            // The entry must exist before its fields are read, since they go straight into its
            // list and their places carry its index.
            tree.outsideFields.push_back(UiOutsideFields{ klass->first, {} });
            reader.ok = reader.ReadFields(fields, klass->second, place, tree.outsideFields.back().fields) && reader.ok;
        }
    }
    else if (outside.Present())
        reader.ok = false;
    // Every reference once every object stands: the tree's own objects may be named before they are
    // read. The listeners' methods are checked on what their targets find.
    {
        std::vector<TarmicClass*> targets(reader.pending.size(), nullptr);
        // One wrong reference does not stop the loop, so a run reports the others too.
        for (size_t i = 0; i < reader.pending.size(); ++i)
        {
            const TreeReader::Pending& reference = reader.pending[i];
            TarmicClass* found = reader.Resolve(reference);
            if (found == nullptr)
            {
                reader.ok = false;
                continue;
            }
            // An object argument is compared with no class. The full name of what was found is
            // kept, because Listen has to store the type name beside the object.
            if (reference.place.argument)
            {
                UiListenerDesc& listener =
                    tree.nodes[size_t(reference.place.node)].components[size_t(reference.place.component)].onClick[size_t(reference.place.listener)];
                listener.objectClass = Tarmic::ClassGetFullName(found);
                continue;
            }
            // A listener's target is right if its class or a parent of it has the method with the
            // wanted parameter count. It then skips the test below, which is for fields and
            // sprites.
            if (reference.method.Present() && reference.method.value->is_string())
            {
                const std::string method = reference.method.value->get<std::string>();
                if (Tarmic::ClassFindMethodInHierarchy(found, method.c_str(), reference.listenerArgs) == nullptr)
                    reader.ok = reference.method.Fail("\"" + method + "\" is not a method of " + Tarmic::ClassGetFullName(found) +
                        (reference.listenerArgs == 1 ? " taking one argument" : " taking no argument"));
                continue;
            }
            // The class found must be the field's class or derive from it. This protects the
            // builder, which stores the object in the field without testing its type.
            if (reference.wanted != nullptr && !Tarmic::ClassIsSubclassOf(found, reference.wanted))
                reader.ok = reference.field.Fail("\"" + reference.field.value->get<std::string>() + "\" is a " + Tarmic::ClassGetFullName(found) +
                    ", which a field of the type " + Tarmic::ClassGetFullName(reference.wanted) + " cannot hold");
        }
    }
    // The file's own count of problems is asked too, so the tree is accepted only when both the
    // flags and that count are clear.
    return reader.ok && file.Problems() == 0;
}

namespace
{
    // What the builder made for each described object.
    struct MadeNode
    {
        // Null until the object is made, and for the objects BuildSceneObjects was not asked for;
        // UiTreeMade hands that null on to its callers.
        GameObject* object = nullptr;
        // Per component: the behaviour made for it (null for the canvas and its raycaster's kin).
        std::vector<TarmicBehaviour*> behaviours;
    };

    // True for a reference to something in the tree, so a caller can test a mixed list without
    // looking at the kinds. A true result is what allows ScriptOf and NativeOf to look the name up
    // with at().
    bool NamesOutside(const UiReference& reference, const std::map<std::string, TarmicObject*>& outside)
    {
        return reference.kind != UiReference::Kind::Outside || outside.count(reference.outside) != 0;
    }

    // Goes from a script object to the engine behaviour it stands for. Despite the parameter's
    // name it is used for the game's behaviours as well as for graphics, and it passes null on, so
    // the caller can test the result of adding and converting once.
    TarmicBehaviour* BehaviourOfGraphic(TarmicObject* graphic)
    {
        return graphic != nullptr ? static_cast<TarmicBehaviour*>(static_cast<OrvixEngine::Object*>(graphic)->GetCachedPtr()) : nullptr;
    }

    // The kit's script of the class, made and appended to its assets unless it has one.
    bool MakeScript(CharacterKit& kit, TarmicClass* klass)
    {
        // The kit's assets are searched by class, so asking for the same script again adds nothing
        // and its position in the list stays where it was first made.
        for (Object* asset : kit.assets)
            if (TarmicScript* script = dynamic_cast<TarmicScript*>(asset); script != nullptr && script->GetScriptClass() == klass)
                return true;
        TarmicScript* script = CreateTarmicScriptForClass(klass);
        if (script == nullptr)
        {
            ErrorString("The script of " + Tarmic::ClassGetFullName(klass) + " cannot be made: the script classes are not loaded");
            return false;
        }
        // Scripts are appended, so the order of these calls is their order in the kit. That is how
        // a tree's "scripts" list takes effect.
        kit.assets.push_back(script);
        return true;
    }

    // Makes single objects and fills them for BuildTree, which decides the order. Most methods are
    // const and yet report failure through tools->ok, which the caller shares, so one failure
    // stops the loops around them.
    struct TreeBuilder
    {
        const UiTreeDesc& tree;
        // Null when the builder only fills fields of what was made.
        const MenuContentTools* tools;
        const std::map<std::string, TarmicObject*>& outside;
        // One entry for each node of the tree, at the node's own index. It must have its full size
        // before the first object is made, because references are turned into objects by these
        // indexes.
        std::vector<MadeNode> made;
        // Where the objects made at the scene's top go; null when the tree stands under a parent.
        std::vector<GameObject*>* roots = nullptr;
        // The kit's skin the skin materials are over, by name; null for none.
        const char* skin = nullptr;
        // The shared materials made in this build, by the file's names.
        mutable std::map<std::string, Orvix::Material*> sharedMaterials = {};
        // The top objects whose ordered scripts are made.
        mutable std::set<int> scriptsOrdered = {};

        // Before the first behaviour of a top object's tree is added, the scripts it orders.
        bool OrderScripts(const UiNodeDesc& node) const
        {
            // The index is worked out from the node's address, so the argument must be a reference
            // into tree.nodes; a copy would give a meaningless number.
            int top = static_cast<int>(&node - tree.nodes.data());
            while (tree.nodes[size_t(top)].parent >= 0)
                top = tree.nodes[size_t(top)].parent;
            // The insertion reports whether the top object is new. The first behaviour anywhere in
            // its tree makes the scripts, and the later ones return here.
            if (!scriptsOrdered.insert(top).second)
                return true;
            // The call stands before "&& madeAll", so one script that cannot be made does not keep
            // the others from being tried.
            bool madeAll = true;
            for (TarmicClass* klass : tree.nodes[size_t(top)].scripts)
                madeAll = MakeScript(tools->kit, klass) && madeAll;
            return madeAll;
        }

        // The engine component a reference to a box's renderer or a body's animator finds.
        Object* EngineComponentOf(const UiReference& reference) const
        {
            // Needed for the components that have no behaviour stored in made. The exact engine
            // class is asked for, according to the type the file gave.
            GameObject* object = made[static_cast<size_t>(reference.node)].object;
            switch (tree.nodes[static_cast<size_t>(reference.node)].components[static_cast<size_t>(reference.component)].type)
            {
                case Type::Box:
                    return object->FindComponentExact(MeshRenderer::kClassID);
                case Type::AnimatedBody:
                    return object->FindComponentExact(Animator::kClassID);
                case Type::TextMesh:
                    return object->FindComponentExact(TextRenderingPrivate::TextMesh::kClassID);
                default:
                    return nullptr;
            }
        }

        TarmicObject* Instance(TarmicBehaviour* behaviour) const
        {
            return behaviour != nullptr ? static_cast<TarmicObject*>(behaviour->GetInstance()) : nullptr;
        }

        // The script object a field holds for the reference.
        TarmicObject* ScriptOf(const UiReference& reference) const
        {
            switch (reference.kind)
            {
                case UiReference::Kind::Outside:
                    // at() throws on an unknown name, so references must have passed NamesOutside
                    // before. BuildTree and FillUiTreeOutside both test them before they fill a
                    // field.
                    return outside.at(reference.outside);
                case UiReference::Kind::Object:
                    return Wrap<OrvixEngine::GameObject>(made[static_cast<size_t>(reference.node)].object);
                case UiReference::Kind::Transform:
                    return Wrap<OrvixEngine::Transform>(TransformOf(made[static_cast<size_t>(reference.node)].object));
                case UiReference::Kind::Component:
                    // A component made by a script has its behaviour stored at the same index. A
                    // null here means a box, a body or a text mesh, whose engine component is
                    // looked for on the object instead.
                    if (TarmicBehaviour* behaviour = made[static_cast<size_t>(reference.node)].behaviours[static_cast<size_t>(reference.component)])
                        return Instance(behaviour);
                    return ScriptObjectOf(EngineComponentOf(reference));
                case UiReference::Kind::Null:
                    return nullptr;
            }
            return nullptr;
        }

        // The engine object a listener calls.
        Object* NativeOf(const UiReference& reference) const
        {
            // Goes through the same kinds as ScriptOf but gives the engine's object in place of
            // the script's, since that is what the listener helpers take. The two must treat a new
            // kind of reference alike.
            switch (reference.kind)
            {
                case UiReference::Kind::Outside:
                    return static_cast<Object*>(static_cast<OrvixEngine::Object*>(outside.at(reference.outside))->GetCachedPtr());
                case UiReference::Kind::Object:
                    return made[static_cast<size_t>(reference.node)].object;
                case UiReference::Kind::Transform:
                    return TransformOf(made[static_cast<size_t>(reference.node)].object);
                case UiReference::Kind::Component:
                    if (TarmicBehaviour* behaviour = made[static_cast<size_t>(reference.node)].behaviours[static_cast<size_t>(reference.component)])
                        return behaviour;
                    return EngineComponentOf(reference);
                case UiReference::Kind::Null:
                    return nullptr;
            }
            return nullptr;
        }

        // A scene object, made as its first component says: a box of a material of its own, a
        // camera, a particle system on the effects' materials, or an empty node; under the parent,
        // or at the scene's top without one. Its lights are added with it.
        GameObject* MakeSpatial(const UiNodeDesc& node, GameObject* parent) const
        {
            const MenuContentTools& tools = *this->tools;
            // An object without components is treated like one that begins with a behaviour:
            // neither decides how it is made, and both become an empty node.
            const Type kind = node.components.empty() ? Type::Behaviour : node.components[0].type;
            const char* name = node.MadeName().c_str();
            // Box and Node need a list to put a top object in. Without one of the caller's they
            // are given this one, which is dropped on return.
            std::vector<GameObject*> unused;
            std::vector<GameObject*>& top = roots != nullptr ? *roots : unused;
            GameObject* object = nullptr;
            if (node.bone)
            {
                // The body made it: the parent's child of its name.
                Transform* holder = parent != nullptr ? TransformOf(parent) : nullptr;
                // The loop stops at the first child of the name, or at once without a parent. When
                // no child matches, object stays null and Make reports that the object cannot be
                // made.
                for (int32_t c = 0; holder != nullptr && object == nullptr && c < holder->GetChildrenCount(); ++c)
                    if (node.name == holder->GetChild(c).GetGameObject().GetName())
                        object = &holder->GetChild(c).GetGameObject();
                return object;
            }
            if (kind == Type::Box)
            {
                const UiComponentDesc& box = node.components[0];
                const UiMaterialDesc& look = tree.materials.at(box.material);
                const char* materialName = box.material.c_str();
                // A shared material is made for the first box that names it and taken from this
                // map afterwards; one that is not shared is made anew for each box, even under the
                // same name.
                auto shared = sharedMaterials.find(box.material);
                Orvix::Material* material = look.shared && shared != sharedMaterials.end() ? shared->second : nullptr;
                // The skin is looked up in the kit by the name the caller gave, and stays null
                // when no name was given or the kit has none. Just below, that is an error unless
                // a shared material made earlier can be used.
                Texture2D* skinTexture = look.skin && skin != nullptr ? tools.kit.Skin(skin) : nullptr;
                if (material == nullptr && look.skin && skinTexture == nullptr)
                    ErrorString("The described object " + node.path + " wears the caller's skin \"" + box.material + "\", and the builder was given no skin of the kit's" +
                        (skin != nullptr ? std::string(" named \"") + skin + "\"" : std::string()));
                else if (material == nullptr && look.skin)
                    material = tools.kit.FlatMaterial(materialName, nullptr, skinTexture);
                else if (material == nullptr)
                    material = look.painted ? MakeGameMaterial(tools.kit.shader, materialName, look.texture, look.tilesU, look.tilesV, tools.kit.assets)
                                            : tools.kit.FlatMaterial(materialName, look.rgb);
                if (material != nullptr && look.shared)
                    sharedMaterials[box.material] = material;
                // Without a material no box is made, and the null result stops the build.
                object = material != nullptr ? Box(tools.kit, name, parent, node.position, box.boxSize, material, top) : nullptr;
            }
            else if (kind == Type::AnimatedBody)
            {
                const UiComponentDesc& first = node.components[0];
                AnimatedCharacterSettings settings;
                settings.name = name;
                settings.boneCount = static_cast<uint32_t>(first.bones);
                settings.clipCount = static_cast<uint32_t>(first.clips);
                settings.clipLength = first.clipLength;
                settings.amplitude = first.sway;
                AnimatedCharacter character;
                // Both steps must succeed. If the second fails, the character's objects and assets
                // exist already, which is why they are handed to the kit and the parent before the
                // failure is returned.
                const bool body = MakeAnimatedCharacter(settings, character) && UseSkaterController(character);
                tools.kit.assets.insert(tools.kit.assets.end(), character.assets.begin(), character.assets.end());
                object = character.root;
                // What was made goes with the scene's top or its parent, destroyed with them.
                if (object != nullptr && parent == nullptr)
                    top.push_back(object);
                else if (object != nullptr)
                    TransformOf(object)->SetParent(TransformOf(parent), kWorldPositionStays);
                if (!body)
                    return nullptr;
                TransformOf(object)->SetLocalPosition(node.position);
            }
            else if (kind == Type::TextMesh)
            {
                // Its font is the tools'; the writer maps it to the built-in one.
                OrvixEngine::TextMesh* text = MakeTextMesh(name, parent, node.position, node.components[0].textColour, tools.font);
                // The text mesh comes back as a script object, so its engine component is looked
                // up to get at the object that holds it.
                Component* mesh = text != nullptr ? static_cast<Component*>(static_cast<OrvixEngine::Object*>(text)->GetCachedPtr()) : nullptr;
                object = mesh != nullptr ? &mesh->GetGameObject() : nullptr;
                if (object != nullptr && parent == nullptr)
                    top.push_back(object);
            }
            else if (kind == Type::Camera || kind == Type::ParticleSystem)
            {
                const UiComponentDesc& first = node.components[0];
                if (kind == Type::Camera)
                {
                    object = MakeSceneCamera(node.position, first.lookAt);
                    if (object == nullptr)
                        return nullptr;
                    // The camera's helper takes no name, so it is set afterwards, as are the
                    // colour, the field of view and whether it is enabled.
                    object->SetName(name);
                    ::Camera* camera = object->QueryComponent<::Camera>();
                    camera->SetBackgroundColor(ColorRGBAf(first.colour.r, first.colour.g, first.colour.b, first.colour.a));
                    camera->SetFieldOfView(first.fieldOfView);
                    camera->SetEnabled(first.enabled);
                    // Hung under the parent after it was turned toward its point. Keeping the
                    // world position also keeps the world rotation, so it still faces that way;
                    // the local position is set below, once it has its parent.
                    if (parent != nullptr)
                        TransformOf(object)->SetParent(TransformOf(parent), kWorldPositionStays);
                }
                else
                {
                    Orvix::Material* blended = nullptr;
                    Orvix::Material* additive = nullptr;
                    // Looks for both particle materials in the kit before it makes them, so
                    // further particle systems can use the ones already there.
                    if (!FindOrMakeParticleMaterials(tools.kit, blended, additive))
                        return nullptr;
                    // A copy, because the tree is constant and the description needs the object's
                    // name.
                    ParticleSystemDescription description = first.particles;
                    description.name = name;
                    ParticleSystem* system = MakeParticleSystem(description, parent);
                    ParticleSystemRenderer* renderer = system != nullptr ? system->GetGameObject().QueryComponent<ParticleSystemRenderer>() : nullptr;
                    if (renderer == nullptr)
                        return nullptr;
                    renderer->SetMaterialCount(1);
                    // A glowing system takes the additive material, the others the blended one.
                    // The slot holds an instance number, not a pointer.
                    renderer->SetMaterialSlot((first.glowing ? additive : blended)->GetInstanceID(), 0);
                    object = &system->GetGameObject();
                }
                if (parent == nullptr)
                    top.push_back(object);
                // Set after the parent, so that the file's position counts from the parent and not
                // from the scene's origin.
                TransformOf(object)->SetLocalPosition(node.position);
            }
            else
                object = Node(name, parent, node.position, top);
            // The rotation is the object's own, in its parent's frame: an object hung under a turned
            // parent keeps its world rotation as it is placed, which would turn it back against the
            // parent's. A camera alone is turned in the world, toward the point it looks at.
            if (object != nullptr && (node.rotates || (parent != nullptr && kind != Type::Camera)))
                TransformOf(object)->SetLocalRotation(node.rotates ? EulerToQuaternion(node.rotation * kDeg2Rad) : Quaternionf::Identity());
            // A layer below 0 means that the file named none, and the object keeps the one it was
            // made with.
            if (object != nullptr && node.layer >= 0)
                object->SetLayer(node.layer);
            return object;
        }

        // A scene object's components after the one it was made with (lights, triggers, bodies and
        // behaviours, in their order), once everything under it stands.
        bool AddSpatialComponents(const UiNodeDesc& node, MadeNode& out) const
        {
            // Begins at 0 because the first component may be a behaviour or a light. If it is the
            // one the object was made from, it falls to the default case and nothing is added
            // twice.
            for (size_t i = 0; tools->ok && i < node.components.size(); ++i)
            {
                const UiComponentDesc& component = node.components[i];
                GameObject& host = *out.object;
                switch (component.type)
                {
                    case Type::Behaviour:
                        // The ordered scripts come first: adding the behaviour could otherwise be
                        // what makes its script, at a place in the kit the file did not ask for. A
                        // null from either step fails the build.
                        out.behaviours[i] = OrderScripts(node) ? BehaviourOfGraphic(AddScriptBehaviour(tools->kit, host, component.klass)) : nullptr;
                        tools->ok = out.behaviours[i] != nullptr;
                        break;
                    case Type::Light:
                        if (Light* light = static_cast<Light*>(AddGameComponent(host, Light::kClassID)))
                        {
                            if (component.lightType >= 0)
                                light->SetType(static_cast<LightType>(component.lightType));
                            light->SetIntensity(component.intensity);
                            // A directional light has no range in the file, so 0 means not given
                            // and the engine's own is left.
                            if (component.range > 0.0f)
                                light->SetRange(component.range);
                            light->SetRenderMode(component.renderMode);
                        }
                        else
                            tools->ok = false;
                        break;
                    case Type::Trigger:
                        tools->ok = AddTrigger(host, component.centre, component.boxSize);
                        break;
                    case Type::KinematicBody:
                        tools->ok = AddKinematicBody(host);
                        break;
                    default:
                        break;
                }
            }
            if (!tools->ok)
                ErrorString("A component of the described object " + node.path + " cannot be made");
            return tools->ok;
        }

        // Makes one object under its parent and, for an object with a rect, its components too.
        // For an object with a transform it makes the object alone. Out is the node's entry in
        // made, which the parent's children and the later passes then use.
        bool Make(const UiNodeDesc& node, GameObject* parent, MadeNode& out)
        {
            const MenuContentTools& tools = *this->tools;
            MenuKit::MenuBuilder b{ tools };
            const bool canvas = !node.components.empty() && node.components[0].type == Type::Canvas;
            if (node.spatial)
            {
                // Its other components come once its children stand (AddSpatialComponents).
                out.object = tools.ok ? MakeSpatial(node, parent) : nullptr;
                tools.ok = out.object != nullptr;
                if (!tools.ok)
                    ErrorString("The described object " + node.path + " cannot be made");
                // Sized even though it is filled later, since references and AddSpatialComponents
                // index it by component.
                out.behaviours.assign(node.components.size(), nullptr);
                return tools.ok;
            }
            else if (canvas && parent == nullptr)
            {
                // At the scene's top the screen sizes the canvas: it has no place of its own.
                out.object = tools.ok && roots != nullptr ? MakeUICanvas(node.MadeName().c_str(), node.components[0].canvas) : nullptr;
                tools.ok = out.object != nullptr;
                if (out.object != nullptr)
                    roots->push_back(out.object);
                else
                    ErrorString("The described canvas " + node.path + " cannot be made at the top: the tree stands under a parent or its class is not registered");
            }
            else if (parent == nullptr)
            {
                ErrorString("The described object " + node.path + " has a rect, which the scene's top cannot hold");
                tools.ok = false;
                out.object = nullptr;
            }
            else if (canvas)
            {
                // Under a parent a canvas is placed like another rect, where one at the top has no
                // place to set.
                out.object = tools.ok ? MakeUICanvas(node.MadeName().c_str(), node.components[0].canvas, parent) : nullptr;
                tools.ok = out.object != nullptr && PlaceUIRect(*out.object, node.place);
            }
            else
                out.object = b.MenuRect(node.MadeName().c_str(), parent, node.place);
            // One entry per component, null at first. The canvas, the canvas group and the engine
            // components leave theirs null, which keeps the later indexes right.
            out.behaviours.assign(node.components.size(), nullptr);
            for (size_t i = 0; tools.ok && i < node.components.size(); ++i)
            {
                const UiComponentDesc& component = node.components[i];
                GameObject& host = *out.object;
                switch (component.type)
                {
                    // Nothing to add here: a canvas was made with the object above, and the other
                    // types in this list stand on objects with a transform, which have already
                    // returned.
                    case Type::Canvas:
                    case Type::Box:
                    case Type::AnimatedBody:
                    case Type::TextMesh:
                    case Type::Light:
                    case Type::Camera:
                    case Type::ParticleSystem:
                    case Type::Trigger:
                    case Type::KinematicBody:
                        break;
                    case Type::GraphicRaycaster:
                        out.behaviours[i] = AddUIGraphicRaycaster(host, tools.uiScripts);
                        break;
                    case Type::Image:
                        if (OrvixEngine::UI::Image* image = b.MenuGraphic<OrvixEngine::UI::Image>(&host))
                        {
                            // Here and below, a value is written only when the file gave one, so
                            // that an omitted key leaves what the graphic was made with.
                            if (component.setsColour)
                                image->m_Color = component.colour;
                            if (component.setsRaycastTarget)
                                image->m_RaycastTarget = component.raycastTarget;
                            // A sprite can be set before the rest of the tree stands: the reader's
                            // class check lets nothing but a Sprite through, and no object or
                            // component of a tree is one, so it comes from outside.
                            if (component.hasSprite)
                                image->m_Sprite = static_cast<OrvixEngine::Sprite*>(ScriptOf(component.sprite));
                            // Below 0 means the file named no mode, as ReadEnumName keeps the
                            // value it is given when the field is absent.
                            if (component.drawMode >= 0)
                                image->m_DrawMode = static_cast<OrvixEngine::UI::ImageDrawMode>(component.drawMode);
                            if (component.fillMethod >= 0)
                                image->m_FillMethod = static_cast<OrvixEngine::UI::ImageFillMethod>(component.fillMethod);
                            if (component.setsFillAmount)
                                image->m_FillAmount = component.fillAmount;
                            if (component.preserveAspect)
                                image->m_PreserveAspect = true;
                            out.behaviours[i] = BehaviourOfGraphic(image);
                        }
                        break;
                    case Type::Text:
                        if (OrvixEngine::UI::Text* label = b.MenuGraphic<OrvixEngine::UI::Text>(&host))
                        {
                            label->m_Text = Tarmic::StringNewUTF8(component.text.c_str());
                            label->m_FontSettings->m_Font = Wrap<OrvixEngine::Font>(tools.font);
                            label->m_FontSettings->m_FontSize = component.size;
                            label->m_FontSettings->m_Alignment = static_cast<OrvixEngine::TextAnchor>(component.alignment);
                            if (component.setsColour)
                                label->m_Color = component.colour;
                            if (component.setsRaycastTarget)
                                label->m_RaycastTarget = component.raycastTarget;
                            out.behaviours[i] = BehaviourOfGraphic(label);
                        }
                        break;
                    case Type::Button:
                        out.behaviours[i] = AddUIButton(host, tools.uiScripts);
                        break;
                    case Type::CanvasGroup:
                        // A canvas group gives no behaviour to store, so its success is put into
                        // tools.ok directly and the test after the switch passes over it.
                        tools.ok = AddUICanvasGroup(host, component.alpha) != nullptr;
                        break;
                    case Type::RectMask2D:
                        out.behaviours[i] = AddUIRectMask2D(host, tools.uiScripts);
                        break;
                    case Type::CanvasScaler:
                        out.behaviours[i] = AddUICanvasScalerWithScreen(host, component.referenceSize, component.match, tools.uiScripts);
                        tools.ok = out.behaviours[i] != nullptr && SetUIField(out.behaviours[i], "m_ScreenMatchMode", &component.screenMatchMode);
                        break;
                    case Type::EventTrigger:
                        out.behaviours[i] = AddUIEventTrigger(host, tools.uiScripts);
                        break;
                    case Type::Shadow:
                        out.behaviours[i] = AddUIShadow(host, component.outline, ColorRGBAf(component.colour.r, component.colour.g, component.colour.b, component.colour.a),
                            component.offset, tools.uiScripts);
                        break;
                    case Type::Behaviour:
                        if (TarmicObject* instance = OrderScripts(node) ? AddScriptBehaviour(tools.kit, host, component.klass) : nullptr)
                            out.behaviours[i] = BehaviourOfGraphic(instance);
                        break;
                }
                // The common test for the cases above: a component that should have left a
                // behaviour and did not fails the build. The excepted types leave none by design.
                tools.ok = tools.ok && (component.type == Type::Canvas || component.type == Type::CanvasGroup || IsSpatialType(component.type) || out.behaviours[i] != nullptr);
            }
            return tools.ok;
        }

        // The click's listener; the button's helper stores no object or number arguments, so they
        // are written on the listener it added.
        bool Listen(TarmicBehaviour& button, const UiListenerDesc& listener) const
        {
            using OrvixEngine::Events::ListenerMode;
            // True or false is the one argument the button's helper takes; with null it adds a
            // listener without an argument, which is also the start for a number or an object
            // below.
            const bool boolean = listener.argumentKind == UiListenerDesc::Argument::Boolean;
            if (!AddUIButtonListener(button, NativeOf(listener.target), listener.method.c_str(), boolean ? &listener.argument : nullptr))
                return false;
            if (listener.argumentKind != UiListenerDesc::Argument::Number && listener.argumentKind != UiListenerDesc::Argument::Object)
                return true;
            auto* click = static_cast<OrvixEngine::UI::Button*>(Instance(&button))->m_OnClick;
            auto* records = click != nullptr && click->m_ListenerGroup != nullptr ? click->m_ListenerGroup->m_Records : nullptr;
            // The helper appends, so the last record is the listener just added. The code relies
            // on that, and nothing may add another listener in between.
            OrvixEngine::Events::PersistentListener* added = records != nullptr && records->get_Count() > 0 ? records->get_Item(records->get_Count() - 1) : nullptr;
            if (added == nullptr || added->m_Arguments == nullptr)
                return false;
            const bool object = listener.argumentKind == UiListenerDesc::Argument::Object;
            // The mode tells the event which of the stored arguments to pass. It must be changed
            // along with the values, since the helper added this listener as one without an
            // argument.
            added->m_Mode = object ? ListenerMode::ObjectArgument : ListenerMode::FloatArgument;
            added->m_Arguments->m_ObjectArgument = object ? static_cast<OrvixEngine::Object*>(ScriptOf(listener.object)) : nullptr;
            added->m_Arguments->m_ObjectArgumentTypeName = object ? Tarmic::StringNewUTF8(listener.objectClass.c_str()) : nullptr;
            // The arguments that do not belong to the mode are cleared, so the record holds one
            // meaningful value.
            added->m_Arguments->m_FloatArgument = object ? 0.0f : listener.number;
            return true;
        }

        // Writes one value the reader has checked into the script object's field. FieldSetValue is
        // given the address of the value: for a number that is the number's own, and for a string,
        // an object or an array it is the address of the pointer.
        bool Fill(TarmicObject* instance, const UiFieldValue& value) const
        {
            switch (value.kind)
            {
                case UiFieldValue::Kind::Boolean:
                    Tarmic::FieldSetValue(instance, value.field, &value.boolean);
                    return true;
                case UiFieldValue::Kind::Whole:
                    Tarmic::FieldSetValue(instance, value.field, &value.whole);
                    return true;
                case UiFieldValue::Kind::Number:
                    Tarmic::FieldSetValue(instance, value.field, &value.number);
                    return true;
                case UiFieldValue::Kind::Vector:
                {
                    // The file's vector is the tool's type and the field holds the script's, so
                    // the three numbers are copied into one of the right type first.
                    const OrvixEngine::Vector3 vector{ value.vector.x, value.vector.y, value.vector.z };
                    Tarmic::FieldSetValue(instance, value.field, &vector);
                    return true;
                }
                case UiFieldValue::Kind::Text:
                {
                    TarmicString* text = Tarmic::StringNewUTF8(value.text.c_str());
                    Tarmic::FieldSetValue(instance, value.field, &text);
                    return true;
                }
                case UiFieldValue::Kind::Reference:
                {
                    TarmicObject* object = ScriptOf(value.references[0]);
                    Tarmic::FieldSetValue(instance, value.field, &object);
                    // A single reference that finds nothing is a failure. An empty slot is
                    // possible in an array only, where the file says so with a null.
                    return object != nullptr;
                }
                case UiFieldValue::Kind::References:
                {
                    // The array gets the element class of the field itself and not that of the
                    // objects, which may derive from it.
                    TarmicArray* array = Tarmic::ArrayNew(Tarmic::TypeGetClassOrElementClass(value.field->m_Type), static_cast<uint32_t>(value.references.size()));
                    bool filled = array != nullptr;
                    for (size_t i = 0; filled && i < value.references.size(); ++i)
                    {
                        // An empty slot is skipped and still counts: for [A, null, B], B goes to
                        // index 2.
                        if (value.references[i].kind == UiReference::Kind::Null)
                            continue;
                        TarmicObject* object = ScriptOf(value.references[i]);
                        filled = object != nullptr;
                        if (filled)
                            Tarmic::ArraySetReference(array, static_cast<uint32_t>(i), object);
                    }
                    // Stored after the loop even when a slot could not be filled; the false result
                    // then fails the build.
                    Tarmic::FieldSetValue(instance, value.field, &array);
                    return filled;
                }
                case UiFieldValue::Kind::Numbers:
                {
                    // Numbers are held in the array by value, so they are copied in one go instead
                    // of slot by slot.
                    Tarmic::Array<float>* array = Tarmic::Array<float>::New(static_cast<uint32_t>(value.numbers.size()));
                    if (array == nullptr)
                        return false;
                    std::copy(value.numbers.begin(), value.numbers.end(), array->Data());
                    Tarmic::FieldSetValue(instance, value.field, &array);
                    return true;
                }
            }
            return false;
        }
    };
}

namespace
{
    // Whether the tree holds the node: the node itself, or one under it.
    bool Holds(const UiTreeDesc& tree, int ancestor, int node)
    {
        // Walks from the node up to the top. A node below 0 is held by nothing, which BuildTree
        // uses to close the objects still open at the end.
        for (; node >= 0; node = tree.nodes[size_t(node)].parent)
            if (node == ancestor)
                return true;
        return false;
    }

    // chosen: per node, whether it is made (null for all of them).
    bool BuildTree(const UiTreeDesc& tree, const MenuContentTools& tools, GameObject* parent, std::vector<GameObject*>* roots,
        const std::map<std::string, TarmicObject*>& outside, UiTreeMade* made, const std::vector<bool>* chosen = nullptr, const char* skin = nullptr)
    {
        // With no choice given each node is made. The later passes ask this again, because a node
        // that was not made has no object or behaviours to work on.
        auto makes = [chosen](size_t i) { return chosen == nullptr || (*chosen)[i]; };
        // The tree's own fields, listeners and sprites may name only the outside objects that are made.
        for (const UiNodeDesc& node : tree.nodes)
            for (const UiComponentDesc& component : node.components)
            {
                // Tested before the first object is made, so a forgotten outside object leaves
                // nothing half built. Nodes that were not chosen are tested as well, so a tree
                // built by BuildSceneObjects, which gives no outside objects, may name none in
                // them.
                bool named = true;
                for (const UiListenerDesc& listener : component.onClick)
                    named = named && NamesOutside(listener.target, outside) && NamesOutside(listener.object, outside);
                for (const UiFieldValue& value : component.fields)
                    for (const UiReference& reference : value.references)
                        named = named && NamesOutside(reference, outside);
                named = named && (!component.hasSprite || NamesOutside(component.sprite, outside));
                if (!named)
                {
                    ErrorString("The described object " + node.path + " names an outside object the builder was not given");
                    tools.ok = false;
                }
            }
        TreeBuilder builder{ tree, &tools, outside, {}, roots, skin };
        // At its full size before the loop, so the entry passed to Make stays where it is while
        // other objects are made.
        builder.made.resize(tree.nodes.size());
        // The scene objects whose behaviours wait for their children, the deepest last.
        std::vector<int> open;
        // Finishes the open objects that do not hold the coming node, the deepest first. For A
        // with children B and C, reaching C finishes B and leaves A open. With -1 it finishes what
        // is left.
        auto close = [&](int upTo) {
            while (!open.empty() && !Holds(tree, open.back(), upTo))
            {
                builder.AddSpatialComponents(tree.nodes[size_t(open.back())], builder.made[size_t(open.back())]);
                open.pop_back();
            }
        };
        for (size_t i = 0; tools.ok && i < tree.nodes.size(); ++i)
        {
            if (!makes(i))
                continue;
            const UiNodeDesc& node = tree.nodes[i];
            // Must come before the node is made: whatever is closed here has all of its children,
            // and its behaviours are added before the next branch begins.
            close(static_cast<int>(i));
            // A top object goes under the caller's parent, or under none at the scene's top. For
            // the others the parent has been made already, since it stands earlier in the array.
            GameObject* host = node.parent < 0 ? parent : builder.made[static_cast<size_t>(node.parent)].object;
            builder.Make(node, host, builder.made[i]);
            if (node.spatial)
                open.push_back(static_cast<int>(i));
            else if (tools.ok && node.scale != Vector3f(1.0f, 1.0f, 1.0f))
                TransformOf(builder.made[i].object)->SetLocalScale(node.scale);
            // The object was added under its parent like the others and is now moved. Before "B"
            // among A, B and C means index 1, which is where B stands; B and C move up by one.
            if (tools.ok && !node.before.empty())
            {
                Transform* parentTransform = host != nullptr ? TransformOf(host) : nullptr;
                int32_t standing = -1;
                for (int32_t c = 0; parentTransform != nullptr && standing < 0 && c < parentTransform->GetChildrenCount(); ++c)
                    if (node.before == parentTransform->GetChild(c).GetGameObject().GetName())
                        standing = c;
                if (standing < 0)
                {
                    ErrorString("The described object " + node.path + " stands before \"" + node.before + "\", which its parent does not hold");
                    tools.ok = false;
                }
                else
                    TransformOf(builder.made[i].object)->SetSiblingIndex(standing, false);
                // The reader refuses "before" and "after" on one object, so the part below has
                // nothing to do.
                continue;
            }
            if (!tools.ok || node.after.empty())
                continue;
            if (host == nullptr)
            {
                ErrorString("The described object " + node.path + " stands after \"" + node.after + "\" at the scene's top, which has no children");
                tools.ok = false;
                continue;
            }
            // Here the place is one past the child that was found: after "A" among A, B and C
            // gives index 1. If several children share the name, the last one counts, where
            // "before" takes the first.
            Transform* parentTransform = TransformOf(host);
            int32_t standing = -1;
            for (int32_t c = 0; c < parentTransform->GetChildrenCount(); ++c)
                if (node.after == parentTransform->GetChild(c).GetGameObject().GetName())
                    standing = c;
            if (standing < 0)
            {
                ErrorString("The described object " + node.path + " stands after \"" + node.after + "\", which its parent does not hold");
                tools.ok = false;
            }
            else
                TransformOf(builder.made[i].object)->SetSiblingIndex(standing + 1, false);
        }
        // Objects still open have no later node to close them, so they are finished here. This
        // must come before the listeners and fields, which need their behaviours.
        if (tools.ok)
            close(-1);
        // Once every object stands: the listeners, the fields, and last which objects start hidden.
        for (size_t i = 0; tools.ok && i < tree.nodes.size(); ++i)
            for (size_t c = 0; tools.ok && makes(i) && c < tree.nodes[i].components.size(); ++c)
                for (const UiListenerDesc& listener : tree.nodes[i].components[c].onClick)
                    tools.ok = tools.ok &&
                        (tree.nodes[i].components[c].type == Type::EventTrigger
                                ? AddUIEventTriggerEntry(*builder.made[i].behaviours[c], listener.event, builder.NativeOf(listener.target), listener.method.c_str(), kListenerNoArgument)
                                : builder.Listen(*builder.made[i].behaviours[c], listener));
        // Fields may refer to an object anywhere in the tree, so they wait until the objects and
        // their components are all there. The first field that fails ends the component loops,
        // though the other fields of that same component are still tried.
        for (size_t i = 0; tools.ok && i < tree.nodes.size(); ++i)
            for (size_t c = 0; tools.ok && makes(i) && c < tree.nodes[i].components.size(); ++c)
                for (const UiFieldValue& value : tree.nodes[i].components[c].fields)
                    tools.ok = builder.Fill(builder.Instance(builder.made[i].behaviours[c]), value) && tools.ok;
        // Outside objects the caller did not give are passed over without an error;
        // FillUiTreeOutside can fill their fields later from what was made.
        for (const UiOutsideFields& fields : tree.outsideFields)
            for (const UiFieldValue& value : fields.fields)
                if (outside.count(fields.outside) != 0)
                    tools.ok = tools.ok && builder.Fill(outside.at(fields.outside), value);
        // Hidden last, so that components, listeners and fields are set on objects that are still
        // active.
        for (size_t i = 0; tools.ok && i < tree.nodes.size(); ++i)
            if (makes(i) && !tree.nodes[i].active)
                builder.made[i].object->SetActive(false);
        if (!tools.ok)
            ErrorString("A described UI tree cannot be made");
        // Handed over after a failure too, when some entries may be null. Both lists keep the
        // order of tree.nodes, on which Find, FindComponent and FillUiTreeOutside depend.
        if (made != nullptr)
        {
            made->objects.clear();
            made->behaviours.clear();
            for (const MadeNode& node : builder.made)
            {
                made->objects.push_back(node.object);
                made->behaviours.push_back(node.behaviours);
            }
        }
        return tools.ok;
    }
}

bool BuildUiTree(const UiTreeDesc& tree, const MenuContentTools& tools, GameObject& parent, const std::map<std::string, TarmicObject*>& outside, UiTreeMade* made)
{
    // With a parent and no list of roots, the top objects become children of the given object.
    // That allows rects and "before" or "after" at the tree's top.
    return BuildTree(tree, tools, &parent, nullptr, outside, made);
}

bool BuildSceneTree(const UiTreeDesc& tree, const MenuContentTools& tools, std::vector<GameObject*>& roots, const std::map<std::string, TarmicObject*>& outside,
    UiTreeMade* made)
{
    // With no parent, the top objects are put into roots. There an object with a rect must be a
    // canvas, as Make refuses another.
    return BuildTree(tree, tools, nullptr, &roots, outside, made);
}

bool BuildSceneObjects(const UiTreeDesc& tree, const MenuContentTools& tools, GameObject* parent, std::vector<GameObject*>& roots,
    const std::vector<std::string>& tops, UiTreeMade* made, const char* skin)
{
    // One flag for each node. Choosing a top object chooses everything under it, so a chosen
    // node's parent is chosen as well, and BuildTree can rely on finding it made.
    std::vector<bool> chosen(tree.nodes.size(), false);
    for (const std::string& name : tops)
    {
        // Compared by the name in the file and among top objects only, so a child of the same name
        // deeper down is not taken.
        auto top = std::find_if(tree.nodes.begin(), tree.nodes.end(), [&name](const UiNodeDesc& n) { return n.parent < 0 && n.name == name; });
        if (top == tree.nodes.end())
        {
            ErrorString("The described tree has no object \"" + name + "\" at its top");
            return tools.ok = false;
        }
        // Flags are added to those set for earlier names, so naming the same top object twice
        // changes nothing.
        for (size_t i = 0; i < tree.nodes.size(); ++i)
            chosen[i] = chosen[i] || Holds(tree, static_cast<int>(top - tree.nodes.begin()), static_cast<int>(i));
    }
    // An object of the tree that is not made is named by no field of one that is.
    for (size_t i = 0; i < tree.nodes.size(); ++i)
        for (const UiComponentDesc& component : tree.nodes[i].components)
            for (const UiFieldValue& value : component.fields)
                for (const UiReference& reference : value.references)
                    if (chosen[i] && reference.node >= 0 && !chosen[size_t(reference.node)])
                    {
                        // Found before anything is built, as the reference would lead to an object
                        // that was not made. A reference with a node below 0 leads to nothing in
                        // the tree and is left to the outside check in BuildTree.
                        ErrorString("The described object " + tree.nodes[i].path + " names " + tree.nodes[size_t(reference.node)].path + ", which is not made with it");
                        return tools.ok = false;
                    }
    // An empty map of outside objects is passed on, so a tree used this way may not name any in
    // its own fields, listeners or sprites.
    return BuildTree(tree, tools, parent, &roots, {}, made, &chosen, skin);
}

GameObject* UiTreeMade::Find(const UiTreeDesc& tree, const std::string& path) const
{
    // Both lengths are tested, so a result that was not filled is searched without harm. Null can
    // mean an unknown path or an object that was not made.
    for (size_t i = 0; i < tree.nodes.size() && i < objects.size(); ++i)
        if (tree.nodes[i].path == path)
            return objects[i];
    return nullptr;
}

TarmicObject* UiTreeMade::FindComponent(const UiTreeDesc& tree, const std::string& path, const std::string& type) const
{
    // Works on behaviours alone. A box's renderer, a body's animator and a text mesh have no entry
    // in the list, so null is returned for them though the object holds them.
    for (size_t i = 0; i < tree.nodes.size() && i < behaviours.size(); ++i)
    {
        if (tree.nodes[i].path != path)
            continue;
        for (size_t c = 0; c < tree.nodes[i].components.size() && c < behaviours[i].size(); ++c)
        {
            TarmicClass* klass = ClassOfComponent(tree.nodes[i].components[c]);
            // Compared with the class name without its namespace, as in a reference, and the first
            // component that matches and was made is returned.
            if (klass != nullptr && type == klass->m_Name && behaviours[i][c] != nullptr)
                return static_cast<TarmicObject*>(behaviours[i][c]->GetInstance());
        }
    }
    return nullptr;
}

bool FillUiTreeOutside(const UiTreeDesc& tree, const UiTreeMade& made, const std::string& name, TarmicObject* object)
{
    // The two must belong together, since nodes are matched with objects by index. Equal lengths
    // are all that can be tested here, so the caller must pass the tree this result was built
    // from.
    if (object == nullptr || made.objects.size() != tree.nodes.size())
        return false;
    const std::map<std::string, TarmicObject*> outside = { { name, object } };
    // There are no tools, as nothing is made: Fill and what it calls use the tree, the made
    // objects and the outside map, and do not touch them.
    TreeBuilder builder{ tree, nullptr, outside, {} };
    for (size_t i = 0; i < made.objects.size(); ++i)
        builder.made.push_back(MadeNode{ made.objects[i], made.behaviours[i] });
    bool filled = true;
    for (const UiOutsideFields& fields : tree.outsideFields)
    {
        if (fields.outside != name)
            continue;
        for (const UiFieldValue& value : fields.fields)
        {
            // Only the object being filled is known here, so its fields may refer to it or to the
            // tree but not to another outside object, which would fail the lookup in ScriptOf.
            bool named = true;
            for (const UiReference& reference : value.references)
                named = named && NamesOutside(reference, outside);
            // Fill stands before "&& filled", so one wrong value does not stop the rest. When the
            // tree has no fields for this name, the loop does nothing and the result is true.
            filled = named && builder.Fill(object, value) && filled;
        }
    }
    if (!filled)
        ErrorString("The fields of the outside object \"" + name + "\" cannot be filled from the described tree");
    return filled;
}

bool LoadUiTree(const std::string& path, const std::map<std::string, TarmicClass*>& outsideClasses, UiTreeDesc& tree)
{
    GameDataFile file;
    // The tree is read only from a file that loaded. After a false result the tree must not be
    // built, as it may hold part of the description.
    if (file.Load(path) && ReadUiTree(file, outsideClasses, tree))
        return true;
    ErrorString("The described UI tree cannot be made: " + path + " is wrong");
    return false;
}

bool StandsWhereTheWalksTap(const GameDataFile& file, const UiTreeDesc& tree, const std::vector<UiTappedPlace>& places)
{
    bool agrees = true;
    for (const UiTappedPlace& tapped : places)
    {
        auto node = std::find_if(tree.nodes.begin(), tree.nodes.end(), [&tapped](const UiNodeDesc& n) { return n.path == tapped.path; });
        // The position is the one relative to the anchor, as "at" gives it, and it is compared
        // exactly. A rect that is moved, or a path that is renamed, has to be changed in the list
        // of tapped places as well.
        if (node == tree.nodes.end() || node->place.anchoredPosition != tapped.at)
        {
            ErrorString(file.Name() + ": " + tapped.path + " must stand at (" + std::to_string(tapped.at.x) + ", " + std::to_string(tapped.at.y) +
                "), where the recorded walks tap it");
            // The loop goes on, so a single run names each place that no longer agrees.
            agrees = false;
        }
    }
    return agrees;
}

std::string GetGameDataPath(const std::string& name)
{
    // The name is joined on as it is, so it must bring its own ending and may hold further
    // folders.
    return std::string(BuildPaths::kGameDataFolder) + "/" + name;
}
