// The skater's states and transitions over the character animator's parameter names.
#include "tools/DefaultData/Game/SkaterController.h"

#include <string>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Scripts/Game/GameTexts.h"
#include "tools/KinetraBuilder/AnimatedCharacter.h"
#include "tools/KinetraBuilder/ContentBuilder.h"
#include "tools/KinetraBuilder/ContentDescription.h"

namespace
{
    namespace GT = GameTexts;
    using kinetra::builder::ConditionDescription;
    using kinetra::builder::ControllerDescription;
    using kinetra::builder::StateDescription;
    using kinetra::builder::TransitionDescription;

    // Builds one edge of the state graph. Its conditions must all hold together, so a choice
    // between two causes needs two transitions, not two conditions in one list.
    TransitionDescription To(const char* destination, std::vector<ConditionDescription> conditions, float duration)
    {
        TransitionDescription transition;
        transition.destination = destination;
        transition.conditions = std::move(conditions);
        transition.duration = duration;
        transition.hasFixedDuration = true;
        return transition;
    }

    // The threshold stays 0 because a true or false test compares no number. On serves bools and
    // triggers alike, while Off is used here on bools alone, to leave a pose when its flag drops.
    ConditionDescription On(const char* parameter) { return { kinetra::kConditionTrue, parameter, 0.0f }; }
    ConditionDescription Off(const char* parameter) { return { kinetra::kConditionFalse, parameter, 0.0f }; }

    // Each state loops its clip, so a pose holds for as long as no transition takes it, however
    // short the clip is. The length comes from the caller, and Describe gives the same one for
    // both clips.
    StateDescription State(const char* name, uint32_t clip, float length, std::vector<TransitionDescription> transitions)
    {
        StateDescription state;
        state.name = name;
        state.loop = true;
        state.motion.clipIndex = clip;
        state.motion.duration = length;
        state.transitions = std::move(transitions);
        return state;
    }

    // Must list the same names as the states in Describe. UseSkaterController registers the
    // strings from this array, so a state added or renamed there without a change here would have
    // no readable name in the controller's table.
    const char* const kStateNames[] = { "Idle", "Skating", "Braking", "Evade", "KnockDown", "Stumble", "GetUp", "Duel", "Guard", "Dive", "PoseA", "PoseB" };

