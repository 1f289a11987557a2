// The effects showcase's levels, on the game's effect prefabs.
#include "tools/DefaultData/Game/ShowcaseScenes.h"

#include <cstring>

#include "Platform/Tarmic/TarmicArray.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/EulerAngles.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/IMGUIModule/GUITexture.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Textures/Texture2D.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Game/Effects/EffectShowcase.h"
#include "Scripts/Game/Effects/GuiTextureWidgets.h"
#include "Scripts/Game/Effects/PrefabPool.h"
#include "tools/DefaultData/Game/GameTextures.h"
#include "Scripts/Game/Effects/ShowcaseTexts.h"
#include "Scripts/Game/GameScriptImage.h"
#include "Scripts/Game/GameTexts.h"
#include "tools/DataWriter/BuiltinResourcesWriter.h"
#include "tools/DataWriter/SerializedFileWriter.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/FirstScene.h"
#include "tools/DefaultData/Game/CharacterContent.h"
#include "tools/DefaultData/Game/EffectContent.h"
#include "tools/DefaultData/Game/GameResources.h"
#include "tools/DefaultData/SceneSurfaces.h"

// Builds the five effect showcase levels in memory and writes them to a data folder, the first
// inside "mainData" and the others as level files. A ShowcaseParts holds one level while it is
// made: Start lays down the camera, sun, ground and inactive effects, then MakeShowcaseLevel adds
// the controller that suits the level and hands it the effects, either as a list or as children.
// WriteLevel then collects the finished objects for the writer, and the destructor destroys them.
// Failures travel through the shared ok flag, which the helpers test before they make more and
// clear when something cannot be made. The script runtime has to be started before a level is
// built and cleaned up after its parts are gone.
const ShowcaseWidget kShowcaseWidgets[5] = {
    { "PreviousButton", "OnPrevious", false, 10.0f, 10.0f, 60.0f, 40.0f },
    { "NextButton", "OnNext", false, 80.0f, 10.0f, 60.0f, 40.0f },
    { "GroundToggle", "OnToggleGround", true, 150.0f, 10.0f, 90.0f, 40.0f },
    { "OrbitToggle", "OnToggleOrbit", true, 250.0f, 10.0f, 90.0f, 40.0f },
    { "SlowMotionToggle", "OnToggleSlowMotion", true, 350.0f, 10.0f, 110.0f, 40.0f },
};

// The list is a function's static, built on the first call, so the returned reference stays valid
// for later callers. Its size also sets how many shared assets files are written, so a name added
// here needs a level written to match.
const std::vector<std::string>& GetShowcaseSceneNames()
{
    // The names follow the order in which the levels are written. The third,
    // "EffectShowcaseHeights", belongs to kShowcaseMaterialsLevel, although the two are worded
    // differently.
    static const std::vector<std::string> names = { "EffectShowcase", "EffectShowcaseGroups", "EffectShowcaseHeights", "EffectShowcaseLabels",
        "EffectShowcasePool" };
    return names;
}

namespace
{
    const unsigned char kShowcaseIce[3] = { 46, 64, 92 };
    const unsigned char kShowcaseSnow[3] = { 168, 182, 204 };
    // The widgets' captions, in the order of the widgets.
    const char* const kWidgetCaptions[5] = { "<", ">", "Ground", "Orbit", "Slow motion" };
    // The first seed the levels' particle systems get; each system takes the next.
    constexpr uint32_t kFirstShowcaseSeed = 7001;
    // GUI text anchors: the upper left and right corners and the middle.
    constexpr int16_t kAnchorUpperLeft = 0;
    constexpr int16_t kAnchorUpperRight = 2;
    constexpr int16_t kAnchorMiddleCenter = 4;
    constexpr int16_t kAlignCenter = 1;
    // The tag Camera.main looks for.
    constexpr uint16_t kShowcaseMainCameraTag = 5;

    // The height the first prefix, in the table's order, that begins the name gives; 0 for none.
    float ShowcaseHeightOf(const char* name)
    {
        // The first match wins, so an entry that is itself the beginning of another entry has to
        // stand after the longer one: with "A" ahead of "AB", the name "ABC" would get the height
        // of "A". A name shorter than the prefix does not match, because the comparison stops at
        // its terminator.
        for (const Game::ShowcaseTexts::SpawnHeight& entry : Game::ShowcaseTexts::kSpawnHeights)
            if (std::strncmp(name, entry.prefix, std::strlen(entry.prefix)) == 0)
                return entry.height;
        return 0.0f;
    }

