// The 103 well-known value names.
#include "Runtime/Kinetra/NodeNameTable.h"

#include <cstring>

#include "Runtime/Core/Utilities/Crc32.h"

namespace kinetra
{
    namespace
    {
        // Pairs 103 fixed names with the CRC-32 of each in one table shared by the whole process.
        // The constructor walks this array in order, so a name's position is its index:
        // "PositionX" must stay at 92 to match kPositionX in the header. An inserted or moved name
        // shifts the entries around it, and a missing one leaves a null pointer at the end for
        // strlen to read.
        const char* const kNodeNames[NodeNameTable::kCount] = {
            "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W", "Result", "Min", "Max", "Value",
            "MinMin", "MinMax", "MaxMin", "MaxMax", "In", "Out", "RangeA", "RangeB", "RangeC", "RangeD",
            "RangeE", "WeightA", "WeightB", "WeightC", "WeightD", "WeightE", "OutA", "OutB", "OutC", "OutD",
            "OutE", "Num", "Den", "Rem", "DampTime", "DeltaTime", "PreviousValue", "GravityWeight", "SrcRefX",
            "DstRefX", "SrcPivotX", "DstPivotX", "RefWeight", "PivotWeight", "XI", "XO", "Condition",
            "StateTime", "StateSpeed", "StateExitTime", "DoTransition", "NextStateStartTime",
            "TransitionDuration", "TransitionOffset", "TransitionStartTime", "StateMachineWeight",
            "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet", "RootX", "LeftFoot.WeightT",
            "LeftFoot.WeightR", "RightFoot.WeightT", "RightFoot.WeightR", "ComputeSource", "LookAt",
            "LeftFootX", "RightFootX", "LeftFootSpeedT", "LeftFootSpeedQ", "RightFootSpeedT",
            "RightFootSpeedQ", "LeftFootStableT", "LeftFootStableQ", "RightFootStableT", "RightFootStableQ",
            "RootSpeedT", "RootSpeedQ", "RootStableT", "RootStableQ", "LeftFootProjX", "RightFootProjX",
            "PlantFeet", "LeftFootSafeX", "RightFootSafeX", "PositionX", "PositionY", "PositionZ",
            "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW", "ScaleX", "ScaleY", "ScaleZ",
            "DynamicCurve",
        };
    }

    NodeNameTable::NodeNameTable()
    {
        std::memset(m_Entries, 0, sizeof(m_Entries));
        for (size_t i = 0; i < kCount; ++i)
        {
            // The hash covers the characters without the terminating zero, and letter case counts.
            m_Entries[i].id = Crc32(kNodeNames[i], std::strlen(kNodeNames[i]));
            // Only the pointer is kept, which is enough because string literals live as long as
            // the program.
            m_Entries[i].name = kNodeNames[i];
        }
    }

    const NodeNameTable& NodeNameTable::Get()
    {
        // A function-local static is initialised once under the compiler's thread-safe guard.
        static const NodeNameTable s_Table;
        return s_Table;
    }
}
