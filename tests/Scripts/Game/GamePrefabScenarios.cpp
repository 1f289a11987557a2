// The characters and props the builder writes among the game's resources, loaded and run in the
// headless player as the rink and the run load them; and the skater in two looks drawn by the
// headless player against its golden image.
#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Kinetra/ControllerMemory.h"
#include "Runtime/Core/Tags/TagManager.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Text/TextMesh.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Light.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Menus/DistanceLabel.h"
#include "Scripts/Game/Menus/RandomRotator.h"
#include "Scripts/Game/Play/CharacterAnimator.h"
#include "Scripts/Game/Play/CharacterOutfit.h"
#include "Scripts/Game/Effects/EffectLifeCycle.h"
#include "Scripts/Game/Effects/EffectMovers.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Play/GoalieController.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Play/SmallComponents.h"
#include "Scripts/Game/Play/TriggerRelays.h"
#include "Scripts/Game/Rink/EnemyController.h"
#include "Scripts/Game/Rink/EnemyPiece.h"
#include "Scripts/Game/Rink/GoaliePiece.h"
#include "Scripts/Game/Rink/HazardProps.h"
#include "Scripts/Game/Rink/LevelBuilder.h"
#include "Scripts/Game/Rink/LoopingProps.h"
#include "Scripts/Game/Rink/LevelPiece.h"
#include "Scripts/Game/Rink/PieceFactory.h"
#include "tests/Classes/GoldenImageSupport.h"
#include "tests/Classes/PlayerProcess.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Support/LogCapture.h"
#include "tools/DefaultData/Game/EffectContent.h"
#include "tools/DefaultData/Game/SkaterLooksScene.h"

namespace GamePlayer
{
    namespace PrefabChecks
    {
        using OrvixEngine::Vector3;
        using ScriptObject = OrvixEngine::GameObject;

        // At thirty frames a second the frame counts in the scenarios are lengths of time: 12
        // frames are 0.4 s, 60 are 2 s and 150 are 5 s. A change here shortens or lengthens every
        // wait below.
        constexpr double kFrame = 1.0 / 30.0;
        // The reference picture lies in the tests' source folder, away from the temporary bundle
        // that the golden image test deletes.
        const std::string kLooksReferencePath = std::string(BuildPaths::kHostTestsSourceFolder) + "/SkaterLooksReference.png";

        // The script side takes its strings as TarmicString, so the literals passed to paths,
        // skins and names below go through here.
        TarmicString* Text(const char* text) { return Tarmic::StringNewUTF8(text); }
        std::string Name(OrvixEngine::Object* object) { return object != nullptr ? Tarmic::StringToUTF8(object->GetName()) : "<none>"; }

        // Runs the player forward by whole frames of kFrame; what a component does over time
        // becomes visible to the checks only after a call to this.
        void Frames(Player& player, int count)
        {
            for (int i = 0; i < count; ++i)
                player.Frame(kFrame);
        }

        // A copy of the prefab at the path; null, checked, when it is not among the resources.
        ScriptObject* Place(const std::string& path)
        {
            // The path is relative to the resources and is loaded as a game object; anything else
            // found there ends up as the same null.
            ScriptObject* prefab = OrvixEngine::Resources::Load<ScriptObject>(Text(path.c_str()));
            Check(prefab != nullptr, "\"" + path + "\" is a game object among the resources");
            // Callers get a fresh instance, so what a scenario does to it leaves the loaded prefab
            // alone. They must test for null themselves, since a failed check does not stop the
            // code here.
            return prefab != nullptr ? OrvixEngine::CastTo<ScriptObject>(OrvixEngine::Object::Instantiate(prefab)) : nullptr;
        }

        // A null object or one without a collider counts as no trigger, so callers may pass a
        // lookup's result untested and have the check fail rather than crash.
        bool IsTrigger(ScriptObject* object)
        {
            OrvixEngine::Collider* collider = object != nullptr ? object->GetComponent<OrvixEngine::Collider>() : nullptr;
            // The flag is read from the engine's collider behind the script one. m_CachedPtr is
            // taken as the engine's Object first and then cast down to ::Collider, the same two
            // steps as in StateOf and for the text meshes.
            return collider != nullptr && static_cast<::Collider*>(static_cast<Object*>(collider->m_CachedPtr))->GetIsTrigger();
        }

        // The state the animator's controller is in (its index on the base layer), -1 before it runs.
        int32_t StateOf(OrvixEngine::Animator* animator)
        {
            // The script animator itself must not be null here; its engine side may be, which
            // gives -1.
            const ::Animator* engine = static_cast<::Animator*>(static_cast<Object*>(animator->m_CachedPtr));
            const AnimatorControllerPlayable* playable = engine != nullptr ? engine->GetControllerPlayable() : nullptr;
            // The -1 keeps a controller that has not run apart from one in state 0, which is a
            // real state: the skater's Idle. Layer 0 is the base layer.
            return playable != nullptr && playable->GetStateMachineMemory(0) != nullptr ? static_cast<int32_t>(playable->GetStateMachineMemory(0)->m_CurrentStateIndex) : -1;
        }

        // The size of the shutter's local turn in degrees, from 0 to 180, without its direction.
        float AngleOf(OrvixEngine::Component* shutter)
        {
            const OrvixEngine::Quaternion q = shutter->transform()->GetLocalRotation();
            // A quaternion's w is the cosine of half the angle: for a quarter turn w is 0.7071,
            // acos gives 0.7854, and twice that times 57.29578 is 90. The absolute value is taken
            // because q and -q are the same turn, and the minimum keeps a w rounded just above 1
            // from making acos return NaN.
            return 2.0f * std::acos(std::fmin(1.0f, std::fabs(q.w))) * 57.29578f;
        }