    // Walks the hierarchy depth first, an object before its children. The seed is passed by
    // reference and moves on only when a system is found, so numbering continues from one effect
    // to the next: an effect with systems on its root and one child takes 7001 and 7002, and the
    // next effect begins at 7003. Adding or reordering a system therefore changes the seeds of
    // those after it.
    void SeedSystems(GameObject& object, uint32_t& seed)
    {
        if (ParticleSystem* system = object.QueryComponent<ParticleSystem>())
            system->GetReadOnlyState().randomSeed = seed++;
        Transform* transform = TransformOf(&object);
        for (int32_t i = 0; i < transform->GetChildrenCount(); ++i)
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                SeedSystems(*child, seed);
    }

    // What one level makes: the written roots, everything made (for destruction), the assets.
    struct ShowcaseParts
    {
        CharacterKit kit;
        // The list for destruction. It may hold objects that are not written, such as prefabs from
        // other folders or celebrations a level has dropped.
        std::vector<GameObject*> made;
        // WriteLevel collects the whole hierarchy under each of these, so an object belongs here
        // only if it has no parent in the list; otherwise it would be collected twice.
        std::vector<GameObject*> roots;
        std::vector<Object*> settings;
        GameObject* camera = nullptr;
        GameObject* ground = nullptr;
        Orvix::Material* ice = nullptr;
        Orvix::Material* snow = nullptr;
        // The effects, and the celebrations beside them.
        std::vector<GameObject*> effects;
        std::vector<GameObject*> celebrations;
        // Once false it stays false: the helpers then yield null instead of making anything, and
        // the null sets the flag to false again. A run of calls can so be checked once at its end.
        bool ok = true;

        // The camera with its GUI layer, the sun and the ground with its collider and two looks.
        bool Start()
        {
            // The kit comes first because the box, the behaviours and the effect prefabs below are
            // all made from it.
            ok = kit.Make() && AddRenderSettings(settings) != nullptr;
            camera = ok ? MakeSceneCamera(Vector3f(kShowcaseCameraPosition[0], kShowcaseCameraPosition[1], kShowcaseCameraPosition[2]),
                              Vector3f(kShowcaseCameraTarget[0], kShowcaseCameraTarget[1], kShowcaseCameraTarget[2]))
                        : nullptr;
            ok = camera != nullptr && AddComponentByName(*camera, "GUILayer", nullptr) != nullptr;
            if (!ok)
                return false;
            Keep(camera);
            camera->SetTag(kShowcaseMainCameraTag);
            ::Camera* lens = camera->QueryComponent<::Camera>();
            lens->SetBackgroundColor(ColorRGBAf(0.05f, 0.06f, 0.1f, 1.0f));
            lens->SetFieldOfView(kShowcaseCameraFieldOfView);

            GameObject* sun = CreateGameObject("Sun", "Transform", "Light", nullptr);
            ok = sun != nullptr;
            if (!ok)
                return false;
            Keep(sun);
            TransformOf(sun)->SetPosition(Vector3f(0.0f, 10.0f, 0.0f));
            // EulerToQuaternion is given radians, hence the factor: 50 degrees becomes about
            // 0.873. For a directional light this rotation decides how the ground is lit; the
            // position set above does not.
            TransformOf(sun)->SetRotation(EulerToQuaternion(Vector3f(50.0f, 30.0f, 0.0f) * kDeg2Rad));
            Light* light = static_cast<Light*>(sun->FindComponentExact(Light::kClassID));
            light->SetType(kLightDirectional);
            light->SetIntensity(0.5f);

            // The ground is lit, so the torches' and fires' lights fall on it; the sun is low.
            ice = MakeLitGameMaterial("ShowcaseIce", GameTexture::Ground, ColorRGBA32(kShowcaseIce[0], kShowcaseIce[1], kShowcaseIce[2], 255), 6.0f, kit.assets);
            snow = MakeLitGameMaterial("ShowcaseSnow", GameTexture::Ground, ColorRGBA32(kShowcaseSnow[0], kShowcaseSnow[1], kShowcaseSnow[2], 255), 6.0f, kit.assets);
            // The slab is 0.1 thick and centred at -0.05, so its top lies at height 0. An effect
            // whose name matches no height prefix thus rests exactly on the surface. Changing the
            // thickness means moving the centre by half as much.
            ground = ice != nullptr && snow != nullptr ? Box(kit, "Ground", nullptr, Vector3f(0.0f, -0.05f, 0.0f),
                                                             Vector3f(kShowcaseGroundWidth, 0.1f, kShowcaseGroundWidth), ice, made)
                                                       : nullptr;
            // The collider is wanted later by GroundCollider, which the groups and labels levels
            // hand to their controllers.
            ok = ground != nullptr && AddGameComponent(*ground, BoxCollider::kClassID) != nullptr;
            // Box was given the made list and has entered the ground there, so only roots is
            // filled here. Keep would list it for destruction a second time.
            if (ok)
                roots.push_back(ground);
            return ok && MakeEffects();
        }

