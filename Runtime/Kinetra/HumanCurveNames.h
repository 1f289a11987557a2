// The 155 names of the curves a clip binds to the animator itself (motion, root, goals, muscles,
// fingers, translation degrees of freedom), their CRC-32 IDs, and the lookup from an ID to its slot.
#pragma once

#include <cstdint>

namespace kinetra
{
    enum : uint32_t
    {
        kHumanCurveCount = 155,
        kHumanCurveNameSize = 128,
        kMotionCurveStart = 0,
        kRootCurveStart = 7,
        kGoalCurveStart = 14,
        kMuscleCurveStart = 42,
        kLeftHandCurveStart = 94,
        kRightHandCurveStart = 114,
        kTDoFCurveStart = 134,
        // A slot above this one is a humanoid muscle or goal; 0 to this one move the root.
        kLastRootMotionCurve = 13,
    };

    struct HumanCurveHash
    {
        int32_t index;
        uint32_t id;
    };

    // Fills the table once; later calls (from any thread) return at once.
    void InitHumanCurveNameTable();
    // The slot of the name with that ID, -1 for none (and before the table is built).
    int32_t FindHumanCurveIndex(uint32_t id);
    // The name of a slot; "" before the table is built and past the last slot.
    const char* GetHumanCurveName(uint32_t index);
    uint32_t GetHumanCurveID(uint32_t index);
    bool HumanCurveHashLess(const HumanCurveHash& a, const HumanCurveHash& b);
}
