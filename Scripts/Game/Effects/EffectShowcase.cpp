// The effect showcase's controllers.
#include "Scripts/Game/Effects/EffectShowcase.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/NumberFormat.h"
#include "Platform/Tarmic/ClassLibrary/Regex.h"
#include "Platform/Tarmic/ClassLibrary/SystemString.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUILayout.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/YieldInstructions.h"
#include "Scripts/Game/Effects/EffectLifeCycle.h"
#include "Scripts/Game/Effects/EffectMovers.h"
#include "Scripts/Game/Effects/ShowcaseTexts.h"

namespace Game
{
    namespace ST = ShowcaseTexts;
    using OrvixEngine::GameObject;
    using OrvixEngine::GUILayout;
    using OrvixEngine::Vector3;

    namespace
    {
        constexpr OrvixEngine::KeyCode kPreviousKey = OrvixEngine::KeyCode::LeftArrow;
        constexpr OrvixEngine::KeyCode kNextKey = OrvixEngine::KeyCode::RightArrow;
        constexpr OrvixEngine::KeyCode kClearKey = OrvixEngine::KeyCode::Delete;
        // Applied to the engine's global time scale; switching slow motion off sets 1, not
        // whatever scale was in force before.
        constexpr float kSlowTimeScale = 0.33f;
        // The longest distance at which a click still reaches the ground collider.
        constexpr float kRayLength = 9999.0f;
        // Pause between two passes of PruneSteps over the kept copies.
        constexpr float kPruneSeconds = 5.0f;

        TarmicString* ShowcaseText(const char* text) { return Tarmic::StringNewUTF8(text); }
        // Asks the engine's own conversion rather than comparing the pointer, since a pointer can
        // outlive the object it refers to.
        bool IsLive(OrvixEngine::Object* object) { return OrvixEngine::Object::OpImplicit(object); }

        void ShowcaseError(const std::string& text, OrvixEngine::Object* context)
        {
            OrvixEngine::Debug::LogError(ShowcaseText(text.c_str()), context);
        }

        // A null list counts as empty, so callers can test an index against the count without a
        // null check of their own. The count is signed to compare directly with the signed index.
        int32_t ShowcaseCount(EffectList* effects) { return effects != nullptr ? static_cast<int32_t>(effects->Length()) : 0; }

        // The current effect, or null with an error when the list is empty or the index outside it.
        GameObject* ShowcaseEffect(OrvixEngine::TarmicBehaviour* owner, EffectList* effects, int32_t index)
        {
            // The order matters: the range test also rules out a null list, and only then is the
            // slot read. A slot whose object is gone is treated like an index outside the list.
            if (index < 0 || index >= ShowcaseCount(effects) || !IsLive(effects->Data()[index]))
            {
                ShowcaseError("The showcase has no effect at index " + std::to_string(index), owner);
                return nullptr;
            }
            return effects->Data()[index];
        }

        // Goes through ShowcaseEffect, so asking for the name of a missing effect logs the same
        // error and yields an empty string rather than null.
        TarmicString* ShowcaseName(OrvixEngine::TarmicBehaviour* owner, EffectList* effects, int32_t index)
        {
            GameObject* effect = ShowcaseEffect(owner, effects, index);
            return effect != nullptr ? effect->GetName() : Tarmic::StringEmpty();
        }

        // The index one back or on, wrapping at either end; unchanged, with an error, without effects.
        bool StepIndex(OrvixEngine::TarmicBehaviour* owner, EffectList* effects, int32_t& index, bool forward)
        {
            // With three effects, a step on from index 2 gives 0 and a step back from 0 gives 2.
            // The false result tells callers that nothing changed, so they leave labels and
            // materials alone.
            const int32_t count = ShowcaseCount(effects);
            if (count == 0)
            {
                ShowcaseError("The showcase has no effects to switch between", owner);
                return false;
            }
            if (forward)
                index = index + 1 >= count ? 0 : index + 1;
            else
                index = index <= 0 ? count - 1 : index - 1;
            return true;
        }

        // A copy of the effect at (0, y, 0), y its own height unless one is given, activated with
        // or without its direct children.
        GameObject* CopyEffect(GameObject* effect, const float* height, bool children)
        {
            // Null passes through here, so callers can hand over the result of ShowcaseEffect
            // directly; the error has been logged there.
            if (effect == nullptr)
                return nullptr;
            GameObject* copy = OrvixEngine::CastTo<GameObject>(OrvixEngine::Object::Instantiate(effect));
            if (copy == nullptr)
                return nullptr;
            OrvixEngine::Transform* pose = copy->GetTransform();
            // x and z are always 0 so that callers can add a click point or a row place to the
            // copy's position and keep its height. The height comes as a pointer because 0 is a
            // valid height: null means the copy's own y, read before the position is overwritten.
            // The copy is placed before it is activated.
            pose->SetPosition(Vector3{ 0.0f, height != nullptr ? *height : pose->GetPosition().y, 0.0f });
            copy->SetActive(true);
            // Only direct children are switched on; deeper ones keep the state they were copied
            // with. With children false the loop ends before its first pass.
            for (int32_t i = 0; children && i < pose->GetChildCount(); ++i)
                pose->GetChild(i)->gameObject()->SetActive(true);
            return copy;
        }