        // For parentless objects made by calls that are not given the made list. Those from Box or
        // Node are in it already and must go into roots alone.
        void Keep(GameObject* root)
        {
            made.push_back(root);
            roots.push_back(root);
        }

        // The effect prefabs, each inactive at its height with its systems seeded; the celebrations
        // apart, and the placer made with them left out.
        bool MakeEffects()
        {
            std::vector<EffectPrefab> prefabs;
            if (!MakeEffectPrefabs(kit, prefabs, made))
                return ok = false;
            // The slash is part of the compared prefix, so a folder whose name merely begins with
            // the same letters is not taken for this one.
            const std::string effectFolder = std::string(GameTexts::kEffectFolder) + "/";
            const std::string celebrationFolder = std::string(kCelebrationFolder) + "/";
            uint32_t seed = kFirstShowcaseSeed;
            for (const EffectPrefab& prefab : prefabs)
            {
                const bool effect = prefab.path.compare(0, effectFolder.size(), effectFolder) == 0;
                // A prefab from neither folder is skipped before it is placed or seeded. It joins
                // no list that WriteLevel reads, so it does not reach the level file.
                if (!effect && prefab.path.compare(0, celebrationFolder.size(), celebrationFolder) != 0)
                    continue;
                GameObject& root = *prefab.root;
                Transform* transform = TransformOf(&root);
                transform->SetPosition(Vector3f(0.0f, ShowcaseHeightOf(root.GetName()), 0.0f));
                // Celebrations take seeds here too, even in levels that drop them afterwards. As
                // each level starts again from the same first seed and walks the prefabs in the
                // order given, an effect's seeds do not depend on which level it is in.
                SeedSystems(root, seed);
                // Written inactive, so that loading a level does not set off all the effects at
                // once.
                root.SetActive(false);
                (effect ? effects : celebrations).push_back(&root);
            }
            // A level without effects counts as failed, while having no celebrations is accepted.
            return ok = !effects.empty();
        }

        // The effects under the host, for the children cyclers.
        void Adopt(GameObject* host)
        {
            // The host stands at the origin, so the effects keep their heights. Once they have a
            // parent, WriteLevel reaches them through the host and passes over them in its own
            // loop. The children stand in the order of the effects list.
            for (GameObject* effect : effects)
                TransformOf(effect)->SetParent(TransformOf(host));
        }

        GameObject* Host(const char* name)
        {
            GameObject* host = ok ? Node(name, nullptr, Vector3f(0.0f, 0.0f, 0.0f), made) : nullptr;
            ok = host != nullptr;
            // Node has already put the host in made, so only roots is added to.
            if (ok)
                roots.push_back(host);
            return host;
        }

        template<class T>
        T* Behaviour(GameObject* host)
        {
            T* behaviour = ok && host != nullptr ? AddBehaviour<T>(kit, *host) : nullptr;
            ok = behaviour != nullptr;
            return behaviour;
        }

        // One index runs across both lists, so the second follows straight after the first: with
        // three effects and two celebrations, the celebrations fill slots 3 and 4. The array is
        // sized for the sum beforehand and has no empty slots.
        Game::EffectList* List(const std::vector<GameObject*>& first, const std::vector<GameObject*>& second = {})
        {
            Game::EffectList* list = Game::EffectList::New(static_cast<uint32_t>(first.size() + second.size()));
            uint32_t i = 0;
            for (const std::vector<GameObject*>* part : { &first, &second })
                for (GameObject* effect : *part)
                    list->Data()[i++] = Wrap<OrvixEngine::GameObject>(effect);
            return list;
        }

