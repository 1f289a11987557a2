// The effect showcase's controllers and GUI-texture widgets in the headless player: switching the
// current effect with its wrap and the ground's material, copies at their heights, the row and the
// interval of auto-spawn in normal and slow time, the kept copies of looping effects and their
// pruning, and, on a recorded feed, clicks on the ground and on the widgets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/Host/Headless/HostEventFeed.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/IMGUIModule/GUITexture.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Text/GUIText.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/GUILayer.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Effects/EffectLifeCycle.h"
#include "Scripts/Game/Effects/EffectMovers.h"
#include "Scripts/Game/Effects/EffectShowcase.h"
#include "Scripts/Game/Effects/GuiTextureWidgets.h"
#include "Scripts/Game/Effects/ShowcaseTexts.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Scripts/Game/ShowcaseCopies.h"
#include "tests/Support/LogCapture.h"
#include "tools/DefaultData/ParticleEffects.h"

namespace GamePlayer
{
    // Finds spawned effects by exact name: a clone is called after its prefab with "(Clone)"
    // appended, so asking for "Spark" does not return "Sparks(Clone)", and the prefabs themselves,
    // which lack the suffix, are not counted.
    std::vector<OrvixEngine::GameObject*> LiveEffectCopies(const std::string& name)
    {
        std::vector<Object*> found;
        // This searches the objects alive at the time of the call, so the result is a snapshot
        // that spawning or destroying later does not update.
        Object::FindObjectsOfType(::GameObject::kClassID, found, false);
        std::vector<OrvixEngine::GameObject*> copies;
        for (Object* object : found)
            if (std::string(object->GetName()) == name + "(Clone)")
                copies.push_back(static_cast<OrvixEngine::GameObject*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(object))));
        return copies;
    }

    namespace ShowcaseChecks
    {
        using OrvixEngine::Vector3;
        using ScriptObject = OrvixEngine::GameObject;

        // One frame at 60 per second. GroupsScenario multiplies its frame number by this to get
        // seconds, so its time limits hold only while it also steps the player with this value.
        constexpr double kFrame = 1.0 / 60.0;
        constexpr int kMainCameraTag = 5;

        // Gives the script-side object of a native one. The casts are unchecked, so T has to match
        // what the native object really is; left out, it is the script GameObject.
        template<class T = ScriptObject>
        T* Wrap(Object* native) { return static_cast<T*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(native))); }
        // The reverse of Wrap, reading the native pointer kept in the script object. The argument
        // is dereferenced without a null test and the cast to T is unchecked, so pass a live
        // object of the matching kind.
        template<class T>
        T* Native(OrvixEngine::Object* object) { return static_cast<T*>(static_cast<Object*>(object->m_CachedPtr)); }
        // A script object can outlive its native half, so a pointer to a destroyed copy can still
        // be held and asked here whether the copy exists.
        bool Alive(OrvixEngine::Object* object) { return OrvixEngine::Object::IsNativeObjectAlive(object); }
        // The tolerance is absolute and inclusive: 4.0 and 4.00005 are near at the default 1e-4.
        // The click test widens it to 0.05 for a position that comes out of a ray.
        bool Near(float a, float b, float tolerance = 1e-4f) { return std::fabs(a - b) <= tolerance; }
        std::string Name(ScriptObject* object) { return Tarmic::StringToUTF8(object->GetName()); }
        TarmicString* Text(const char* text) { return Tarmic::StringNewUTF8(text); }

        // Steps the player by count frames of dt seconds each, so 30 frames at the default step
        // make half a second of unscaled time.
        void Frames(Player& player, int count, double dt = kFrame)
        {
            for (int i = 0; i < count; ++i)
                player.Frame(dt);
        }

        // An inactive effect at the height, looping or not, under the parent when one is given.
        ScriptObject* NewEffect(const char* name, bool looping, float height, ScriptObject* parent = nullptr)
        {
            ParticleSystemDescription description;
            description.name = name;
            description.looping = looping;
            // A one-shot emits for 0.2 s at 40 particles a second, about eight particles, and with
            // 0.3 s of life the last of them is gone some 0.5 s after the start.
            description.duration = looping ? 1.0f : 0.2f;
            description.rate = 40.0f;
            // Both ends of the range are equal, so particles do not vary in lifetime. The limits
            // in GroupsScenario count on 0.3 s between the end of emission and the last particle.
            description.lifetime[0] = description.lifetime[1] = 0.3f;
            ::ParticleSystem* system = MakeParticleSystem(description, parent != nullptr ? Native<::GameObject>(parent) : nullptr);
            Check(system != nullptr, std::string("the effect ") + name + " is made");
            // Without a system there is no game object to wrap below, so the child process ends
            // here rather than dereferencing null.
            if (system == nullptr)
                EndChild();
            ScriptObject* effect = Wrap(&system->GetGameObject());
            // The height is local, so a child effect made with height 0 under a parent at 0.5 also
            // stands at 0.5 in the world.
            effect->GetTransform()->SetLocalPosition(Vector3{ 0.0f, height, 0.0f });
            // The prefab stays in the scene as an inactive template. A copy therefore has to be
            // activated by whoever spawns it, and so does a nested effect, since this call
            // switches off its own flag too.
            effect->SetActive(false);
            return effect;
        }

        // Builds the script array the cyclers take as their effects. The order is kept, because
        // currentIndex and the expected indices in the scenarios refer to these positions.
        Game::EffectList* List(std::vector<ScriptObject*> effects)
        {
            Game::EffectList* list = Game::EffectList::New(static_cast<uint32_t>(effects.size()));
            for (size_t i = 0; i < effects.size(); ++i)
                list->Data()[i] = effects[i];
            return list;
        }

        // Makes a bare material with a name and nothing else set up. The tests compare materials
        // by pointer, so two distinct objects are enough to tell which ground is shown.
        OrvixEngine::Material* NewMaterial(const char* name)
        {
            Object* material = Object::Produce(Orvix::Material::kClassID, 0, kMemBaseObject, kCreateNormal);
            material->SetName(name);
            return Wrap<OrvixEngine::Material>(material);
        }

        // A 20 by 20 ground whose top is at y = 0, with its renderer, and a main camera 10 above it
        // looking straight down.
        ScriptObject* NewGround(const char* name)
        {
            ::GameObject* native = CreateGameObject(name, "Transform", "MeshRenderer", "BoxCollider", nullptr);
            ScriptObject* ground = Wrap(native);
            // The box is 0.1 thick, so a centre at -0.05 puts its top at -0.05 + 0.05 = 0. A spawn
            // height measured from the ground is then the copy's world y as well.
            ground->GetTransform()->SetPosition(Vector3{ 0.0f, -0.05f, 0.0f });
            ground->GetTransform()->SetLocalScale(Vector3{ 20.0f, 0.1f, 20.0f });
            return ground;
        }

        // Makes the camera that carries the main camera tag. It needs no reference from the
        // cyclers' setup here: the scenarios create it and never hand it to a component.
        ScriptObject* NewCamera()
        {
            ::GameObject* native = CreateGameObject("ShowcaseCamera", "Transform", "Camera", nullptr);
            native->SetTag(kMainCameraTag);
            native->UpdateActiveGONode();
            ScriptObject* camera = Wrap(native);
            camera->GetTransform()->SetPosition(Vector3{ 0.0f, 10.0f, 0.0f });
            // Turning 90 degrees about x points the view down, with screen right along world +x
            // and screen up along +z. A click right of the centre should therefore hit at a
            // positive x and a z near 0.
            camera->GetTransform()->SetRotation(OrvixEngine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
            return camera;
        }

        std::vector<ScriptObject*> CopiesOf(const std::string& name) { return LiveEffectCopies(name); }

        // Removes the copies at once instead of at the end of a frame, so the next part counts
        // from zero without stepping the player. The loop walks a snapshot, which destroying does
        // not disturb.
        void DestroyCopies(const std::string& name)
        {
            for (ScriptObject* copy : CopiesOf(name))
                OrvixEngine::Object::DestroyImmediate(copy);
        }

        // ---- switching and spawning ----

        void CyclerScenario(Player& player)
        {
            // The cycler sits on the ground object itself here, whereas the groups and labels
            // cyclers live on a separate host and are given the ground's renderer and collider.
            ScriptObject* ground = NewGround("Ground");
            Game::EffectCycler* cycler = ground->AddComponent<Game::EffectCycler>();
            OrvixEngine::Material* plain = NewMaterial("Plain");
            OrvixEngine::Material* snow = NewMaterial("Snow");
            cycler->groundMaterial = plain;
            cycler->altGroundMaterial = snow;
            ScriptObject* sparks = NewEffect("Sparks", false, 0.5f);
            // A nested effect, inactive in its own right, so the check on the copy's first child
            // shows that spawning activates the hierarchy and not just the root.
            ScriptObject* spark = NewEffect("Spark", false, 0.0f, sparks);
            (void)spark;
            // Index 0 is the one-shot with a child, 1 an ordinary looping effect and 2 a name from
            // the alternate ground list, which is the one that should bring the snow material.
            cycler->effects = List({ sparks, NewEffect("Torch", true, 2.0f), NewEffect(Game::ShowcaseTexts::kAltGroundNames[0], true, 1.0f) });
            player.Frame(kFrame);
            OrvixEngine::Renderer* renderer = ground->GetComponent<OrvixEngine::Renderer>();

            // The wrap at both ends and the ground that goes with the new current effect.
            const struct
            {
                // The steps run on from each other, starting at index 0: previous wraps to 2, next
                // wraps to 0, then 1, 2, 0, back to 2 and down to 1. Moving or dropping one
                // changes what the later ones should expect.
                bool forward;
                int32_t index;
                OrvixEngine::Material* material;
            } steps[] = { { false, 2, snow }, { true, 0, plain }, { true, 1, plain }, { true, 2, snow }, { true, 0, plain }, { false, 2, snow }, { false, 1, plain } };
            for (const auto& step : steps)
            {
                step.forward ? cycler->NextEffect() : cycler->PreviousEffect();
                Check(cycler->currentIndex == step.index && renderer->get_sharedMaterial() == step.material,
                    std::string(step.forward ? "next" : "previous") + " goes to " + std::to_string(step.index) + ", got " + std::to_string(cycler->currentIndex));
            }

            // The steps above end on index 1. From here on the copies are looked up as "Sparks",
            // which is index 0.
            cycler->currentIndex = 0;
            ScriptObject* copy = cycler->SpawnCurrent();
            const Vector3 at = copy->GetTransform()->GetPosition();
            Check(copy->GetActiveSelf() && copy->GetTransform()->GetChild(0)->gameObject()->GetActiveSelf() && Near(at.x, 0.0f) && Near(at.y, 0.5f) && Near(at.z, 0.0f),
                "a copy stands at the origin at its prefab's height, active with its children");
            // Removed at once, so that this copy at x = 0 is not counted among the row positions
            // collected below.
            OrvixEngine::Object::DestroyImmediate(copy);

            // Row auto-spawn with a zero interval: one copy a frame, the left end first, then from
            // the right end down, and round again.
            cycler->intervalText = Text("0");
            // The flag and the coroutine are set separately: the scenario raises autoSpawn and
            // also starts the routine by name, and stopping it uses the same name.
            cycler->autoSpawn = true;
            cycler->StartCoroutine(Text(Game::ShowcaseTexts::kAutoSpawnRoutine));
            // Starting the routine already makes the first copy, and 12 frames add one each, which
            // gives 13: -5, then 5 down to -4 in ten steps, then -5 and 5 again. The next offset
            // is then 4, as checked below.
            Frames(player, 12);
            cycler->StopCoroutine(Text(Game::ShowcaseTexts::kAutoSpawnRoutine));
            std::vector<float> xs;
            for (ScriptObject* made : CopiesOf("Sparks"))
                xs.push_back(made->GetTransform()->GetPosition().x);
            // The search does not promise creation order, so positions are sorted and compared as
            // a set with repeats. The order of the visits shows only through the next offset of 4.
            std::sort(xs.begin(), xs.end());
            const std::vector<float> expected = { -5, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 5 };
            // The sizes are compared first so that the loop cannot index past the shorter list;
            // after that it stops at the first position that differs.
            bool row = xs.size() == expected.size();
            for (size_t i = 0; row && i < xs.size(); ++i)
                row = Near(xs[i], expected[i]);
            Check(row && Near(cycler->rowOffset, 4.0f), "row auto-spawn visits -5, 5, 4, ..., -4, -5, 5: " + std::to_string(xs.size()) + " copies, next " +
                    std::to_string(cycler->rowOffset));
            DestroyCopies("Sparks");

            // An interval of 0.5 s of scaled time: two copies a second, about a third as many in
            // slow motion; the first comes at once, and each wait ends on a frame.
            const struct
            {
                // The seconds are unscaled player time. At scale 1, copies come at about 0, 0.5
                // and so on up to 3.5, with one near 4.0 possible, hence 8 or 9. At 0.33, 6 s give
                // 1.98 s of scaled time: copies at about 0, 0.5, 1.0 and 1.5, with 3 allowed for
                // rounding to frames.
                float timeScale;
                double seconds;
                size_t fewest, most;
            } intervals[] = { { 1.0f, 4.0, 8, 9 }, { 0.33f, 6.0, 3, 4 } };
            for (const auto& interval : intervals)
            {
                OrvixEngine::Time::set_timeScale(interval.timeScale);
                cycler->intervalText = Text("0.5");
                cycler->StartCoroutine(Text(Game::ShowcaseTexts::kAutoSpawnRoutine));
                // Turns the seconds into frames of the default step: 4.0 s are 240 frames and 6.0
                // s are 360. The time scale is not applied here, as the engine applies it to the
                // routine's wait.
                Frames(player, static_cast<int>(interval.seconds * 60.0));
                cycler->StopCoroutine(Text(Game::ShowcaseTexts::kAutoSpawnRoutine));
                const size_t made = CopiesOf("Sparks").size();
                Check(made >= interval.fewest && made <= interval.most, "at time scale " + std::to_string(interval.timeScale) + " the 0.5 s interval makes " +
                        std::to_string(interval.fewest) + " to " + std::to_string(interval.most) + " copies in " + std::to_string(interval.seconds) + " s, made " +
                        std::to_string(made));
                DestroyCopies("Sparks");
            }
            // The loop leaves the scale at 0.33, and it is global to the player. The scenarios
            // that follow measure the stopper's 2.5 s and expect a scale of 1 after slow motion.
            OrvixEngine::Time::set_timeScale(1.0f);

            // A text that is no number ends the routine after its copy and clears the flag.
            LogCapture log;
            cycler->intervalText = Text("soon");
            // Raised again right before the start, so that finding it cleared below can be put
            // down to the routine giving up on the text.
            cycler->autoSpawn = true;
            cycler->StartCoroutine(Text(Game::ShowcaseTexts::kAutoSpawnRoutine));
            // Half a second of frames, so a routine that carried on without a usable wait would
            // show up as more than one copy or more than one logged error.
            Frames(player, 30);
            Check(!cycler->autoSpawn && CopiesOf("Sparks").size() == 1 && log.Count(Game::ShowcaseTexts::kBadIntervalError) == 1,
                "an interval that does not parse logs once, leaves one copy and clears auto-spawn");
            DestroyCopies("Sparks");
            // Characters are dropped, not translated: the comma, the space, the "s" and the "x"
            // go, leaving 0, 5, the point and 2. A decimal comma therefore does not become a
            // point.
            Check(Tarmic::StringToUTF8(Game::FilterIntervalText(Text("0,5 s.2x"))) == "05.2", "the interval filter keeps digits and points only");
            // Destroy takes effect at the end of a frame, so one more frame is run to have the
            // ground gone before the next scenario builds its own.
            OrvixEngine::Object::Destroy(ground);
            player.Frame(kFrame);
        }

        void MaterialsScenario(Player& player)
        {
            ScriptObject* ground = NewGround("HeightsGround");
            Game::EffectCyclerMaterials* cycler = ground->AddComponent<Game::EffectCyclerMaterials>();
            // No prefix, one prefix, two prefixes (the one added first wins), a later one.
            const struct
            {
                const char* name;
                float height;
            } heights[] = { { "Puck", 0.0f }, { "Sparks", 0.15f }, { "Torch", 2.0f }, { "Tornado", 1.5f }, { "Aurora", 2.4f } };
            std::vector<ScriptObject*> effects;
            for (const auto& entry : heights)
            {
                Check(Near(cycler->SpawnHeightOf(Text(entry.name)), entry.height), std::string(entry.name) + " spawns at " + std::to_string(entry.height));
                // The prefabs stand at 7.0, a height none of the entries expects, so a copy placed
                // at its prefab's height cannot pass for one placed by the table.
                effects.push_back(NewEffect(entry.name, false, 7.0f));
            }
            // The count is fixed here, and the ground checks below also pick table entries by
            // position, so adding, removing or reordering heights means revisiting both.
            Check(cycler->spawnHeights->get_Count() == 24, "the table holds its 24 heights");
            cycler->effects = List(effects);
            // Index 3 is "Tornado": its table height is 1.5 while its prefab is at 7.0.
            cycler->currentIndex = 3;
            ScriptObject* copy = cycler->SpawnCurrent();
            Check(Near(copy->GetTransform()->GetPosition().y, 1.5f), "a copy takes the height of its name, not its prefab's");
            OrvixEngine::Object::DestroyImmediate(copy);

            OrvixEngine::Material* plain = NewMaterial("Plain");
            OrvixEngine::Material* other = NewMaterial("Other");
            cycler->groundMaterial = plain;
            cycler->altGroundMaterial = other;
            cycler->effects = List({ NewEffect("Puck", false, 0.0f), NewEffect(Game::ShowcaseTexts::kAltGroundNames[0], false, 0.0f),
                NewEffect(Game::ShowcaseTexts::kSpawnHeights[18].prefix, false, 0.0f), NewEffect(Game::ShowcaseTexts::kSpawnHeights[17].prefix, false, 0.0f),
                NewEffect(Game::ShowcaseTexts::kAltGroundNames[1], false, 0.0f) });
            cycler->currentIndex = 0;
            // Next is called before each comparison, so the first entry belongs to index 1 and the
            // last to index 0 after the wrap. The first alternate name and table entries 18 and 17
            // get the other material; the second alternate name and "Puck" get the plain one.
            const OrvixEngine::Material* grounds[] = { other, other, other, plain, plain };
            for (const OrvixEngine::Material* expected : grounds)
            {
                cycler->NextEffect();
                Check(ground->GetComponent<OrvixEngine::Renderer>()->get_sharedMaterial() == expected,
                    "effect " + std::to_string(cycler->currentIndex) + " has its ground");
            }
            OrvixEngine::Object::Destroy(ground);
            player.Frame(kFrame);
        }

        // The copies a children cycler keeps: a looping one stops 2.5 s after it was made, goes
        // once spent and leaves the list at the next prune; a one-shot gets no components.
        void GroupsScenario(Player& player)
        {
            ScriptObject* ground = NewGround("GroupsGround");
            ScriptObject* host = Wrap(CreateGameObject("Groups", "Transform", nullptr));
            // The component is added before its children exist, so the list cannot be gathered by
            // adding it. The children have to be in place before the frame below, after which the
            // list is checked.
            Game::EffectCyclerGroups* groups = host->AddComponent<Game::EffectCyclerGroups>();
            NewEffect("Looping", true, 1.0f, host);
            NewEffect("Once", false, 1.0f, host);
            groups->groundCollider = ground->GetComponent<OrvixEngine::Collider>();
            groups->groundRenderer = ground->GetComponent<OrvixEngine::Renderer>();
            player.Frame(kFrame);
            Check(groups->effects != nullptr && groups->effects->Length() == 2 && Name(groups->effects->Data()[0]) == "Looping", "the effects are its children in order");

            // The current effect is the first child, the looping one. Both copies stay referenced
            // in local variables, as their fates are followed separately from here.
            ScriptObject* looping = groups->SpawnCurrent();
            groups->NextEffect();
            ScriptObject* once = groups->SpawnCurrent();
            Check(looping->GetComponent<Game::ParticleStopper>() != nullptr && looping->GetComponent<Game::AutoDestructParticles>() != nullptr &&
                    once->GetComponent<Game::ParticleStopper>() == nullptr && once->GetComponent<Game::AutoDestructParticles>() == nullptr &&
                    groups->spawned->get_Count() == 2,
                "a looping copy gets the stopper and the self-removal, a one-shot neither; both are kept");
            ::ParticleSystem* system = Native<::ParticleSystem>(looping->GetComponent<OrvixEngine::ParticleSystem>());
            // Times in seconds since the copies were made, with -1 meaning not seen yet. Each is
            // written once, at the first frame that shows the event.
            double stopped = -1.0, gone = -1.0, left = -1.0;
            // The limits below add up to at most about 2.85 + 0.55 + 5.05 = 8.45 s, so 12 s leave
            // room to record a late event. The loop ends as soon as the list has been pruned.
            for (int frame = 1; frame <= 60 * 12 && left < 0.0; ++frame)
            {
                player.Frame(kFrame);
                const double t = frame * kFrame;
                // Alive has to be asked first: system is a raw native pointer that goes with the
                // copy, and the short circuit keeps it from being read after that.
                if (stopped < 0.0 && Alive(looping) && !system->IsPlaying())
                    stopped = t;
                if (gone < 0.0 && !Alive(looping))
                    gone = t;
                // The list held two copies, so a count of 1 means the dead one was dropped and the
                // one-shot kept. Asking for gone first ties the drop to the copy's end.
                if (gone > 0.0 && groups->spawned->get_Count() == 1)
                    left = t;
            }
            // Stopped, it plays on until its last particle (0.3 s of life) is gone.
            Check(stopped > 2.5 && stopped < 2.5 + 0.3 + 0.05, "the looping copy stops emitting 2.5 s after it was made: " + std::to_string(stopped));
            // The copy may go up to 0.5 s after its system stops, and the extra 0.05 s, three
            // frames, absorbs rounding to frames.
            Check(gone >= stopped && gone <= stopped + 0.5 + 0.05, "it goes once its last particle died: " + std::to_string(gone));
            Check(left > 0.0 && left <= gone + 5.0 + 0.05 && Alive(once), "it leaves the kept copies within 5 s; the one-shot stays: " + std::to_string(left));

            groups->currentIndex = 0;
            ScriptObject* second = groups->SpawnCurrent();
            // Destroyed from outside, so the cycler is not told. Clearing soon after then has to
            // get past an entry whose object is already dead as well as the live one-shot.
            OrvixEngine::Object::Destroy(second);
            player.Frame(kFrame);
            groups->ClearSpawned();
            // A frame is run before the check so that a destroy deferred to the end of the frame
            // has happened by the time Alive is asked.
            player.Frame(kFrame);
            Check(groups->spawned->get_Count() == 0 && !Alive(once), "clearing destroys the live copies and empties the list, a destroyed one among them");
            OrvixEngine::Object::Destroy(host);
            OrvixEngine::Object::Destroy(ground);
            player.Frame(kFrame);
        }

        void LabelsScenario(Player& player)
        {
            ScriptObject* ground = NewGround("LabelsGround");
            ScriptObject* host = Wrap(CreateGameObject("Labels", "Transform", nullptr));
            // The names are created out of order and in mixed case. A plain byte sort would give
            // "Beta Comet alpha beta"; the expected order ignores case first and then puts "beta"
            // before "Beta".
            for (const char* name : { "beta", "Comet", "alpha", "Beta" })
                NewEffect(name, false, 0.0f, host);
            ::GameObject* nameObject = CreateGameObject("Name", "Transform", "GUIText", nullptr);
            ::GameObject* counterObject = CreateGameObject("Counter", "Transform", "GUIText", nullptr);
            Game::EffectCyclerLabels* labels = host->AddComponent<Game::EffectCyclerLabels>();
            labels->nameLabel = Wrap(nameObject)->GetComponent<OrvixEngine::GUIText>();
            labels->counterLabel = Wrap(counterObject)->GetComponent<OrvixEngine::GUIText>();
            labels->groundRenderer = ground->GetComponent<OrvixEngine::Renderer>();
            labels->groundCollider = ground->GetComponent<OrvixEngine::Collider>();
            player.Frame(kFrame);
            std::string order;
            // A missing list leaves the string empty, so the comparison below fails with a message
            // instead of the loop dereferencing null.
            for (uint32_t i = 0; labels->effects != nullptr && i < labels->effects->Length(); ++i)
                order += Name(labels->effects->Data()[i]) + " ";
            Check(order == "alpha beta Beta Comet ", "the children sort by name without case first: " + order);
            // Reads the text from the native component, so the checks see what the label really
            // holds and not what the cycler believes it wrote.
            auto text = [](::GameObject* object) { return object->QueryComponent<TextRenderingPrivate::GUIText>()->GetText(); };
            Check(text(nameObject) == "alpha" && text(counterObject) == "1 / 4", "the labels show the first effect at start: " + text(counterObject));
            // Previous wraps from index 0 to 3. The counter counts from one, so index 3 of four
            // effects reads "4 / 4".
            labels->OnPrevious();
            Check(labels->currentIndex == 3 && text(nameObject) == "Comet" && text(counterObject) == "4 / 4", "previous at the first shows the last");
            labels->OnNext();
            Check(labels->currentIndex == 0 && text(counterObject) == "1 / 4", "next at the last shows the first");
            // The orbit switch is static and may have either value at this point, so the check
            // looks for a change against this saved value.
            const bool orbit = Game::TargetOrbiter::orbitEnabled;
            // These are the handlers that widgets reach by message name. Here they are called
            // directly; FeedScenario sends two such messages through real widgets.
            labels->OnToggleGround();
            labels->OnToggleOrbit();
            labels->OnToggleSlowMotion();
            Check(!labels->groundRenderer->get_enabled() && Game::TargetOrbiter::orbitEnabled != orbit && labels->slowMotion &&
                    Near(OrvixEngine::Time::get_timeScale(), 0.33f),
                "the widgets' messages hide the ground, flip the orbit switch and slow time");
            // The orbit switch and the time scale are not owned by this host and would outlast it,
            // so they are toggled back. The ground stays hidden until it is destroyed below.
            labels->OnToggleOrbit();
            labels->OnToggleSlowMotion();
            Check(Near(OrvixEngine::Time::get_timeScale(), 1.0f) && !labels->slowMotion, "and the second message of each restores it");
            ScriptObject* copy = labels->SpawnCurrent();
            Check(copy->GetActiveSelf() && labels->spawned->get_Count() == 1, "a labelled copy is kept");
            labels->ClearSpawned();
            OrvixEngine::Object::Destroy(host);
            OrvixEngine::Object::Destroy(ground);
            player.Frame(kFrame);
        }

        // Runs the four scenarios in one player and one scene. They remove their grounds and hosts
        // before returning, but the unparented prefabs of the first two stay behind, inactive,
        // along with the camera, so later scenarios have to look for clones and not for prefab
        // names.
        void LogicScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-effect-showcase");
            Player player;
            StartOrEnd(player);
            NewCamera();
            CyclerScenario(player);
            MaterialsScenario(player);
            GroupsScenario(player);
            LabelsScenario(player);
            EndChild();
        }

        // ---- on the recorded feed ----

        constexpr int kWidth = 400;
        // With 400 by 300 pixels, a feed point of 0.3 0.25 is x = 120 and 75 from the top, which
        // is y = 225 from the bottom and inside the button.
        constexpr int kHeight = 300;

        ScriptObject* NewWidget(const char* name, float x, float y, float width, float height)
        {
            ::GameObject* native = CreateGameObject(name, "Transform", "GUITexture", nullptr);
            native->QueryComponent<::GUITexture>()->m_PixelInset = Rectf(x, y, width, height);
            ScriptObject* widget = Wrap(native);
            // A GUI texture adds its transform's scale, as a fraction of the screen, to its pixel
            // inset. At zero scale the inset alone gives the size, so the rectangle is exactly the
            // pixels passed in.
            widget->GetTransform()->SetLocalScale(Vector3{ 0.0f, 0.0f, 0.0f });
            return widget;
        }

        void FeedScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-effect-showcase-feed");
            // Feed coordinates are fractions from the top left; the widgets' rectangles count pixels
            // from the bottom left. The button spans x 100..160 and y 200..240.
            std::vector<HostFeedEvent> events;
            std::string error;
            // A line starts with the frame it belongs to, and a release follows its press one
            // frame later. The point 0.3 0.2 is y = 300 - 60 = 240, exactly the button's top edge,
            // and 0.75 0.25 is pixel 300, 225, inside the toggle's x 280..340 and y 200..240.
            Check(ReadHostEventFeed("# a click on the ground right of the centre, one beside it\n"
                                    "10 mouse down 0.6 0.5\n"
                                    "11 mouse up 0.6 0.5\n"
                                    "20 mouse down 0.02 0.5\n"
                                    "21 mouse up 0.02 0.5\n"
                                    "# the button's right edge, its top edge, then inside it\n"
                                    "30 mouse down 0.4 0.35\n"
                                    "31 mouse up 0.4 0.35\n"
                                    "40 mouse down 0.3 0.2\n"
                                    "41 mouse up 0.3 0.2\n"
                                    "50 mouse down 0.3 0.25\n"
                                    "51 mouse up 0.3 0.25\n"
                                    "# the toggle, twice\n"
                                    "60 mouse down 0.75 0.25\n"
                                    "61 mouse up 0.75 0.25\n"
                                    "70 mouse down 0.75 0.25\n"
                                    "71 mouse up 0.75 0.25\n",
                      events, error),
                "the feed reads: " + error);
            // Start is given a pointer to this feed, so it is declared ahead of the player and
            // outlives it.
            HostEventFeedPlayer feed(std::move(events));
            LogCapture log;
            Player player;
            // Set before the start, because the feed's fractions turn into the pixel positions
            // worked out above only at this window size.
            player.window.SetPixelSize(kWidth, kHeight);
            if (!player.Start(&feed))
            {
                Check(false, "the player started");
                EndChild();
            }
            NewCamera();
            // The ground is narrower than the view, so a click near the edge misses it.
            ScriptObject* ground = NewGround("ClickGround");
            // The ground now reaches from -3 to 3 in x and z. The thickness is unchanged, so the
            // top stays at y = 0.
            ground->GetTransform()->SetLocalScale(Vector3{ 6.0f, 0.1f, 6.0f });
            Game::EffectCycler* cycler = ground->AddComponent<Game::EffectCycler>();
            cycler->effects = List({ NewEffect("Clicked", false, 0.75f) });
            ScriptObject* host = Wrap(CreateGameObject("Target", "Transform", nullptr));
            for (const char* name : { "a", "b", "c" })
                NewEffect(name, false, 0.0f, host);
            Game::EffectCyclerLabels* labels = host->AddComponent<Game::EffectCyclerLabels>();
            // The name and counter labels and the ground renderer are left unset here, so the
            // button's message also exercises switching effects without them.
            labels->groundCollider = ground->GetComponent<OrvixEngine::Collider>();
            ScriptObject* buttonObject = NewWidget("Next", 100.0f, 200.0f, 60.0f, 40.0f);
            Game::GuiTextureButton* button = buttonObject->AddComponent<Game::GuiTextureButton>();
            button->target = host;
            // The message is a method name sent to the target, here a handler of the labels cycler
            // on host. Renaming that handler means changing this text too, which the compiler will
            // not point out.
            button->message = Text("OnNext");
            button->hoverColor = OrvixEngine::Color::Make(1.0f, 1.0f, 1.0f, 1.0f);
            ScriptObject* toggleObject = NewWidget("Orbit", 280.0f, 200.0f, 60.0f, 40.0f);
            Game::GuiTextureToggle* toggle = toggleObject->AddComponent<Game::GuiTextureToggle>();
            toggle->target = host;
            toggle->message = Text("OnToggleOrbit");
            const bool orbit = Game::TargetOrbiter::orbitEnabled;

            // Steps at 30 frames a second until the player's own count reaches the frame. Feed
            // events are keyed by frame, so the stops below lie a few frames after a release, for
            // example 15 for the click at 10 and 11.
            auto runTo = [&player](int64_t frame) {
                while (player.controller->GetFrameCount() < frame)
                    player.Frame(1.0 / 30.0);
            };
            runTo(5);
            const OrvixEngine::Rect rect = button->screenRect;
            Check(Near(rect.m_XMin, 100.0f) && Near(rect.m_YMin, 200.0f) && Near(rect.m_Width, 60.0f) && Near(rect.m_Height, 40.0f),
                "the button notes its texture's screen rectangle at start");
            runTo(15);
            std::vector<ScriptObject*> clicked = CopiesOf("Clicked");
            // The zero vector stands in when there is not exactly one copy, so the check below
            // fails with a message instead of reading past the list.
            const Vector3 at = clicked.size() == 1 ? clicked[0]->GetTransform()->GetPosition() : Vector3{};
            // The y is the ground's top plus the prefab's height, 0 + 0.75. For x a lower bound is
            // enough, as the exact value depends on the camera's field of view.
            Check(clicked.size() == 1 && at.x > 0.5f && Near(at.y, 0.75f) && Near(at.z, 0.0f, 0.05f),
                "a click on the ground spawns the effect at the hit point at its prefab height: " + std::to_string(at.x) + " " + std::to_string(at.y));
            // The labels cycler starts at its first effect, "a", so its copy shows that one click
            // reached both cyclers and not just the one on the ground.
            Check(CopiesOf("a").size() == 1, "the labelled cycler spawns on the same primary click, on its ground collider");
            runTo(25);
            // The total is still the one copy from the first click.
            Check(CopiesOf("Clicked").size() == 1, "a click beside the ground spawns nothing");
            runTo(45);
            Check(labels->currentIndex == 0, "clicks exactly on the button's right and top edges are outside");
            runTo(55);
            // The index moves by exactly one, so a press and its release together send a single
            // message.
            Check(labels->currentIndex == 1, "a click inside the button sends its message");
            runTo(65);
            // The toggle starts switched on. Its own state and the static orbit switch are checked
            // together, since the message could fail while the widget still flips.
            Check(!toggle->isOn && Game::TargetOrbiter::orbitEnabled != orbit, "a click on the toggle flips it and its target");
            runTo(75);
            Check(toggle->isOn && Game::TargetOrbiter::orbitEnabled == orbit, "a second click flips both back");
            // The prefab cycler's GUI row draws on the default skin; where a bundle has none, the row
            // is left out, said once, and nothing raises either way.
            Check(log.Count("the GUI has no skin") <= 1 && log.Count("no style") == 0, "the GUI row raises nothing, and a missing skin is said at most once");
            EndChild();
        }

        using ShowcaseScenarios = ScenarioTest;

        TEST_F(ShowcaseScenarios, CyclersSwitchSpawnAtHeightsAutoSpawnAndKeepTheirCopies)
        {
            // The scenario runs in a child process, so the player and the static switches it
            // changes do not reach the other test. The test passes only if that process exits with
            // code 0.
            EXPECT_EXIT(LogicScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(ShowcaseScenarios, ClicksOnTheGroundAndOnTheWidgetsFromARecordedFeed)
        {
            EXPECT_EXIT(FeedScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
