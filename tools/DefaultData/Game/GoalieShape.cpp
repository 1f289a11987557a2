/*
 * Builds the goalie as a table of named boxes under one body object, each drawn in one of seven
 * materials. Two materials come from the caller and five flat ones are made through the kit first,
 * since the table refers to materials by index. One loop then hands the rows to Box in table
 * order, and a failure in either stage ends in a single logged error and a false result.
 */
#include "tools/DefaultData/Game/GoalieShape.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "tools/DefaultData/Game/CharacterContent.h"

// The files of this folder compile in batches: the goalie's names stay in a namespace of their own.
namespace GoalieLook
{
    const unsigned char kSkates[3] = { 30, 30, 36 };
    const unsigned char kPants[3] = { 25, 30, 60 };
    const unsigned char kCage[3] = { 60, 60, 66 };
    const unsigned char kStick[3] = { 150, 105, 60 };
    const unsigned char kTrim[3] = { 200, 40, 45 };

    // One row of the table: a box's name, its place and size in the body's frame, and its material
    // as an index.
    struct Part
    {
        const char* name;
        Vector3f at;
        // Overlapping parts need slightly different sizes to show: JerseyStripe is 0.76 by 0.44
        // across against Torso's 0.74 by 0.42, so it stands out 0.01 on each side.
        Vector3f size;
        int material;
    };
}


bool ShapeGoalie(CharacterKit& kit, GameObject* body, Orvix::Material* jersey, Orvix::Material* pads, std::vector<GameObject*>& made)
{
    // Each material is asked for only if the one before it was made, so a non-null trim proves
    // that all five exist.
    Orvix::Material* skates = kit.FlatMaterial("GoalieSkates", GoalieLook::kSkates);
    Orvix::Material* pants = skates != nullptr ? kit.FlatMaterial("GoaliePants", GoalieLook::kPants) : nullptr;
    Orvix::Material* cage = pants != nullptr ? kit.FlatMaterial("GoalieCage", GoalieLook::kCage) : nullptr;
    Orvix::Material* stick = cage != nullptr ? kit.FlatMaterial("GoalieStick", GoalieLook::kStick) : nullptr;
    Orvix::Material* trim = stick != nullptr ? kit.FlatMaterial("GoalieTrim", GoalieLook::kTrim) : nullptr;
    Orvix::Material* const materials[7] = { jersey, pads, skates, pants, cage, stick, trim };
    // These follow the order of the array above, so a change to one needs the same change in the
    // other: kTrimM is 6 and picks trim, the seventh entry.
    enum { kJersey, kPads, kSkatesM, kPantsM, kCageM, kStickM, kTrimM };
    // In the body's frame: up is +y, the goalie looks along +z, its right hand at -x.
    const GoalieLook::Part parts[] = {
        { "SkateLeft", Vector3f(0.22f, 0.04f, 0.05f), Vector3f(0.16f, 0.08f, 0.34f), kSkatesM },
        { "SkateRight", Vector3f(-0.22f, 0.04f, 0.05f), Vector3f(0.16f, 0.08f, 0.34f), kSkatesM },
        { "PadLeft", Vector3f(0.22f, 0.36f, 0.04f), Vector3f(0.3f, 0.58f, 0.26f), kPads },
        { "PadRight", Vector3f(-0.22f, 0.36f, 0.04f), Vector3f(0.3f, 0.58f, 0.26f), kPads },
        { "PadStripeLeft", Vector3f(0.22f, 0.42f, 0.175f), Vector3f(0.3f, 0.06f, 0.02f), kTrimM },
        { "PadStripeRight", Vector3f(-0.22f, 0.42f, 0.175f), Vector3f(0.3f, 0.06f, 0.02f), kTrimM },
        { "Pants", Vector3f(0.0f, 0.74f, 0.0f), Vector3f(0.66f, 0.26f, 0.38f), kPantsM },
        { "Torso", Vector3f(0.0f, 1.07f, 0.0f), Vector3f(0.74f, 0.46f, 0.42f), kJersey },
        { "JerseyStripe", Vector3f(0.0f, 0.92f, 0.0f), Vector3f(0.76f, 0.07f, 0.44f), kTrimM },
        { "ArmLeft", Vector3f(0.46f, 1.02f, 0.05f), Vector3f(0.2f, 0.44f, 0.22f), kJersey },
        { "ArmRight", Vector3f(-0.46f, 1.02f, 0.05f), Vector3f(0.2f, 0.44f, 0.22f), kJersey },
        { "Glove", Vector3f(0.56f, 0.8f, 0.16f), Vector3f(0.14f, 0.3f, 0.3f), kPads },
        { "Blocker", Vector3f(-0.56f, 0.78f, 0.16f), Vector3f(0.1f, 0.32f, 0.24f), kPads },
        { "Mask", Vector3f(0.0f, 1.48f, 0.0f), Vector3f(0.32f, 0.36f, 0.34f), kPads },
        { "Cage", Vector3f(0.0f, 1.44f, 0.175f), Vector3f(0.24f, 0.18f, 0.02f), kCageM },
        { "StickShaft", Vector3f(-0.56f, 0.38f, 0.26f), Vector3f(0.06f, 0.62f, 0.06f), kStickM },
        { "StickPaddle", Vector3f(-0.5f, 0.12f, 0.3f), Vector3f(0.1f, 0.2f, 0.05f), kStickM },
        { "StickBlade", Vector3f(-0.3f, 0.03f, 0.32f), Vector3f(0.42f, 0.06f, 0.05f), kStickM },
    };
    bool ok = body != nullptr && trim != nullptr;
    // Testing ok first means Box is not called again after a failure; boxes made before it are not
    // removed here.
    for (const GoalieLook::Part& part : parts)
        ok = ok && Box(kit, part.name, body, part.at, part.size, materials[part.material], made) != nullptr;
    if (!ok)
        ErrorString("The goalie's shape cannot be made");
    return ok;
}