        // A prefab cycler on the ground, over the effects, with the ground's two looks.
        template<class C>
        void GroundCycler(Game::EffectList* effectList)
        {
            // Any class used for C needs the fields effects, groundMaterial and altGroundMaterial.
            // The ground was built with the ice material, so that is the look given as the normal
            // one and snow is the alternative.
            if (C* cycler = Behaviour<C>(ground))
            {
                cycler->effects = effectList;
                cycler->groundMaterial = Wrap<OrvixEngine::Material>(ice);
                cycler->altGroundMaterial = Wrap<OrvixEngine::Material>(snow);
            }
        }

        // This and GroundCollider read the ground directly, so they may be called only after Start
        // has succeeded.
        OrvixEngine::Renderer* GroundRenderer() { return Wrap<OrvixEngine::Renderer>(ground->FindComponentExact(MeshRenderer::kClassID)); }
        OrvixEngine::Collider* GroundCollider() { return Wrap<OrvixEngine::Collider>(ground->FindComponentExact(BoxCollider::kClassID)); }

        // A GUI text at the viewport point, or at the pixel offset when the point is the origin.
        TextRenderingPrivate::GUIText* Text(const char* name, GameObject* parent, const Vector3f& at, const Vector2f& offset, int16_t anchor,
            const char* text)
        {
            GameObject* object = ok ? CreateGameObject(name, "Transform", "GUIText", nullptr) : nullptr;
            ok = object != nullptr;
            if (!ok)
                return nullptr;
            // A text with a parent is not kept, since it is written as part of the parent's
            // hierarchy; listing it as a root as well would write it twice.
            if (parent != nullptr)
                TransformOf(object)->SetParent(TransformOf(parent));
            else
                Keep(object);
            // Set after the parent, so that the value given is the final position and attaching
            // the text cannot shift it.
            TransformOf(object)->SetPosition(at);
            TextRenderingPrivate::GUIText* label = object->QueryComponent<TextRenderingPrivate::GUIText>();
            label->m_Anchor = anchor;
            label->m_Alignment = kAlignCenter;
            label->m_PixelOffset = offset;
            label->SetText(text);
            return label;
        }

        // The widgets of the table along the bottom, each telling the host.
        void Widgets(GameObject* host)
        {
            const ColorRGBA32 face(70, 90, 130, 255), lit(120, 150, 210, 255);
            Texture2D* normal = ok ? MakeSolidTexture(face, "ShowcaseWidget") : nullptr;
            Texture2D* hover = normal != nullptr ? MakeSolidTexture(lit, "ShowcaseWidgetHover") : nullptr;
            // Whichever textures were made go to the kit's assets before the check below, so that
            // a normal texture without its hover partner is still released with the kit.
            for (Texture2D* texture : { normal, hover })
                if (texture != nullptr)
                    kit.assets.push_back(texture);
            // The hover texture is attempted only after the normal one succeeded, so this one test
            // covers both.
            ok = hover != nullptr;
            for (size_t i = 0; ok && i < sizeof(kShowcaseWidgets) / sizeof(kShowcaseWidgets[0]); ++i)
            {
                // The same index picks the caption from kWidgetCaptions, so a widget inserted or
                // moved in the table needs its caption changed at the same place.
                const ShowcaseWidget& widget = kShowcaseWidgets[i];
                GameObject* object = CreateGameObject(widget.name, "Transform", "GUITexture", nullptr);
                ok = object != nullptr;
                if (!ok)
                    return;
                Keep(object);
                // At the origin and of no size: the inset alone places it, in pixels.
                TransformOf(object)->SetLocalScale(Vector3f(0.0f, 0.0f, 1.0f));
                GUITexture* texture = object->QueryComponent<GUITexture>();
                texture->m_PixelInset = Rectf(widget.x, widget.y, widget.width, widget.height);
                texture->SetTexture(normal);
                // The caption is anchored by its middle at the widget's centre, in pixels: for
                // "PreviousButton" that is 10 + 60 / 2 = 40 across and 10 + 40 / 2 = 30 up.
                Text("Caption", object, Vector3f(0.0f, 0.0f, 0.0f), Vector2f(widget.x + widget.width / 2.0f, widget.y + widget.height / 2.0f),
                    kAnchorMiddleCenter, kWidgetCaptions[i]);
                // A toggle is given two textures and a starting state, a button two colours over
                // the one normal texture. Both carry the message as text, so the compiler does not
                // notice when a name in the table and a method of the host's script drift apart.
                if (widget.toggle)
                {
                    Game::GuiTextureToggle* toggle = Behaviour<Game::GuiTextureToggle>(object);
                    if (toggle == nullptr)
                        return;
                    toggle->normalTexture = Wrap<OrvixEngine::Texture>(normal);
                    toggle->hoverTexture = Wrap<OrvixEngine::Texture>(hover);
                    toggle->message = Tarmic::StringNewUTF8(widget.message);
                    toggle->target = Wrap<OrvixEngine::GameObject>(host);
                    // Every switch starts on: the ground shown, the orbit running; slow motion is
                    // the one that starts off.
                    toggle->isOn = std::strcmp(widget.message, "OnToggleSlowMotion") != 0;
                }
                else
                {
                    Game::GuiTextureButton* button = Behaviour<Game::GuiTextureButton>(object);
                    if (button == nullptr)
                        return;
                    button->normalColor = OrvixEngine::Color::Make(0.5f, 0.5f, 0.5f, 0.5f);
                    button->hoverColor = OrvixEngine::Color::Make(0.7f, 0.7f, 0.7f, 0.7f);
                    button->message = Tarmic::StringNewUTF8(widget.message);
                    button->target = Wrap<OrvixEngine::GameObject>(host);
                }
            }
        }