        // A copy of a looping effect stops emitting after the stopper's delay and goes once spent;
        // every copy is kept.
        void KeepCopy(GameObject* copy, SpawnedEffects* spawned)
        {
            if (copy == nullptr)
                return;
            // Only a particle system on the copy's root object decides this; systems on its
            // children are not looked at.
            OrvixEngine::ParticleSystem* system = copy->GetComponent<OrvixEngine::ParticleSystem>();
            if (system != nullptr && system->get_loop())
            {
                copy->AddComponent<ParticleStopper>();
                copy->AddComponent<AutoDestructParticles>();
            }
            // The list is what ClearCopies and PruneSteps work through later; without one the copy
            // is simply not tracked.
            if (spawned != nullptr)
                spawned->Add(copy);
        }

        // The click's ray tested against the collider; the copy made on a hit stands on the hit
        // point at its own height.
        template<class C>
        void SpawnAtClick(C* owner, OrvixEngine::Collider* ground)
        {
            // The owner type must offer SpawnCurrent, which decides how the copy is made and
            // whether it is tracked. All checks and the ray test come before it, so a click that
            // misses the ground creates nothing.
            OrvixEngine::Camera* camera = OrvixEngine::Camera::get_main();
            if (camera == nullptr || ground == nullptr)
            {
                ShowcaseError(camera == nullptr ? "The showcase has no main camera to aim clicks with" : "The showcase has no ground collider to click on", owner);
                return;
            }
            OrvixEngine::RaycastHit hit{};
            // The test runs against this one collider, not the whole scene, so other objects in
            // front of the ground do not block the click.
            if (!ground->Raycast(camera->ScreenPointToRay(OrvixEngine::Input::get_mousePosition()), hit, kRayLength))
                return;
            // SpawnCurrent leaves the copy at (0, y, 0), so adding the hit point only lifts it: a
            // hit at (3, 0, 2) with a height of 1.5 places it at (3, 1.5, 2). A null copy is
            // skipped.
            if (GameObject* copy = owner->SpawnCurrent())
                copy->GetTransform()->SetPosition(hit.get_point() + copy->GetTransform()->GetPosition());
        }

        bool ShowcaseKeyDown(OrvixEngine::KeyCode key) { return OrvixEngine::Input::GetKeyDown(key); }

        template<class C>
        void SwitchByKeys(C* owner)
        {
            // At most one step a frame: with both keys pressed in the same frame, the previous key
            // wins.
            if (ShowcaseKeyDown(kPreviousKey))
                owner->PreviousEffect();
            else if (ShowcaseKeyDown(kNextKey))
                owner->NextEffect();
        }

        // The row's next place, or a random one in the square, at the copy's own height.
        template<class C>
        void PlaceOnRow(C* owner, GameObject* copy)
        {
            OrvixEngine::Transform* pose = copy->GetTransform();
            // Both placements are relative to the owner's position. Relies on the copy still
            // standing at (0, y, 0) as CopyEffect left it, since only its height is carried over.
            const Vector3 origin = owner->transform()->GetPosition();
            const float height = pose->GetPosition().y;
            if (owner->rowPlacement)
            {
                pose->SetPosition(origin + Vector3{ owner->rowOffset, height, 0.0f });
                // The offset is stepped after use and wraps to the right end once it passes the
                // left one. From the values of InitRow the copies stand at -5, then 5, 4, 3 and so
                // on down to -5, then at 5 again: after -5 the step gives -6, which is below -5.
                owner->rowOffset -= owner->rowStep;
                if (owner->rowOffset < -owner->rowHalfWidth)
                    owner->rowOffset = owner->rowHalfWidth;
                return;
            }
            const float x = OrvixEngine::Random::Range(-owner->rowHalfWidth, owner->rowHalfWidth);
            const float z = OrvixEngine::Random::Range(-owner->rowHalfWidth, owner->rowHalfWidth);
            pose->SetPosition(origin + Vector3{ x, 0.0f, z } + Vector3{ 0.0f, height, 0.0f });
        }