        // A direction of the object's own frame (its x or y axis) in the goal's frame.
        Vector3 AxisInGoal(OrvixEngine::Transform* goal, OrvixEngine::Transform* object, Vector3 axis)
        {
            // The direction is carried over as the difference of two points, the object's position
            // and the point one unit along the axis, because the goal's frame is reached through
            // InverseTransformPoint, which also moves by the goal's position. The subtraction
            // takes that position out again.
            const Vector3 at = object->GetPosition();
            const Vector3 d = object->TransformDirection(axis);
            // Scaling to unit length lets callers compare components with cosines such as 0.999.
            // The axis must not be zero, or the division below has no meaning.
            const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            const Vector3 unit = Vector3::Make(d.x / length, d.y / length, d.z / length);
            return goal->InverseTransformPoint(at + unit) - goal->InverseTransformPoint(at);
        }

        // The goal as it stands in the rink before an encounter, in its own frame (the mouth across x
        // from -1.6 to 1.6 and up to 1.25, the net behind it along +z): every box square to it, the
        // goalie's turned about the vertical to face out of the mouth, and each shutter open (angle 0)
        // inside the net rather than across the mouth or beside the goal.
        void CheckGoalAsPlaced(ScriptObject* goal, Game::GoalieController* g, const std::string& which)
        {
            // The caller must pass a controller whose body and four shutters are set, each shutter
            // with a panel as its first child; they are used here without a test. It must also
            // come before any call that moves the shutters or the goalie.
            OrvixEngine::Transform* frame = goal->GetTransform();
            OrvixEngine::Transform* goalie = g->body->transform();
            // The argument true takes in inactive children, so a hidden box is measured too.
            Tarmic::Array<OrvixEngine::Renderer*>* boxes = goal->GetComponentsInChildren<OrvixEngine::Renderer>(true);
            // A null array counts as no boxes and then fails the minimum of 20 below, so a goal
            // without renderers cannot pass by having nothing to measure.
            int turned = 0, boxCount = boxes != nullptr ? static_cast<int>(boxes->Length()) : 0;
            for (int i = 0; i < boxCount; ++i)
            {
                OrvixEngine::Transform* box = boxes->Data()[i]->transform();
                // The goalie is turned half round about the vertical, so the x axis of its boxes
                // points to -x in the goal's frame while y still points up. Multiplying by -1 lets
                // one test serve both kinds: a goalie's box with x at -1 gives 1, as a post with x
                // at 1 does.
                const float facing = box->IsChildOf(goalie) ? -1.0f : 1.0f;
                const Vector3 x = AxisInGoal(frame, box, Vector3::Make(1.0f, 0.0f, 0.0f));
                const Vector3 y = AxisInGoal(frame, box, Vector3::Make(0.0f, 1.0f, 0.0f));
                // 0.999 is the cosine of about 2.6 degrees, which leaves room for rounding but not
                // for a visible tilt. With both x and y held in place, the third axis has no
                // freedom left.
                if (x.x * facing < 0.999f || y.y < 0.999f)
                {
                    ++turned;
                    // A turned box fails by name here, and the count fails once more below, where
                    // the message gives the number of boxes.
                    Check(false, which + ": " + Name(box->gameObject()) + " stands turned in the goal's frame");
                }
            }
            Check(boxCount >= 20 && turned == 0, which + ": the frame, the shutters and the goalie's " + std::to_string(boxCount) + " boxes stand square to the goal");
            // The net lies along +z, so facing out of the mouth means the goalie's own z axis
            // points to -z. This looks at the goalie's transform, which the loop above used only
            // to tell its boxes apart.
            const Vector3 looks = AxisInGoal(frame, goalie, Vector3::Make(0.0f, 0.0f, 1.0f));
            Check(looks.z < -0.999f, which + ": the goalie faces out of the mouth");
            OrvixEngine::Component* shutters[4] = { g->upperA, g->lowerA, g->upperB, g->lowerB };
            for (OrvixEngine::Component* shutter : shutters)
            {
                // The shutter's transform carries the turn and its first child is the panel, so
                // the angle is read from one and the place from the other.
                const Vector3 panel = frame->InverseTransformPoint(shutter->transform()->GetChild(0)->GetPosition());
                // A panel across the mouth would have z near 0 and one beside the goal an x beyond
                // 1.6; both fail here even when the angle itself reads 0.
                Check(AngleOf(shutter) < 0.5f && panel.z > 0.2f && std::fabs(panel.x) < 1.6f,
                    which + ": " + Name(shutter->gameObject()) + " stands open inside the net, at " + std::to_string(panel.x) + " " + std::to_string(panel.z));
            }
        }