        bool WriteLevel(SerializedFileWriter& writer)
        {
            if (!ok)
                return false;
            std::vector<Object*> objects;
            for (GameObject* root : roots)
                CollectHierarchy(*root, objects);
            // In the levels that called Adopt, the effects have a parent and were collected with
            // their host above. In the others they are parentless and absent from roots, so
            // without this loop the controller's list would refer to objects that are not in the
            // file.
            for (const std::vector<GameObject*>* list : { &effects, &celebrations })
                for (GameObject* effect : *list)
                    if (TransformOf(effect)->GetParent() == nullptr)
                        CollectHierarchy(*effect, objects);
            return writer.AddObjects(kit.assets) && writer.AddObjects(settings) && writer.AddObjects(objects);
        }

        // The lists hold plain pointers, so the parts must outlive any writer that was handed
        // their objects.
        ~ShowcaseParts() { DestroySceneMade(made, kit, settings); }
    };

    // Fills a level's parts with the variant's controller; false, logged, when one cannot be made.
    bool MakeShowcaseLevel(ShowcaseParts& parts, ShowcaseLevel level)
    {
        if (!parts.Start())
            return false;
        // Only the heights variant lists the celebrations.
        if (level != kShowcaseMaterialsLevel)
            parts.celebrations.clear();
        // Two ways of handing over the effects: the groups and labels levels put them under a host
        // as children, the others leave them parentless and fill an array on the controller.
        switch (level)
        {
            case kShowcaseCyclerLevel:
                parts.GroundCycler<Game::EffectCycler>(parts.List(parts.effects));
                break;
            case kShowcaseGroupsLevel:
            {
                GameObject* host = parts.Host("Showcase");
                parts.Adopt(host);
                if (Game::EffectCyclerGroups* groups = parts.Behaviour<Game::EffectCyclerGroups>(host))
                {
                    groups->groundRenderer = parts.GroundRenderer();
                    groups->groundCollider = parts.GroundCollider();
                }
                break;
            }
            case kShowcaseMaterialsLevel:
                // Every particle prefab of the game: the celebrations' names begin with no prefix of
                // the height table, so they stand on the ground.
                parts.GroundCycler<Game::EffectCyclerMaterials>(parts.List(parts.effects, parts.celebrations));
                break;
            case kShowcaseLabelsLevel:
            {
                GameObject* host = parts.Host("Showcase");
                parts.Adopt(host);
                Game::EffectCyclerLabels* labels = parts.Behaviour<Game::EffectCyclerLabels>(host);
                // Viewport points run from 0 to 1, so the name sits 2% in from the left and 3%
                // below the top, and the counter mirrors it at 0.98. Each is anchored by its outer
                // corner and grows inwards as its text gets longer.
                TextRenderingPrivate::GUIText* name =
                    parts.Text("EffectName", nullptr, Vector3f(0.02f, 0.97f, 0.0f), Vector2f(0.0f, 0.0f), kAnchorUpperLeft, "");
                TextRenderingPrivate::GUIText* counter =
                    parts.Text("EffectCounter", nullptr, Vector3f(0.98f, 0.97f, 0.0f), Vector2f(0.0f, 0.0f), kAnchorUpperRight, "");
                parts.Widgets(host);
                // Tested after the texts and widgets are made, because a failure in any of them
                // clears the flag and may leave name or counter null.
                if (parts.ok && labels != nullptr)
                {
                    labels->nameLabel = Wrap<OrvixEngine::GUIText>(name);
                    labels->counterLabel = Wrap<OrvixEngine::GUIText>(counter);
                    labels->groundRenderer = parts.GroundRenderer();
                    labels->groundCollider = parts.GroundCollider();
                }
                break;
            }
            case kShowcasePoolLevel:
                if (Game::PrefabPool* pool = parts.Behaviour<Game::PrefabPool>(parts.Host("Pool")))
                {
                    pool->prefabs = parts.List(parts.effects);
                    // Runs parallel to prefabs: entry i is the number of copies for prefab i. Both
                    // are sized from the same effects list and have to stay equal in length.
                    pool->counts = Tarmic::Array<int32_t>::New(static_cast<uint32_t>(parts.effects.size()));
                    for (uint32_t i = 0; i < pool->counts->Length(); ++i)
                        pool->counts->Data()[i] = kShowcasePoolCopies;
                }
                break;
        }
        if (!parts.ok)
            ErrorString(Format("The effect showcase's level %d cannot be made", static_cast<int>(level)));
        return parts.ok;
    }