        // One step of the auto-spawn routine: a copy placed, then the wait the interval text gives.
        // A text that is no number ends the routine and clears the flag, so the button offers to
        // start it again.
        template<class C>
        bool AutoSpawnStep(C* owner, float& wait)
        {
            // Runs once for each MoveNext of AutoSpawnSteps. Owner fields are read anew in each
            // step, so a new current effect or interval text takes hold at the next one.
            GameObject* copy = owner->SpawnCurrent();
            if (copy == nullptr)
            {
                // Without clearing the flag the next press of the button would count as a stop,
                // and it would take a second press to start again.
                owner->autoSpawn = false;
                return false;
            }
            PlaceOnRow(owner, copy);
            // Parsed only after the copy is placed, so a bad interval still leaves one copy
            // standing before the routine ends.
            const std::string text = owner->intervalText != nullptr ? Tarmic::StringToUTF8(owner->intervalText) : "";
            double seconds = 0.0;
            if (!Tarmic::TryParseDouble(text, seconds))
            {
                ShowcaseError(ST::kBadIntervalError + text, owner);
                owner->autoSpawn = false;
                return false;
            }
            // Handed to AutoSpawnSteps::get_Current, which turns it into the pause before the next
            // step.
            wait = static_cast<float>(seconds);
            return true;
        }

        TarmicObject* NewRoutine(OrvixEngine::TarmicBehaviour* owner)
        {
            // The routine object holds only its owner; its state between steps lives in the
            // owner's fields, apart from the wait.
            AutoSpawnSteps* routine = static_cast<AutoSpawnSteps*>(Tarmic::ObjectNew(AutoSpawnSteps::Class()));
            routine->owner = owner;
            return routine;
        }

        TarmicObject* NewPrune(SpawnedEffects* spawned)
        {
            PruneSteps* routine = static_cast<PruneSteps*>(Tarmic::ObjectNew(PruneSteps::Class()));
            // The routine shares the list itself, not a copy of it. If the owner ever put a new
            // list in its field, a running routine would go on pruning the old one.
            routine->spawned = spawned;
            return routine;
        }

        void SetSlowMotion(bool& slowMotion, bool on)
        {
            // The flag only drives the button's caption and the next toggle; the time scale is
            // global and slows everything that runs on scaled time, not just the showcase.
            slowMotion = on;
            OrvixEngine::Time::set_timeScale(on ? kSlowTimeScale : 1.0f);
        }

        void ClearCopies(SpawnedEffects* spawned)
        {
            // Walks from the back so that RemoveAt never shifts an entry still to be visited. A
            // null list starts at -1 and skips the loop.
            for (int32_t j = spawned != nullptr ? spawned->get_Count() - 1 : -1; j >= 0; --j)
            {
                GameObject* copy = spawned->get_Item(j);
                // Copies may have gone by themselves in the meantime; their entries are dropped
                // without a second Destroy.
                if (IsLive(copy))
                    OrvixEngine::Object::Destroy(copy);
                spawned->RemoveAt(j);
            }
        }