        void SkaterPrefabScenario(Player& player)
        {
            ScriptObject* skater = Place(GameTexts::kSkaterPrefabPath);
            // The rest of the scenario works on the skater without testing it again, which relies
            // on EndChild not returning. The other scenarios end early in the same way.
            if (skater == nullptr)
                EndChild();
            // The frames come before the lookups because the default skin and the controller's
            // current state are read below, and StateOf gives -1 until the controller has run.
            Frames(player, 2);
            Game::PlayerController* controller = skater->GetComponent<Game::PlayerController>();
            Game::CharacterOutfit* outfit = skater->GetComponent<Game::CharacterOutfit>();
            Check(controller != nullptr && outfit != nullptr && skater->GetComponent<Game::CharacterAnimator>() != nullptr, "the skater carries its behaviours");
            if (controller == nullptr || outfit == nullptr)
                EndChild();
            // There are two animators in a row: the player holds the character animator, which
            // holds the engine's one. The state check at the end of this scenario goes through
            // both.
            Check(controller->animator != nullptr && controller->animator->animator != nullptr && controller->body != nullptr,
                "the player reaches its animator and its body");
            // The skater sprays snow from the run's spray prefab (its own node holds none), and
            // smashes with the smash burst.
            Check(outfit->skatingEffect != nullptr && outfit->skatingEffect->GetComponentsInChildren<OrvixEngine::ParticleSystem>(true)->Length() == 0,
                "the skating effect's node holds no spray of its own");
            // Shown twice on purpose, so that the count of one below also proves that a repeated
            // show adds nothing.
            outfit->ShowSkateEffect();
            outfit->ShowSkateEffect();
            Check(outfit->skatingEffect->GetComponentsInChildren<OrvixEngine::ParticleSystem>(true)->Length() == 1, "a show puts one spray under the node, a second show none");
            outfit->HideSkateEffect();
            // Hiding stops the spray but leaves the flakes already in the air, so the node is
            // looked at again only after 60 frames, which is two seconds.
            Frames(player, 60);
            Check(outfit->skatingEffect->GetComponentsInChildren<OrvixEngine::ParticleSystem>(true)->Length() == 0,
                "without a pool the stopped spray clears itself away once its snow has settled");
            Check(outfit->smashPrefab != nullptr && outfit->smashPrefab->GetComponent<OrvixEngine::ParticleSystem>() != nullptr, "the skater smashes with the smash burst");
            Check(controller->contactRelay != nullptr && controller->wallRelay != nullptr && IsTrigger(controller->contactRelay->gameObject()) &&
                    IsTrigger(controller->wallRelay->gameObject()),
                "both relays sit on child trigger colliders");
            // The saved look of a fresh install: the default skin on the jersey's shared copy.
            OrvixEngine::Material* material = outfit->GetMaterial();
            // The message is built whether or not the check passes, so it has its own test for a
            // null material.
            Check(material != nullptr && Name(material->get_mainTexture()) == "blue", "the outfit wears the default skin: " + Name(material != nullptr ? material->get_mainTexture() : nullptr));
            // The comparison is of identity and not of looks: a renderer with an equal but
            // separate material would keep its old skin when the outfit changes its own.
            Check(outfit->recolourSet != nullptr && outfit->recolourSet->Length() >= 1 &&
                    OrvixEngine::Object::CompareBaseObjects(outfit->recolourSet->Data()[0]->get_sharedMaterial(), material),
                "the recoloured renderers share the outfit's material");
            // The skin and the three parts are changed together and given one frame before the
            // results are read.
            outfit->ApplySkin(Text("skater_red"));
            outfit->SetPart1(Text("helmet_black"));
            outfit->SetPart2(Text("scarf_blue"));
            outfit->SetPart3(Text("stick_carbon"));
            Frames(player, 1);
            // This reads the material fetched before the change, so it passes only if the new skin
            // is put on that same shared material rather than on a replacement.
            Check(Name(material->get_mainTexture()) == "red", "a new skin is on the material");
            bool worn = true;
            std::string parts;
            // The array counts from 0 while the outfit's parts count from 1, hence anchors[i - 1]
            // below: part 3 belongs under anchors[2].
            ScriptObject* anchors[3] = { outfit->part1Anchor, outfit->part2Anchor, outfit->part3Anchor };
            for (int32_t i = 1; i <= 3; ++i)
            {
                ScriptObject* part = outfit->GetPart(i);
                parts += " " + Name(part);
                // The result stays false after the first part that fails, while the names of all
                // three are still gathered for the message. The null tests stand first so that the
                // parent and the renderer are looked up only on a part that exists.
                worn = worn && part != nullptr && anchors[i - 1] != nullptr &&
                    OrvixEngine::Object::CompareBaseObjects(part->GetTransform()->GetParent(), anchors[i - 1]->GetTransform()) &&
                    part->GetComponentInChildren<OrvixEngine::Renderer>() != nullptr;
            }
            Check(worn, "each part hangs drawn under its anchor:" + parts);
            Check(outfit->rewardEffect != nullptr && !outfit->rewardEffect->GetActiveSelf() && outfit->skatingEffect != nullptr,
                "the reward effect starts hidden beside the skating one");
            // The skater's controller answers the character animator: from Idle (state 0) to Skating
            // (1), with the player, which sets the states itself, held off.
            OrvixEngine::Animator* animator = controller->animator->animator;
            // Read before anything asks for skating, so the final check covers both ends of the
            // change. A controller that had not run would give -1 here and fail.
            const int32_t idle = StateOf(animator);
            controller->SetEnabled(false);
            controller->animator->SetSkating();
            // One second, for the controller to take the request and finish its transition.
            Frames(player, 30);
            Check(idle == 0 && StateOf(animator) == 1, "the skater's controller goes from Idle to Skating: " + std::to_string(idle) + " " + std::to_string(StateOf(animator)));
        }