    // Levels 1 on, each in "level<index - 1>".
    bool WriteShowcaseLevelFile(const std::string& dataFolder, ShowcaseLevel level)
    {
        // Declared before the writer, so it is destroyed after it, and the objects still exist for
        // as long as the writer does.
        ShowcaseParts parts;
        SerializedFileWriter writer;
        const std::string path = AppendPathName(dataFolder, "level" + std::to_string(static_cast<int>(level) - 1));
        // Each step runs only if the one before succeeded, so a level that could not be built or
        // collected leaves no file written.
        const bool ok = MakeShowcaseLevel(parts, level) && parts.WriteLevel(writer) && writer.WriteToFile(path.c_str());
        if (!ok)
            ErrorString(Format("The effect showcase's level %d cannot be written", static_cast<int>(level)));
        return ok;
    }
}

bool WriteShowcaseDataFolder(const std::string& dataFolder)
{
    // Building a level adds script behaviours, so the game's scripts must be running before the
    // first ShowcaseParts is filled.
    if (!CreateDataFolder(dataFolder) || !StartGameScriptsForWriting(dataFolder))
        return false;
    bool ok = false;
    {
        // Level 0's objects live until "mainData" is written.
        ShowcaseParts first;
        MainDataContent content;
        content.extraAssemblies = { Game::kGameImageName };
        content.sceneNames = GetShowcaseSceneNames();
        // The callback refers to first and does not copy it. MakeShowcaseLevel fills it before
        // WriteMainData is called, and both calls stay inside this block, where first is alive.
        content.addLevel = [&first](SerializedFileWriter& writer) { return first.WriteLevel(writer); };
        ok = MakeShowcaseLevel(first, kShowcaseCyclerLevel) && WriteMainData(dataFolder, GetStoredGlobalManagerClasses(), content);
    }
    // All levels but the cycler, which went into "mainData". After a failure the remaining levels
    // are skipped, as ok is tested first.
    for (ShowcaseLevel level : { kShowcaseGroupsLevel, kShowcaseMaterialsLevel, kShowcaseLabelsLevel, kShowcasePoolLevel })
        ok = ok && WriteShowcaseLevelFile(dataFolder, level);
    ok = ok && WriteSharedAssetsFiles(dataFolder, static_cast<int32_t>(GetShowcaseSceneNames().size())) && WriteBuiltinResourcesFile(dataFolder);
    // Runs after failures as well as success. By now every ShowcaseParts has left its scope, so
    // the behaviours were destroyed while the script runtime was still up; widening the block
    // above would reverse that order.
    CleanupScriptRuntime();
    return ok;
}
