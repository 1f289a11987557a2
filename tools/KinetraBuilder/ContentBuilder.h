// Makes kinetra constants from content descriptions, and the sample content the tests, fuzz seeds,
// benchmarks and default data share.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tools/KinetraBuilder/ContentDescription.h"

namespace kinetra
{
struct AvatarConstant;
namespace memory
{
    class Allocator;
}

namespace builder
{
    // The ID of a name: the CRC-32 of its bytes.
    uint32_t HashName(const std::string& name);
    // The path of each transform below the root joined with "/" (the root's is "").
    std::vector<std::string> TransformPaths(const AvatarDescription& description);

    // Null when the allocator refuses or the description names something it does not hold (an
    // unknown state, parameter or transform); outByteSize, when given, receives the room the
    // constant takes in one block.
    ControllerConstant* BuildControllerConstant(const ControllerDescription& description, memory::Allocator& allocator, uint32_t* outByteSize = nullptr);
    AvatarConstant* BuildAvatarConstant(const AvatarDescription& description, memory::Allocator& allocator, uint32_t* outByteSize = nullptr);
    // Path hash to path, for an avatar's m_TOS.
    std::map<uint32_t, std::string> BuildPathTable(const AvatarDescription& description);

    // A controller shaped like the game's player controller: a base layer (idle, a run blend tree on
    // "Speed", jump, fall, hit), a layer synced to it and an additive layer masked to the upper body.
    ControllerDescription MakePlayerControllerDescription();
    // A chain-and-branch hierarchy of boneCount transforms with a root-motion bone.
    AvatarDescription MakeGenericAvatarDescription(uint32_t boneCount);
    // A humanoid with all 24 bones and both hands.
    AvatarDescription MakeHumanoidAvatarDescription();
}
}