        void GoalPrefabScenario(Player& player)
        {
            ScriptObject* goal = Place(GameTexts::kGoalPrefabPath);
            if (goal == nullptr)
                EndChild();
            Frames(player, 1);
            Game::GoalieController* g = goal->GetComponent<Game::GoalieController>();
            Game::ContactTarget* target = goal->GetComponent<Game::ContactTarget>();
            // The target keeps its kind as a plain integer, so the enumerator is cast before
            // comparing.
            Check(target != nullptr && target->kind == static_cast<int32_t>(Game::ContactKind::Goalie) && goal->GetLayer() == 10 && IsTrigger(goal),
                "the goal is a goalie contact target on layer 10");
            // The two aim points must differ, as the decoy test below tells the sides apart by
            // comparing their pointers.
            Check(g != nullptr && g->upperA != nullptr && g->lowerA != nullptr && g->upperB != nullptr && g->lowerB != nullptr && g->body != nullptr &&
                    g->aimA != nullptr && g->aimB != nullptr && g->aimA != g->aimB,
                "the goal reaches its shutters, its goalie and two aim points");
            Check(g != nullptr && g->goalEffect != nullptr && g->goalEffect->GetComponent<OrvixEngine::ParticleSystem>() != nullptr, "a goal bursts into the goal's confetti");
            // Tested only after the checks above, so that a goal without its controller reports
            // all of them before the scenario ends.
            if (g == nullptr)
                EndChild();
            // Has to run before CloseCorners, since it expects the shutters still open and the
            // goalie not yet moved.
            CheckGoalAsPlaced(goal, g, "the goal");
            OrvixEngine::Component* shutters[4] = { g->upperA, g->lowerA, g->upperB, g->lowerB };
            g->CloseCorners();
            // A third of a second for the shutters to swing shut before their panels are measured.
            Frames(player, 10);
            // Closed, the four panels fill the mouth's four corners: side A's at +x where its aim is,
            // the upper ones above the middle.
            for (int i = 0; i < 4; ++i)
            {
                // The array holds side A in 0 and 1, side B in 2 and 3, with the upper one first
                // in each pair. Index 2 therefore gives side -1 and level 1, the upper shutter at
                // negative x.
                const float side = i < 2 ? 1.0f : -1.0f;
                const float level = i % 2 == 0 ? 1.0f : -1.0f;
                const Vector3 panel = goal->GetTransform()->InverseTransformPoint(shutters[i]->transform()->GetChild(0)->GetPosition());
                // The signs fold four corners into one test. An upper panel must lie above 0.7 and
                // below 1.25, a lower one above 0 and below 0.5, and either between 0.3 and 1.6
                // from the middle on its own side; z near 0 puts it in the plane of the mouth.
                Check(std::fabs(panel.z) < 0.05f && panel.x * side > 0.3f && std::fabs(panel.x) < 1.6f && (panel.y - 0.6f) * level > 0.1f && panel.y > 0.0f && panel.y < 1.25f,
                    Name(shutters[i]->gameObject()) + " closes its corner of the mouth, at " + std::to_string(panel.x) + " " + std::to_string(panel.y) + " " +
                        std::to_string(panel.z));
            }
            Check(goal->GetTransform()->InverseTransformPoint(g->aimA->GetPosition()).x > 0.3f && goal->GetTransform()->InverseTransformPoint(g->aimB->GetPosition()).x < -0.3f,
                "each aim point stands in its side's half of the mouth");
            // The corner is random, so nothing below names one: the checks hold whichever of the
            // four opens.
            g->OpenRandomCorner();
            Frames(player, 6);
            // Open is angle 0, as CheckGoalAsPlaced found it, so a shutter within one degree of
            // that counts. Exactly one may, which fails both when none has moved and when a second
            // has opened.
            int open = 0;
            for (OrvixEngine::Component* shutter : shutters)
                open += AngleOf(shutter) < 1.0f ? 1 : 0;
            Check(open == 1 && g->GetDecoyAim() != g->GetChosenAim(), "one corner opens and the decoy is the other side");
            // Taken before the dive, because the check after it is that x and y stay as they were
            // while z reaches the decoy's. All three are world coordinates.
            const Vector3 before = g->body->transform()->GetPosition();
            g->Dive();
            // The dive is spread over frames; 0.4 seconds must be enough for it to arrive within
            // 0.0001 of the decoy's depth.
            Frames(player, 12);
            const Vector3 after = g->body->transform()->GetPosition();
            Check(std::fabs(after.x - before.x) < 1e-4f && std::fabs(after.y - before.y) < 1e-4f &&
                    std::fabs(after.z - g->GetDecoyAim()->GetPosition().z) < 1e-4f,
                "the goalie dives to the decoy's depth");
            Game::CharacterAnimator* animator = goal->GetComponentInChildren<Game::CharacterAnimator>();
            Check(animator != nullptr && animator->animator != nullptr, "the goalie's body has its animator");
        }

        void PropPrefabsScenario(Player& player)
        {
            // Two names with two suffixes give four prefabs; with the empty suffix the path ends
            // at the name itself.
            for (const char* name : { GameTexts::kPuckPlainName, GameTexts::kPuckRewardName })
                for (const char* suffix : { "", GameTexts::kPuckDefaultSkinSuffix })
                {
                    ScriptObject* puck = Place(std::string(GameTexts::kPuckPrefix) + name + suffix);
                    // A null puck passes here because Place has already failed it, so one absent
                    // prefab is reported once.
                    Check(puck == nullptr || puck->GetComponentInChildren<OrvixEngine::Renderer>() != nullptr, std::string("the puck ") + name + suffix + " is drawn");
                }
            // The run's effects are particle bursts that clear themselves away: the smash throws
            // shards with sparks under them, the goal's confetti has a flash that fades.
            ScriptObject* smash = Place(GameTexts::kSmashPrefabPath);
            // The search includes the object itself, so a count of 2 is the shards' system on the
            // root and one more beneath it.
            Check(smash != nullptr && smash->GetComponent<OrvixEngine::ParticleSystem>() != nullptr && smash->GetComponent<Game::AutoDestructParticles>() != nullptr &&
                    smash->GetComponentsInChildren<OrvixEngine::ParticleSystem>(true)->Length() == 2,
                "the smash is a burst of shards and sparks that clears itself away");
            for (const char* path : { kGoalEffectPath, kHitEffectPath, kCoinEffectPath })
            {
                ScriptObject* effect = Place(path);
                // A null effect gives a null renderer, and the check below tests the renderer
                // first, so the effect is not touched when it is null.
                OrvixEngine::Renderer* renderer = effect != nullptr ? effect->GetComponentInChildren<OrvixEngine::Renderer>() : nullptr;
                Check(renderer != nullptr && renderer->get_sharedMaterial() != nullptr && effect->GetComponent<Game::AutoDestructParticles>() != nullptr,
                    std::string("the run's effect ") + path + " is a drawn burst that clears itself away");
            }
            ScriptObject* burst = Place(kGoalEffectPath);
            Check(burst != nullptr && burst->GetComponentInChildren<Game::LightFade>() != nullptr, "the goal's burst flashes");
            ScriptObject* popup = Place(GameTexts::kPointsPopupPath);
            Game::PointsPopup* points = popup != nullptr ? popup->GetComponent<Game::PointsPopup>() : nullptr;
            Check(points != nullptr && points->frontText != nullptr && points->backText != nullptr, "the popup holds its two text meshes");
            // Both texts are read through their engine objects below, which needs them to be
            // there.
            if (points == nullptr || points->frontText == nullptr || points->backText == nullptr)
                EndChild();
            // An inactive object gets no updates, so the popup has to be active before the frames
            // in which it shows its value and starts to rise.
            popup->SetActive(true);
            points->SetValue(3);
            Frames(player, 2);
            // Reads the text from the engine's mesh, so the check covers what would be drawn and
            // not just a value held by the script.
            auto text = [](OrvixEngine::TextMesh* mesh) { return static_cast<TextRenderingPrivate::TextMesh*>(static_cast<Object*>(mesh->m_CachedPtr))->GetText(); };
            Check(text(points->frontText) == "+3" && text(points->backText) == "+3", "both texts show the coins: " + text(points->frontText));
            // Two frames are under a tenth of a second, so this asks that the climb has begun, not
            // that it is complete.
            Check(popup->GetTransform()->GetLocalPosition().y > 2.0f, "the popup rises from its height");
        }