        // The direct children's game objects, in child order or sorted by name.
        EffectList* ChildEffects(OrvixEngine::Transform* parent, bool byName)
        {
            // A snapshot: children added or removed later do not change the list. No child is
            // filtered out, active or not.
            std::vector<GameObject*> children;
            for (int32_t i = 0; i < parent->GetChildCount(); ++i)
                children.push_back(parent->GetChild(i)->gameObject());
            if (byName)
            {
                // Letters compare without case first; on a tie the lower-case one goes first.
                auto key = [](GameObject* object) { return Tarmic::StringToUTF8(object->GetName()); };
                // The comparison must stay a strict ordering, as the sort requires; names that are
                // fully equal compare false both ways and keep their child order.
                std::stable_sort(children.begin(), children.end(), [&key](GameObject* a, GameObject* b) {
                    const std::string x = key(a), y = key(b);
                    std::string lx = x, ly = y;
                    // The unsigned char parameter matters: tolower is undefined for negative
                    // values, which bytes of a non-ASCII UTF-8 name can be as plain char. Such
                    // bytes are handled one at a time, not as whole letters.
                    std::transform(lx.begin(), lx.end(), lx.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                    std::transform(ly.begin(), ly.end(), ly.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                    if (lx != ly)
                        return lx < ly;
                    // Lower-case ASCII letters have the higher codes, so the greater string goes
                    // first: "fire" (f is 102) comes before "Fire" (F is 70).
                    return x > y;
                });
            }
            EffectList* list = EffectList::New(static_cast<uint32_t>(children.size()));
            for (size_t i = 0; i < children.size(); ++i)
                list->Data()[i] = children[i];
            return list;
        }

        // The GUI's row pieces.
        OrvixEngine::GUILayoutConstraints* FixedWidth(float width)
        {
            OrvixEngine::GUILayoutConstraints* constraints = OrvixEngine::GUILayoutConstraints::New(1);
            (*constraints)[0] = GUILayout::FixedWidthOption(width);
            return constraints;
        }

        // An empty constraint array rather than null stands for no fixed width, leaving the size
        // to the layout.
        OrvixEngine::GUILayoutConstraints* FixedWidth(float width, bool fixed) { return fixed ? FixedWidth(width) : OrvixEngine::GUILayoutConstraints::New(0); }

        // The default width of 0 means the layout chooses. Returns true in the pass in which the
        // button is pressed.
        bool RowButton(const char* text, float width = 0.0f) { return GUILayout::Button(ShowcaseText(text), FixedWidth(width, width > 0.0f)); }
        void RowLabel(TarmicString* text, float width = 0.0f) { GUILayout::Label(text, FixedWidth(width, width > 0.0f)); }

        OrvixEngine::Rect ShowcaseArea(float top, float height)
        {
            // Leaves 5 units free on either side: a screen 1920 wide gives an area from 5 to 1915.
            return OrvixEngine::Rect::Make(5.0f, top, static_cast<float>(OrvixEngine::Screen::get_width()) - 10.0f, height);
        }

        // Widths of the row's controls that the variants set apart; 0 leaves one to the layout.
        struct RowWidths
        {
            // Two fields differ from the rest: a gap of 0 draws no spacer at all, and a negative
            // status drops the status label, while a status of 0 still draws it at the layout's
            // width.
            float caption, previous, name, next, gap, status, orbit;
        };

        template<class C>
        void ToggleAutoSpawn(C* owner)
        {
            // The flag is flipped first and then read as the wanted state. Start and stop use the
            // same routine name, so the stop finds what the start began.
            owner->autoSpawn = !owner->autoSpawn;
            if (owner->autoSpawn)
                owner->StartCoroutine(ShowcaseText(ST::kAutoSpawnRoutine));
            else
                owner->StopCoroutine(ShowcaseText(ST::kAutoSpawnRoutine));
        }

        // The row the three auto-spawning variants share, the ground button acting on the renderer,
        // the interval typed into its field.
        template<class C>
        void GuiRow(C* owner, const RowWidths& widths, OrvixEngine::Renderer* ground)
        {
            RowLabel(ShowcaseText(ST::kCaption), widths.caption);
            // The buttons act at once, in the middle of drawing: after a press here the name label
            // that follows already shows the new effect.
            if (RowButton(ST::kPrevious, widths.previous))
                owner->PreviousEffect();
            RowLabel(ShowcaseName(owner, owner->effects, owner->currentIndex), widths.name);
            if (RowButton(ST::kNext, widths.next))
                owner->NextEffect();
            if (widths.gap > 0.0f)
                GUILayout::FixedSpacer(widths.gap);
            if (widths.status >= 0.0f)
                RowLabel(ShowcaseText(ST::kStatus), widths.status);
            // The switch is a static member, so one press stops or resumes every TargetOrbiter,
            // and the caption is the same for all showcases.
            if (RowButton(TargetOrbiter::orbitEnabled ? ST::kOrbitOn : ST::kOrbitOff, widths.orbit))
                TargetOrbiter::orbitEnabled = !TargetOrbiter::orbitEnabled;
            if (RowButton(owner->autoSpawn ? ST::kAutoSpawnOn : ST::kAutoSpawnOff, 140.0f))
                ToggleAutoSpawn(owner);
            // What is typed keeps only digits and points.
            owner->intervalText =
                FilterIntervalText(GUILayout::TextField(owner->intervalText != nullptr ? owner->intervalText : Tarmic::StringEmpty(), -1, FixedWidth(42.0f)));
            // Taken once so that the caption and the toggle agree. A missing renderer shows as
            // off, and pressing the button then logs an error instead of dereferencing null.
            const bool shown = ground != nullptr && ground->get_enabled();
            if (RowButton(shown ? ST::kGroundOn : ST::kGroundOff, 90.0f))
            {
                if (ground != nullptr)
                    ground->set_enabled(!shown);
                else
                    ShowcaseError("The showcase has no ground renderer to show or hide", owner);
            }
            if (RowButton(owner->slowMotion ? ST::kSlowMotionOn : ST::kSlowMotionOff, 100.0f))
                SetSlowMotion(owner->slowMotion, !owner->slowMotion);
        }

        template<class C>
        void InitRow(C* owner)
        {
            // The four placement values belong together: the offset starts at the left end of a
            // row reaching 5 units to each side, and PlaceOnRow walks it in steps of 1.
            owner->rowPlacement = true;
            owner->rowStep = 1.0f;
            owner->rowHalfWidth = 5.0f;
            owner->rowOffset = -5.0f;
            owner->intervalText = ShowcaseText(ST::kDefaultInterval);
        }

        // The layout's controls take their styles from the skin: without one the row is not drawn,
        // with one warning, rather than raising in every pass.
        bool HasSkin(OrvixEngine::Object* owner)
        {
            if (OrvixEngine::GUI::CurrentSkin() != nullptr)
                return true;
            // Shared by every showcase component, so the warning appears once for the whole run,
            // not once for each owner. It is not reset if a skin appears and goes again.
            static bool s_Warned = false;
            if (!s_Warned)
                OrvixEngine::Debug::LogWarning(ShowcaseText("The showcase's GUI row is not drawn: the GUI has no skin"), owner);
            s_Warned = true;
            return false;
        }

        bool NamedAs(TarmicString* name, const char* other) { return System::StringEquals(name, ShowcaseText(other)); }

        bool OnAltGround(TarmicString* name) { return NamedAs(name, ST::kAltGroundNames[0]) || NamedAs(name, ST::kAltGroundNames[1]); }
        // The first of the prefab cycler's names and the 19th and 18th height prefixes, whole.
        bool OnAltGroundOfHeights(TarmicString* name)
        {
            // Bound to the order of the height table: inserting or moving entries before these two
            // indexes changes which effects get the alternate ground. Unlike SpawnHeightOf, this
            // compares the full name, so a name that merely begins with the prefix does not count.
            return NamedAs(name, ST::kAltGroundNames[0]) || NamedAs(name, ST::kSpawnHeights[18].prefix) || NamedAs(name, ST::kSpawnHeights[17].prefix);
        }

        // The index stepped, then the own renderer's material by the new current effect's name.
        template<class C>
        void StepAndSwapGround(C* owner, bool forward, bool (*alternate)(TarmicString*))
        {
            // When there is nothing to step, the material stays untouched. When the renderer is
            // missing, the index has already moved and only the material change is skipped.
            if (!StepIndex(owner, owner->effects, owner->currentIndex, forward))
                return;
            OrvixEngine::Renderer* renderer = owner->template GetComponent<OrvixEngine::Renderer>();
            if (renderer == nullptr)
            {
                ShowcaseError("The showcase's ground has no renderer to change the material of", owner);
                return;
            }
            // The name is read after the step, so the ground always suits the effect now current.
            // The alternate test is passed in because the two cyclers differ only in the names
            // they compare.
            renderer->set_material(alternate(ShowcaseName(owner, owner->effects, owner->currentIndex)) ? owner->altGroundMaterial : owner->groundMaterial);
        }
    }

    TarmicString* FilterIntervalText(TarmicString* text)
    {
        // Null is replaced by an empty string before it reaches the regex; matches of the pattern
        // are cut out and the rest keeps its order.
        return System::Text::RegularExpressions::Regex::ReplaceStatic(text != nullptr ? text : Tarmic::StringEmpty(), ShowcaseText(ST::kIntervalFilter),
            Tarmic::StringEmpty());
    }

    // ---- the prefab cycler ----

    void EffectCycler::Construct() { InitRow(this); }

    // The copy keeps the prefab's own height and has its direct children activated. It is not
    // recorded anywhere, so this cycler has nothing to clear or prune.
    GameObject* EffectCycler::SpawnCurrent() { return CopyEffect(ShowcaseEffect(this, effects, currentIndex), nullptr, true); }

    // The callback brings no position, so SpawnAtClick casts the ray again to find the point on
    // the object's own collider.
    void EffectCycler::OnMouseDown() { SpawnAtClick(this, GetComponent<OrvixEngine::Collider>()); }

    void EffectCycler::Update() { SwitchByKeys(this); }

    void EffectCycler::PreviousEffect() { StepAndSwapGround(this, false, OnAltGround); }
    void EffectCycler::NextEffect() { StepAndSwapGround(this, true, OnAltGround); }

    System::Collections::IEnumerator* EffectCycler::AutoSpawnRoutine() { return static_cast<System::Collections::IEnumerator*>(NewRoutine(this)); }

    void EffectCycler::OnGUI()
    {
        // Must come before the first Begin call: leaving between a Begin and its End would
        // unbalance the layout.
        if (!HasSkin(this))
            return;
        GUILayout::BeginLayoutArea(ShowcaseArea(20.0f, 60.0f));
        GUILayout::BeginRow(OrvixEngine::GUILayoutConstraints::New(0));
        GuiRow(this, RowWidths{ 0.0f, 0.0f, 210.0f, 0.0f, 0.0f, 150.0f, 0.0f }, GetComponent<OrvixEngine::Renderer>());
        GUILayout::EndRow();
        GUILayout::EndLayoutArea();
    }

    // ---- the children cycler that keeps its copies ----

    void EffectCyclerGroups::Construct()
    {
        InitRow(this);
        // Needed before Start, because the prune routine takes hold of this list when it is
        // created.
        spawned = SpawnedEffects::New();
    }

    void EffectCyclerGroups::Start()
    {
        // The effects are this object's own children, so whatever the field held before is
        // replaced. Filled before anything can step or spawn.
        effects = ChildEffects(transform(), false);
        StartCoroutine(ShowcaseText(ST::kPruneRoutine));
    }

    GameObject* EffectCyclerGroups::SpawnCurrent()
    {
        GameObject* copy = CopyEffect(ShowcaseEffect(this, effects, currentIndex), nullptr, true);
        // Accepts a null copy, so a failed spawn adds nothing to the list and null still reaches
        // the caller.
        KeepCopy(copy, spawned);
        return copy;
    }

    void EffectCyclerGroups::Update()
    {
        // Joined with "or", so several buttons pressed in one frame make one copy. Spawning comes
        // before the keys: it uses the effect current until then, and a clear in the same frame
        // removes the new copy as well.
        if (OrvixEngine::Input::GetMouseButtonDown(0) || OrvixEngine::Input::GetMouseButtonDown(1) || OrvixEngine::Input::GetMouseButtonDown(2))
            SpawnAtClick(this, groundCollider);
        if (ShowcaseKeyDown(kPreviousKey))
            PreviousEffect();
        else if (ShowcaseKeyDown(kNextKey))
            NextEffect();
        else if (ShowcaseKeyDown(kClearKey))
            ClearSpawned();
    }

    void EffectCyclerGroups::PreviousEffect() { StepIndex(this, effects, currentIndex, false); }
    void EffectCyclerGroups::NextEffect() { StepIndex(this, effects, currentIndex, true); }
    void EffectCyclerGroups::ClearSpawned() { ClearCopies(spawned); }

    System::Collections::IEnumerator* EffectCyclerGroups::AutoSpawnRoutine() { return static_cast<System::Collections::IEnumerator*>(NewRoutine(this)); }
    System::Collections::IEnumerator* EffectCyclerGroups::PruneRoutine() { return static_cast<System::Collections::IEnumerator*>(NewPrune(spawned)); }

    void EffectCyclerGroups::OnGUI()
    {
        if (!HasSkin(this))
            return;
        GUILayout::BeginLayoutArea(ShowcaseArea(20.0f, 60.0f));
        GUILayout::BeginRow(OrvixEngine::GUILayoutConstraints::New(0));
        // The status width of -1 leaves the label out of this row, since it is drawn in the second
        // area below.
        GuiRow(this, RowWidths{ 50.0f, 25.0f, 265.0f, 25.0f, 80.0f, -1.0f, 0.0f }, groundRenderer);
        GUILayout::EndRow();
        GUILayout::EndLayoutArea();
        // Starts at 50 while the first area reaches from 20 to 80, so the two overlap; the first
        // row has to stay in the upper 30 units to keep clear of this one.
        GUILayout::BeginLayoutArea(ShowcaseArea(50.0f, 60.0f));
        GUILayout::BeginRow(OrvixEngine::GUILayoutConstraints::New(0));
        RowLabel(ShowcaseText(ST::kStatus));
        GUILayout::StretchSpacer();
        RowLabel(ShowcaseText(ST::kClearHint));
        GUILayout::EndRow();
        GUILayout::EndLayoutArea();
    }

    // ---- the prefab cycler with spawn heights ----

    void EffectCyclerMaterials::Construct()
    {
        InitRow(this);
        spawnHeights = SpawnHeights::New();
        // Copies the constant table into the component's own collection, which SpawnHeightOf
        // searches.
        for (const ST::SpawnHeight& entry : ST::kSpawnHeights)
            spawnHeights->Add(ShowcaseText(entry.prefix), entry.height);
    }

    float EffectCyclerMaterials::SpawnHeightOf(TarmicString* name)
    {
        float height = 0.0f;
        bool found = false;
        if (spawnHeights != nullptr && name != nullptr)
            spawnHeights->ForEach([&](TarmicString* prefix, float value) {
                // ForEach cannot be left early, so the flag makes the first matching prefix win
                // and the later ones pass without effect. If one prefix begins another, the order
                // of the entries therefore decides. Without a match the height stays 0.
                if (!found && System::StringStartsWith(name, prefix))
                {
                    height = value;
                    found = true;
                }
            });
        return height;
    }

    GameObject* EffectCyclerMaterials::SpawnCurrent()
    {
        GameObject* effect = ShowcaseEffect(this, effects, currentIndex);
        // The name is read from the source effect, and only if there is one; CopyEffect turns a
        // null effect into a null copy.
        const float height = effect != nullptr ? SpawnHeightOf(effect->GetName()) : 0.0f;
        // A height is always passed, so the prefab's own y is never used: an effect without a
        // matching prefix stands at 0.
        return CopyEffect(effect, &height, true);
    }

    void EffectCyclerMaterials::OnMouseDown() { SpawnAtClick(this, GetComponent<OrvixEngine::Collider>()); }

    void EffectCyclerMaterials::Update() { SwitchByKeys(this); }

    void EffectCyclerMaterials::PreviousEffect() { StepAndSwapGround(this, false, OnAltGroundOfHeights); }
    void EffectCyclerMaterials::NextEffect() { StepAndSwapGround(this, true, OnAltGroundOfHeights); }

    System::Collections::IEnumerator* EffectCyclerMaterials::AutoSpawnRoutine() { return static_cast<System::Collections::IEnumerator*>(NewRoutine(this)); }

    void EffectCyclerMaterials::OnGUI()
    {
        if (!HasSkin(this))
            return;
        GUILayout::BeginLayoutArea(ShowcaseArea(20.0f, 30.0f));
        GUILayout::BeginRow(OrvixEngine::GUILayoutConstraints::New(0));
        GuiRow(this, RowWidths{ 50.0f, 20.0f, 190.0f, 20.0f, 0.0f, 0.0f, 140.0f }, GetComponent<OrvixEngine::Renderer>());
        GUILayout::EndRow();
        GUILayout::EndLayoutArea();
    }

    // ---- the labelled children cycler ----

    void EffectCyclerLabels::Construct() { spawned = SpawnedEffects::New(); }

    void EffectCyclerLabels::Start()
    {
        // Sorted by name here, so the index and the counter follow the alphabet rather than the
        // child order.
        effects = ChildEffects(transform(), true);
        if (OrvixEngine::Camera* camera = OrvixEngine::Camera::get_main())
        {
            // The pose that a middle click in Update returns the camera to.
            homePosition = camera->transform()->GetPosition();
            homeRotation = camera->transform()->GetRotation();
        }
        else
            ShowcaseError("The showcase has no main camera to note the start pose of", this);
        StartCoroutine(ShowcaseText(ST::kPruneRoutine));
        // Comes after the list is filled, as both labels are derived from it.
        UpdateLabels();
    }

    GameObject* EffectCyclerLabels::SpawnCurrent()
    {
        // Unlike the other showcases this one leaves the children as they were copied, so parts
        // that are inactive in the source stay inactive.
        GameObject* copy = CopyEffect(ShowcaseEffect(this, effects, currentIndex), nullptr, false);
        KeepCopy(copy, spawned);
        return copy;
    }

    void EffectCyclerLabels::Update()
    {
        // Only the left button spawns here, because the middle one resets the camera further down.
        if (OrvixEngine::Input::GetMouseButtonDown(0))
            SpawnAtClick(this, groundCollider);
        if (ShowcaseKeyDown(kPreviousKey))
            PreviousEffect();
        else if (ShowcaseKeyDown(kNextKey))
            NextEffect();
        else if (ShowcaseKeyDown(kClearKey))
            ClearSpawned();
        // Looked up after the keys are handled, so switching and clearing work even without a main
        // camera.
        OrvixEngine::Camera* camera = OrvixEngine::Camera::get_main();
        if (camera == nullptr)
            return;
        const float axis = OrvixEngine::Input::GetAxis(ShowcaseText(ST::kCameraAxis));
        // Only the sign of the axis counts: values of 0.1 and 0.9 both move the camera one unit
        // forward along its own z axis in that frame, and the frame time plays no part.
        if (axis != 0.0f)
            camera->transform()->Translate(Vector3{ 0.0f, 0.0f, axis < 0.0f ? -1.0f : 1.0f }, OrvixEngine::Space::Self);
        if (OrvixEngine::Input::GetMouseButtonDown(2))
        {
            camera->transform()->SetPosition(homePosition);
            camera->transform()->SetRotation(homeRotation);
        }
    }

    void EffectCyclerLabels::PreviousEffect()
    {
        // The labels are refreshed only after a real step; an empty list leaves them as they are.
        if (StepIndex(this, effects, currentIndex, false))
            UpdateLabels();
    }

    void EffectCyclerLabels::NextEffect()
    {
        if (StepIndex(this, effects, currentIndex, true))
            UpdateLabels();
    }

    void EffectCyclerLabels::ClearSpawned() { ClearCopies(spawned); }

    System::Collections::IEnumerator* EffectCyclerLabels::PruneRoutine() { return static_cast<System::Collections::IEnumerator*>(NewPrune(spawned)); }

    void EffectCyclerLabels::UpdateLabels()
    {
        if (IsLive(nameLabel))
            nameLabel->set_text(ShowcaseName(this, effects, currentIndex));
        if (IsLive(counterLabel))
        {
            // The format must contain both {0} and {1}: find gives npos for a missing slot, and
            // replace then throws std::out_of_range. With index 0 and 12 effects the slots become
            // 1 and 12. Inserted numbers hold no braces, so they cannot be taken for the second
            // slot.
            std::string counter = ST::kCounterFormat;
            const std::string values[2] = { Tarmic::FormatInt64(currentIndex + 1), Tarmic::FormatInt64(ShowcaseCount(effects)) };
            for (int i = 0; i < 2; ++i)
            {
                const std::string slot = "{" + std::to_string(i) + "}";
                counter.replace(counter.find(slot), slot.size(), values[i]);
            }
            counterLabel->set_text(ShowcaseText(counter.c_str()));
        }
    }

    void EffectCyclerLabels::OnToggleGround()
    {
        // Reads the renderer's own state instead of keeping a flag, so it stays right if something
        // else shows or hides the ground.
        if (IsLive(groundRenderer))
            groundRenderer->set_enabled(!groundRenderer->get_enabled());
        else
            ShowcaseError("The showcase has no ground renderer to show or hide", this);
    }

    void EffectCyclerLabels::OnToggleOrbit() { TargetOrbiter::orbitEnabled = !TargetOrbiter::orbitEnabled; }

    void EffectCyclerLabels::OnToggleSlowMotion() { SetSlowMotion(slowMotion, !slowMotion); }

    // ---- the routines ----

    TarmicObject* AutoSpawnSteps::get_Current()
    {
        // A new wait object is made at each call, from the interval the last MoveNext stored in
        // wait.
        OrvixEngine::WaitForSeconds* pause = static_cast<OrvixEngine::WaitForSeconds*>(Tarmic::ObjectNew(OrvixEngine::WaitForSeconds::Class()));
        pause->Construct(wait);
        return pause;
    }

    bool AutoSpawnSteps::MoveNext()
    {
        // AutoSpawnStep is a template, so the owner's concrete type has to be found first. A new
        // auto-spawning showcase needs its own branch here, as an owner that matches none ends the
        // routine at once.
        if (EffectCycler* cycler = OrvixEngine::CastTo<EffectCycler>(owner))
            return AutoSpawnStep(cycler, wait);
        if (EffectCyclerGroups* groups = OrvixEngine::CastTo<EffectCyclerGroups>(owner))
            return AutoSpawnStep(groups, wait);
        if (EffectCyclerMaterials* materials = OrvixEngine::CastTo<EffectCyclerMaterials>(owner))
            return AutoSpawnStep(materials, wait);
        return false;
    }

    TarmicObject* PruneSteps::get_Current()
    {
        OrvixEngine::WaitForSeconds* pause = static_cast<OrvixEngine::WaitForSeconds*>(Tarmic::ObjectNew(OrvixEngine::WaitForSeconds::Class()));
        pause->Construct(kPruneSeconds);
        return pause;
    }

    bool PruneSteps::MoveNext()
    {
        // The first step only begins the first wait.
        if (step++ == 0)
            return true;
        // Goes from the back, like ClearCopies, so removals do not skip entries. The engine's
        // equality is used because a destroyed object's pointer is not itself null.
        for (int32_t j = spawned != nullptr ? spawned->get_Count() - 1 : -1; j >= 0; --j)
            if (OrvixEngine::Object::OpEquality(spawned->get_Item(j), nullptr))
                spawned->RemoveAt(j);
        // Never ends by itself, even with an empty or missing list, so copies made later are still
        // covered.
        return true;
    }
}

TARMIC_DEFINE_TABLE(Game::EffectCycler)
TARMIC_DEFINE_TABLE(Game::EffectCyclerGroups)
TARMIC_DEFINE_TABLE(Game::EffectCyclerMaterials)
TARMIC_DEFINE_TABLE(Game::EffectCyclerLabels)
TARMIC_DEFINE_TABLE(Game::AutoSpawnSteps)
TARMIC_DEFINE_TABLE(Game::PruneSteps)