    ControllerDescription Describe(float length, float blend)
    {
        ControllerDescription controller;
        // The bools start false, which keeps a fresh skater in Idle: its ways out ask for a bool
        // or a trigger to be set.
        for (const char* name : { GT::kIdleParameter, GT::kSkatingParameter, GT::kBrakingParameter, GT::kDuelStanceParameter, GT::kEvadingParameter,
                 GT::kRevivedParameter, GT::kGuardParameter })
            controller.parameters.push_back({ name, kinetra::kValueTypeBool, 0.0f, 0, false });
        for (const char* name : { GT::kShotParameter, GT::kDuelStartParameter, GT::kDuelMoveAParameter, GT::kDuelMoveBParameter, GT::kDuelEndAParameter,
                 GT::kDuelEndBParameter, GT::kKnockDownParameter, GT::kDiveParameter, GT::kStumbleParameter, GT::kGetUpParameter, GT::kPoseAParameter,
                 GT::kPoseBParameter })
            controller.parameters.push_back({ name, kinetra::kValueTypeTrigger, 0.0f, 0, false });
        controller.parameters.push_back({ GT::kPoseBlendParameter, kinetra::kValueTypeFloat, 0.0f, 0, false });

        // One-shots reached from any pose go first in every state's list, so they win over the bools.
        const std::vector<TransitionDescription> falls = { To("KnockDown", { On(GT::kKnockDownParameter) }, blend),
            To("Stumble", { On(GT::kStumbleParameter) }, blend), To("Dive", { On(GT::kDiveParameter) }, blend) };
        // Copies the shared falls and appends the state's own list, so Evade, with one transition
        // of its own, ends with four, and Skating comes last. KnockDown, Stumble and Dive go
        // without it, so a skater already down or diving cannot be thrown into another fall or
        // restart the same one.
        auto with = [&falls](std::vector<TransitionDescription> own) {
            std::vector<TransitionDescription> all = falls;
            all.insert(all.end(), own.begin(), own.end());
            return all;
        };
        kinetra::builder::LayerDescription base;
        base.name = "Base";
        // Order inside a list decides when several transitions are ready. Braking tries Skating
        // first, which needs braking off and skating on, and then Idle, which needs only braking
        // off. With braking false and skating true both match, and the skater goes on skating;
        // swapped, they would stop in Idle first. KnockDown waits for the revived bool and Stumble
        // for the get-up trigger, and both rise through GetUp.
        base.stateMachine.states = {
            State("Idle", 0, length, with({ To("Skating", { On(GT::kSkatingParameter) }, blend), To("Duel", { On(GT::kDuelStanceParameter) }, blend),
                                          To("Guard", { On(GT::kGuardParameter) }, blend), To("PoseA", { On(GT::kPoseAParameter) }, blend),
                                          To("PoseB", { On(GT::kPoseBParameter) }, blend) })),
            State("Skating", 1, length, with({ To("Braking", { On(GT::kBrakingParameter) }, blend), To("Evade", { On(GT::kEvadingParameter) }, blend),
                                             To("Idle", { Off(GT::kSkatingParameter) }, blend) })),
            State("Braking", 0, length, with({ To("Skating", { Off(GT::kBrakingParameter), On(GT::kSkatingParameter) }, blend),
                                             To("Idle", { Off(GT::kBrakingParameter) }, blend) })),
            State("Evade", 1, length, with({ To("Skating", { Off(GT::kEvadingParameter) }, blend) })),
            State("KnockDown", 0, length, { To("GetUp", { On(GT::kRevivedParameter) }, blend) }),
            State("Stumble", 0, length, { To("GetUp", { On(GT::kGetUpParameter) }, blend) }),
            State("GetUp", 1, length, with({ To("Idle", { On(GT::kIdleParameter) }, blend), To("Skating", { On(GT::kSkatingParameter) }, blend) })),
            State("Duel", 0, length, with({ To("Idle", { Off(GT::kDuelStanceParameter) }, blend) })),
            State("Guard", 0, length, with({ To("Idle", { Off(GT::kGuardParameter), On(GT::kIdleParameter) }, blend) })),
            State("Dive", 1, length, { To("Guard", { On(GT::kGuardParameter) }, blend), To("Idle", { On(GT::kIdleParameter) }, blend) }),
            State("PoseA", 0, length, with({ To("Skating", { On(GT::kSkatingParameter) }, blend) })),
            State("PoseB", 1, length, with({ To("Skating", { On(GT::kSkatingParameter) }, blend) })),
        };
        // Has to match the name of a state in the list above.
        base.stateMachine.defaultState = "Idle";
        controller.layers = { base };
        return controller;
    }
}

// Builds the new constant before touching the controller, so a failed build leaves the character
// with the controller it had.
bool UseSkaterController(AnimatedCharacter& character)
{
    if (character.controller == nullptr)
        return false;
    // The constant is allocated from the controller's own blob allocator, since the controller
    // keeps it after this function returns. The size filled in here must be handed over with it.
    uint32_t size = 0;
    kinetra::ControllerConstant* constant = kinetra::builder::BuildControllerConstant(
        Describe(character.settings.clipLength, character.settings.transitionDuration), character.controller->GetBlobAllocator(), &size);
    if (constant == nullptr)
    {
        ErrorString("The skater's controller cannot be built");
        return false;
    }
    character.controller->SetControllerConstant(constant, size);
    // The table maps a name's hash back to its text. Each state goes in twice, alone and with its
    // layer, as "Idle" and "Base.Idle", so that either hash can be resolved.
    character.controller->GetTOS().emplace(kinetra::builder::HashName("Base"), EngineString("Base"));
    for (const char* name : kStateNames)
    {
        character.controller->GetTOS().emplace(kinetra::builder::HashName(name), EngineString(name));
        character.controller->GetTOS().emplace(kinetra::builder::HashName(std::string("Base.") + name), EngineString((std::string("Base.") + name).c_str()));
    }
    // Comes after the constant and the names are in place, so the controller wakes on the new
    // data.
    character.controller->AwakeFromLoad(kDefaultAwakeFromLoad);
    // The animator is bound last, to the finished controller. A character without an animator
    // skips this and still succeeds.
    if (character.animator != nullptr)
        character.animator->Rebind();
    return true;
}