        void RinkPrefabsScenario(Player& player)
        {
            // Stays alive to the end of the scenario: it is read once after the layout loads and
            // again after the skating, so a message logged anywhere between fails the second
            // check.
            LogCapture log;
            Game::LevelBuilder* builder = Game::LevelBuilder::Instance();
            builder->LoadLayout();
            Check(log.Messages().empty() && builder->Rows()->get_Count() == 3, "the bundled layout loads whole");
            Game::PieceFactory* factory = Game::PieceFactory::SpawnPersistent();
            // The second call must hand back the same factory; a new one on each call would have
            // its own pools and pieces.
            Check(factory != nullptr && Name(factory->gameObject()) == "PieceFactory" && Game::PieceFactory::SpawnPersistent() == factory,
                "one factory from its prefab, named without the clone suffix");
            if (factory == nullptr)
                EndChild();
            Check(factory->mainSet->Length() >= 8 && factory->DrawSetB() != nullptr && factory->DrawSetC() != nullptr && factory->marker != nullptr,
                "the factory holds the main pieces, both side sets and its marker");
            // Every contact target of every main piece is on layer 10 with its target behaviour.
            bool targets = true;
            int32_t onLayer = 0;
            for (uint32_t i = 0; i < factory->mainSet->Length(); ++i)
            {
                // The prefab names its own bucket through its LevelPiece, and the piece goes back
                // by Recycle at the end of each turn, so the pieces are examined one at a time.
                ScriptObject* piece = factory->Spawn(factory->mainSet->Data()[i]->GetComponent<Game::LevelPiece>()->bucketIndex, 0, 0, factory->mainSet->Data()[i]);
                Tarmic::Array<OrvixEngine::Collider*>* colliders = piece->GetComponentsInChildren<OrvixEngine::Collider>(true);
                for (uint32_t k = 0; colliders != nullptr && k < colliders->Length(); ++k)
                {
                    ScriptObject* owner = colliders->Data()[k]->gameObject();
                    // Colliders on other layers, such as walls, are no contact targets and are
                    // left out of the count.
                    if (owner->GetLayer() != 10)
                        continue;
                    ++onLayer;
                    // A single collider without its target turns this false for the rest of the
                    // loop. The minimum of 5 below keeps it from passing when no collider was on
                    // the layer at all.
                    targets = targets && owner->GetComponent<Game::ContactTarget>() != nullptr;
                }
                factory->Recycle(piece);
            }
            Check(targets && onLayer >= 5, "every layer-10 collider of the pieces is a contact target (" + std::to_string(onLayer) + ")");
            // The props of the bundled pieces, wired: the hazard's slider and its sound, the goal's piece,
            // the side sets' looping props.
            bool hazard = false, goalPiece = false;
            for (uint32_t i = 0; i < factory->mainSet->Length(); ++i)
            {
                // Prefabs are not in the scene: their children are searched inactive ones included.
                ScriptObject* prefab = factory->mainSet->Data()[i];
                Tarmic::Array<Game::RandomSpinner*>* spinners = prefab->GetComponentsInChildren<Game::RandomSpinner>(true);
                Tarmic::Array<Game::GoalieController*>* goalies = prefab->GetComponentsInChildren<Game::GoalieController>(true);
                Game::RandomSpinner* spinner = spinners != nullptr && spinners->Length() == 1 ? spinners->Data()[0] : nullptr;
                // All of these conditions must hold on one and the same prefab. Sound on one piece
                // and a spinner on another would not make a hazard.
                hazard = hazard || (prefab->GetComponent<Game::DelayedSound>() != nullptr && spinner != nullptr && spinner->body != nullptr &&
                                       spinner->body->GetComponent<Game::RandomRotator>() != nullptr && spinner->rareVariant != nullptr);
                const bool isGoalPiece = prefab->GetComponent<Game::ChildColliderToggler>() != nullptr && goalies != nullptr && goalies->Length() == 1;
                // Only the first goalie's piece is placed and measured, because goalPiece is
                // updated after this block.
                if (isGoalPiece && !goalPiece)
                {
                    // The piece's goal stands as the resources' one does.
                    ScriptObject* piece = OrvixEngine::CastTo<ScriptObject>(OrvixEngine::Object::Instantiate(prefab));
                    Game::GoalieController* placed = piece != nullptr ? piece->GetComponentInChildren<Game::GoalieController>() : nullptr;
                    Check(placed != nullptr, "the goalie's piece holds its goal once placed");
                    if (placed != nullptr)
                        CheckGoalAsPlaced(placed->gameObject(), placed, "the goalie piece's goal");
                    // This copy was made directly and not by the factory, so it is destroyed here
                    // instead of recycled, before the builder lays its rink.
                    if (piece != nullptr)
                        OrvixEngine::Object::Destroy(piece);
                }
                goalPiece = goalPiece || isGoalPiece;
            }
            Check(hazard && goalPiece, "the hazard piece sounds its spinning slider and the goalie's piece restores its goal");
            // The opponents: an enemy piece's patrolling enemy with its model's animator, a skater
            // piece's crossing skater.
            bool patrol = false, crossing = false;
            for (uint32_t i = 0; i < factory->mainSet->Length(); ++i)
            {
                ScriptObject* prefab = factory->mainSet->Data()[i];
                Tarmic::Array<Game::EnemyController*>* enemies = prefab->GetComponentsInChildren<Game::EnemyController>(true);
                Game::EnemyController* enemy = enemies != nullptr && enemies->Length() == 1 ? enemies->Data()[0] : nullptr;
                // A piece without exactly one enemy, or whose enemy has no animator or another
                // layer, is passed over and not failed; the check after the loop only needs one
                // good piece of each sort.
                if (enemy == nullptr || enemy->animator == nullptr || enemy->gameObject()->GetLayer() != 10)
                    continue;
                // The class decides which sort it is: an AnimatedProp crosses and must have no
                // path, while another enemy patrols and needs a path of at least two nodes to go
                // between.
                const bool isCrosser = Tarmic::ObjectIsInstanceOf(enemy, Game::AnimatedProp::Class());
                patrol = patrol || (!isCrosser && prefab->GetComponent<Game::EnemyPiece>() != nullptr && enemy->kind == static_cast<int32_t>(Game::ContactKind::Enemy) &&
                                       enemy->pathSource != nullptr && enemy->pathSource->nodes != nullptr && enemy->pathSource->nodes->Length() >= 2);
                crossing = crossing || (isCrosser && prefab->GetComponent<Game::SkaterPiece>() != nullptr && enemy->pathSource == nullptr);
            }
            Check(patrol && crossing, "the enemy piece carries a patrolling enemy and the skater piece a crossing skater");
            // The side and stands pieces vary: among them the boards that sway their pennants and the
            // stands whose mascot walks.
            Game::TweenBackAndForth* sway = nullptr;
            Game::LoopingPropMover* mascot = nullptr;
            std::set<std::string> sideNames;
            // Both side sets go through the same tests, so the boards and the mascot may be in
            // either one. A null set is skipped here and failed by the check below.
            for (Tarmic::Array<ScriptObject*>* set : { factory->setB, factory->setC })
                for (uint32_t i = 0; set != nullptr && i < set->Length(); ++i)
                {
                    ScriptObject* piece = set->Data()[i];
                    // The names are kept for the skating loop, which tells side pieces from main
                    // ones by looking up the exact name.
                    sideNames.insert(Name(piece));
                    Game::TweenBackAndForth* pieceSway = piece->GetComponent<Game::TweenBackAndForth>();
                    // A piece that does not match leaves the earlier find in place, so one match
                    // anywhere in the sets is enough.
                    sway = pieceSway != nullptr && pieceSway->items != nullptr && pieceSway->items->Length() == 3 ? pieceSway : sway;
                    Game::LoopingPropMover* pieceMascot = piece->GetComponent<Game::LoopingPropMover>();
                    mascot = pieceMascot != nullptr && pieceMascot->walker != nullptr && pieceMascot->hoverer != nullptr ? pieceMascot : mascot;
                }
            Check(sway != nullptr && mascot != nullptr && factory->setB != nullptr && factory->setB->Length() >= 2 && factory->setC != nullptr && factory->setC->Length() >= 2,
                "the side pieces vary, their boards sway their pennants and the stands walk their mascot");
            Check(GetTagManager().NameToLayer("ContactTargets") == 10 && GetTagManager().NameToLayer("Walls") == 8, "layers 8 to 11 are named");
            ScriptObject* first = Game::PieceFactory::FirstRunPiece();
            Check(first != nullptr && first->GetComponent<Game::LevelPiece>() != nullptr, "the first play's piece loads");
            // The builder on the bundled rink: a few seconds of skating lay pieces ahead, with a threat.
            Game::SaveData::Instance()->SetPlayCount(0);
            builder->Setup();
            // A bare object with a player controller stands in for the skater: the builder needs
            // someone to follow, not a model.
            ScriptObject* skater = static_cast<ScriptObject*>(Tarmic::ObjectNew(ScriptObject::Class()));
            skater->ConstructNamed(Text("Skater"));
            Game::PlayerController* controller = skater->AddComponent<Game::PlayerController>();
            // Disabled so that it does not move by itself; the loop below sets its position and
            // its distance index by hand.
            controller->SetEnabled(false);
            ScriptObject* rink = static_cast<ScriptObject*>(Tarmic::ObjectNew(ScriptObject::Class()));
            rink->ConstructNamed(Text("Rink"));
            builder->player = controller;
            builder->root = rink->GetTransform();
            bool firstRun = true;
            // At 0.4 a frame the 600 frames cover 240 units in 20 seconds, which is 12 units a
            // second.
            for (int frame = 1; frame <= 600; ++frame)
            {
                const float x = 0.4f * static_cast<float>(frame);
                skater->GetTransform()->SetPosition(Vector3{ x, 0.0f, 0.0f });
                // The index is the distance in whole forward steps, rounded to the nearest. If the
                // step were 2, frame 13 with x at 5.2 would give 2.6 and so index 3.
                controller->distanceIndex = static_cast<int32_t>(std::nearbyint(x / controller->forwardStep));
                // The frame runs after the position and index are set, so the builder works from
                // where the skater is now.
                player.Frame(kFrame);
                // On the first play, what heads between 0 and 15 is the first play's piece.
                Game::PieceList* pieces = builder->Pieces();
                for (int32_t i = 0; i < pieces->get_Count(); ++i)
                {
                    Game::LevelPiece* piece = pieces->get_Item(i);
                    // A piece's position is its middle, so its near edge lies half a length back:
                    // a piece 10 long at x 12 heads at 7.
                    const float head = piece->transform()->GetLocalPosition().x - 0.5f * piece->pieceLength;
                    const std::string name = Name(piece->gameObject());
                    // Side pieces and those with a distance label lie beside the same stretch, but
                    // are not what the first play replaces.
                    const bool side = sideNames.count(name) != 0 || piece->GetComponent<Game::DistanceLabel>() != nullptr;
                    // rfind with position 0 looks at the start of the name only, so this asks
                    // whether the name begins with "FirstRun". Both bounds are strict: a piece
                    // heading at exactly 0 or 15 is not examined.
                    if (!side && head > 0.0f && head < 15.0f && name.rfind("FirstRun", 0) != 0)
                        firstRun = false;
                }
            }
            // The skater ends at 240, so the main line must reach at least 275, which is 35 ahead
            // of it.
            Check(builder->mainHead >= 0.4f * 600.0f + 35.0f && builder->Pieces()->get_Count() > 10, "the bundled rink is laid ahead");
            // 120 is two spacings of 60, so the mark for the next threat must have moved on during
            // the run.
            Check(builder->nextThreatAt >= 120, "threats are placed every 60 on the bundled rink");
            Check(firstRun, "on the first play the pieces heading between 0 and 15 are the first play's piece");
            // The first message is added only when there is one, as the list is empty whenever the
            // check passes.
            Check(log.Messages().empty(), "the bundled rink runs without a logged message" + (log.Messages().empty() ? std::string() : ": " + log.Messages()[0]));
            // The builder is a shared instance and the next scenario runs more frames in the same
            // player, so it is told to stop following this skater.
            builder->player = nullptr;
        }

        // Every bundled effect: its particle system drawn with a material, and the life-cycle and
        // mover components of its kind; a one-shot one goes once spent.
        void EffectPrefabsScenario(Player& player)
        {
            // Pairs an effect's name with a test of its components, so that one loop can load and
            // check them all.
            struct Expect
            {
                const char* name;
                // Called only with an effect that loaded, as the check in the loop tests for null
                // first; the tests can therefore use it freely.
                std::function<bool(ScriptObject*)> wired;
            };
            auto has = [](auto* component) { return component != nullptr; };
            // The order matters: the check after the frames picks effects by index, 0 for Sparks,
            // 3 for SnowFlurry and 6 for BallisticDebris. A new entry belongs at the end, or those
            // numbers must change with it.
            const Expect effects[] = {
                { "Sparks", [&](ScriptObject* e) { return has(e->GetComponent<Game::AutoDestructParticles>()); } },
                { "SmokePuff", [&](ScriptObject* e) { return has(e->GetComponent<Game::AutoDestructParticles>()) && has(e->GetComponent<Game::RandomStartRotation>()); } },
                { "IceSpray", [&](ScriptObject* e) { return has(e->GetComponent<Game::DelayedEmissionStart>()); } },
                { "SnowFlurry", [&](ScriptObject* e) { return has(e->GetComponent<Game::ConstantRotator>()); } },
                { "Torch", [&](ScriptObject* e) { return has(e->GetComponent<Game::LightFlicker>()) && has(e->GetComponent<OrvixEngine::Light>()); } },
                { "OrbitingSparks",
                    [&](ScriptObject* e) {
                        // The orbiter sits on a child and must circle this copy's own root. A
                        // target still pointing into the prefab would fail the comparison.
                        Game::TargetOrbiter* orbiter = e->GetComponentInChildren<Game::TargetOrbiter>();
                        return has(orbiter) && orbiter->target == e->GetTransform();
                    } },
                { "BallisticDebris",
                    [&](ScriptObject* e) {
                        Tarmic::Array<Game::BallisticMover*>* shards = e->GetComponentsInChildren<Game::BallisticMover>(true);
                        // The length is tested before the first shard is read, so an effect
                        // without shards fails instead of reading past the array.
                        return has(e->GetComponent<Game::DestroyWhenEmpty>()) && shards != nullptr && shards->Length() == 3 && shards->Data()[0]->useGravity;
                    } },
                { "RotatingRing", [&](ScriptObject* e) { return has(e->GetComponent<Game::ConstantSpinner>()); } },
                // The fire burns on the ice: its flickering light stands above it, where it falls on the ground around.
                { "LoopingFire",
                    [&](ScriptObject* e) {
                        Game::LightFlicker* flicker = e->GetComponentInChildren<Game::LightFlicker>();
                        return has(flicker) && has(flicker->GetComponent<OrvixEngine::Light>()) && flicker->transform()->GetLocalPosition().y > 0.5f;
                    } },
                { "Firework", [&](ScriptObject* e) { return has(e->GetComponentInChildren<Game::LightFade>()) && has(e->GetComponent<Game::AutoDestructParticles>()); } },
                { "SpinningTrail", [&](ScriptObject* e) { return has(e->GetComponent<Game::ParticleStopper>()) && has(e->GetComponent<Game::RandomSpinMover>()); } },
                { "GlowBurst", [&](ScriptObject* e) { return has(e->GetComponent<Game::EmptyEffectComponent>()) && has(e->GetComponent<Game::EmptyEffectScript>()); } },
            };
            std::vector<ScriptObject*> placed;
            for (const Expect& effect : effects)
            {
                ScriptObject* e = Place(std::string(GameTexts::kEffectFolder) + "/" + effect.name);
                OrvixEngine::Renderer* renderer = e != nullptr ? e->GetComponentInChildren<OrvixEngine::Renderer>() : nullptr;
                // The conditions run from left to right: the effect, its system, its renderer and
                // material, and last its own test, each relying on the ones before.
                Check(e != nullptr && e->GetComponentInChildren<OrvixEngine::ParticleSystem>() != nullptr && renderer != nullptr && renderer->get_sharedMaterial() != nullptr && effect.wired(e),
                    std::string("the effect ") + effect.name + " is a drawn particle system with its components");
                // Pushed even when null, so that the indices in placed keep matching those in
                // effects.
                placed.push_back(e);
            }
            // Five seconds, long enough for the one-shot effects to spend themselves and be
            // removed.
            Frames(player, 150);
            // A destroyed effect leaves its script object behind in placed, so a pointer that is
            // not null proves nothing; what tells is whether the engine object behind it still
            // lives.
            Check(!OrvixEngine::Object::IsNativeObjectAlive(placed[0]) && !OrvixEngine::Object::IsNativeObjectAlive(placed[6]) && OrvixEngine::Object::IsNativeObjectAlive(placed[3]),
                "spent sparks and debris are gone, the looping flurry stays");
            // What still lives is destroyed by hand; those that removed themselves are skipped by
            // the same test as above.
            for (ScriptObject* e : placed)
                if (e != nullptr && OrvixEngine::Object::IsNativeObjectAlive(e))
                    OrvixEngine::Object::Destroy(e);
            // One more frame lets the destructions take effect before the scenario ends.
            Frames(player, 1);
        }

        void BundledPrefabsScenario()
        {
            // The scenario is chosen before the child and its player start.
            s_Scenario = Scenario::BundledResources;
            StartChild("orvix-game-prefabs", true);
            // One player serves all five scenarios in turn, so what one leaves in the scene, such
            // as the factory, is still there for the next. A change in their order changes what
            // each one starts from.
            Player player;
            StartOrEnd(player);
            SkaterPrefabScenario(player);
            GoalPrefabScenario(player);
            PropPrefabsScenario(player);
            RinkPrefabsScenario(player);
            EffectPrefabsScenario(player);
            EndChild();
        }

        using GamePrefabs = ScenarioTest;

        TEST_F(GamePrefabs, TheSkaterTheGoalAndThePropsLoadWiredFromTheBundledResources)
        {
            // The whole scenario runs in a process of its own, so the player's global state does
            // not reach other tests. The test sees only how that process ends, which is why the
            // scenario must finish in EndChild: returning normally would fail it.
            EXPECT_EXIT(BundledPrefabsScenario(), testing::ExitedWithCode(0), "");
        }

        // Pixels of one colour within a channel tolerance, in the given column range.
        int CountColour(const GoldenImage::Picture& frame, const unsigned char rgb[3], int fromColumn, int toColumn)
        {
            // The range takes in fromColumn but not toColumn, so the two halves of a picture, 0 to
            // middle and middle to width, share no pixel.
            int count = 0;
            for (int y = 0; y < frame.height; ++y)
                for (int x = fromColumn; x < toColumn; ++x)
                {
                    const uint8_t* p = frame.At(x, y);
                    // The channels are widened to int before subtracting, so a darker pixel gives
                    // a negative difference and not a wrapped one. Against 40, values from 37 to
                    // 43 match and 44 does not; all three channels must match.
                    count += std::abs(p[0] - rgb[0]) <= 3 && std::abs(p[1] - rgb[1]) <= 3 && std::abs(p[2] - rgb[2]) <= 3 ? 1 : 0;
                }
            return count;
        }

        TEST(SkaterLooksGoldenImage, TwoLooksOfTheSkaterMatchTheReference)
        {
            // The process number goes into the folder's name, so test processes running side by
            // side do not write into each other's bundle.
            const std::string bundle = GoldenImage::FixtureFolderFor("skater-looks", getpid());
            // Clears whatever an earlier process with the same number may have left, so that an
            // old frame.png cannot be taken for this run's.
            std::system(("rm -rf '" + bundle + "'").c_str());
            // The data folder is written by a child process, and without it there is nothing to
            // run, so a failure ends the test here.
            ASSERT_TRUE(RunToolInChildProcess([&bundle] { return WriteSkaterLooksDataFolder(AppendPathName(bundle, "Data")); }));
            const std::string shot = AppendPathName(bundle, "frame.png");
            // Runs the player for three frames and has it save the picture inside the bundle
            // folder.
            const PlayerProcessResult run = RunPlayer({ "-headless", "-bundlePath", bundle, "-frames", "3", "-screenshot", shot });
            GoldenImage::Picture frame;
            // The picture is read only after a clean exit, so a player that failed is reported as
            // such and not as a wrong image.
            const bool read = run.exitStatus == 0 && GoldenImage::ReadPicture(shot, frame);
            // Removed before the assertion, which would otherwise leave the folder behind on
            // failure. The picture is already in memory and the run's output is in run.
            std::system(("rm -rf '" + bundle + "'").c_str());
            ASSERT_TRUE(read) << GoldenImage::Describe(run);
            // Looks through the player's output, so a run that draws the right picture but logs a
            // message still fails.
            EXPECT_EQ(FindLoggedMessages(run.out), std::vector<std::string>()) << GoldenImage::Describe(run);

            // What needs no reference: the left skater in the blue skin, the right one in red with
            // its black helmet; each look stays on its own side.
            const int middle = frame.width / 2;
            // The colours are far enough apart that, with a tolerance of 3 a channel, no pixel can
            // count for two of them.
            const unsigned char blue[3] = { 40, 90, 220 }, red[3] = { 210, 40, 40 }, helmet[3] = { 20, 20, 24 };
            // Asked in pairs: enough pixels of the colour on its own side and none on the other.
            // The first shows that the look was applied, the second that the two skaters do not
            // share one material.
            EXPECT_GT(CountColour(frame, blue, 0, middle), 500);
            EXPECT_EQ(CountColour(frame, blue, middle, frame.width), 0);
            EXPECT_GT(CountColour(frame, red, middle, frame.width), 500);
            EXPECT_EQ(CountColour(frame, red, 0, middle), 0);
            // The helmet covers far less of the picture than a skin, so fewer pixels are asked
            // for.
            EXPECT_GT(CountColour(frame, helmet, middle, frame.width), 50);
            EXPECT_EQ(CountColour(frame, helmet, 0, middle), 0);
            // The whole picture comes last; the checks above do not stop the test, so a mismatch
            // here is reported together with any wrong colour.
            EXPECT_TRUE(GoldenImage::MatchesReference(frame, kLooksReferencePath));
        }
    }
}
