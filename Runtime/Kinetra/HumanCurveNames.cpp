// Assembling the human curve names from the human name tables and sorting their IDs.
#include "Runtime/Kinetra/HumanCurveNames.h"

#include <algorithm>
#include <mutex>

#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/HumanNames.h"
#include "Runtime/Core/Utilities/Crc32.h"

namespace kinetra
{
    namespace
    {
        // Zero-initialised at load, so every name reads as "" until the table is built.
        char s_Names[kHumanCurveCount][kHumanCurveNameSize];
        // Sorted by ID once built, so a pair's position is not its curve number; the index field
        // keeps that.
        HumanCurveHash s_Hashes[kHumanCurveCount];
        std::once_flag s_Built;

        // Bounded concatenation into a 128-byte slot; the last byte is always zero.
        void Append(char* slot, const char* part)
        {
            // Finds the end of the text already in the slot, so the slot must be terminated
            // beforehand. "Motion" plus "T.x" fills 9 characters and puts the zero at position 9.
            // Text beyond 127 characters is cut off.
            size_t used = 0;
            while (used < kHumanCurveNameSize - 1 && slot[used] != '\0')
                ++used;
            for (; *part != '\0' && used < kHumanCurveNameSize - 1; ++part)
                slot[used++] = *part;
            slot[used] = '\0';
        }

        void Compose(uint32_t index, const char* a, const char* b = "", const char* c = "", const char* d = "")
        {
            char* slot = s_Names[index];
            // Append looks for the terminator, so without this reset the new parts would be added
            // to the slot's old text.
            slot[0] = '\0';
            Append(slot, a);
            Append(slot, b);
            Append(slot, c);
            Append(slot, d);
            slot[kHumanCurveNameSize - 1] = '\0';
        }

        const char* const kTQComponents[7] = {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"};
        const char* const kXYZ[3] = {".x", ".y", ".z"};
        // Goal bones: left foot, right foot, left hand, right hand.
        const uint32_t kGoalBones[4] = {5, 6, 17, 18};

        // The order of these blocks defines the curve numbers: motion 0 to 6, root 7 to 13, goals
        // 14 to 41, then muscles, fingers and translation degrees of freedom. For example, the
        // right foot's Q.x is 14 + 7 + 3 = 24. Moving a block renumbers the curves after it, and
        // the total number of names has to match kHumanCurveCount.
        void Build()
        {
            uint32_t at = 0;
            for (uint32_t j = 0; j < 7; ++j)
                Compose(at++, "Motion", kTQComponents[j]);
            for (uint32_t j = 0; j < 7; ++j)
                Compose(at++, "Root", kTQComponents[j]);
            for (uint32_t goal : kGoalBones)
                for (uint32_t j = 0; j < 7; ++j)
                    Compose(at++, GetHumanBoneName(goal), kTQComponents[j]);
            for (uint32_t m = 0; m < kMuscleCount; ++m)
                Compose(at++, GetMuscleName(m));
            // Each hand is completed before the next, and each finger within it, so the finger
            // muscle varies fastest.
            for (const char* hand : {"LeftHand.", "RightHand."})
                for (uint32_t f = 0; f < kFingerCount; ++f)
                    for (uint32_t m = 0; m < kFingerMuscleCount; ++m)
                        Compose(at++, hand, GetFingerName(f), ".", GetFingerMuscleName(m));
            for (uint32_t t = 0; t < kTDoFCount; ++t)
                for (uint32_t c = 0; c < 3; ++c)
                    Compose(at++, GetHumanBoneName(static_cast<uint32_t>(GetTDoFBone(t))), "TDOF", kXYZ[c]);
            // Hashing waits until the names are complete. The length leaves out the terminating
            // zero, as in GetHumanCurveID, so both produce the same ID for a name.
            for (uint32_t i = 0; i < kHumanCurveCount; ++i)
            {
                const char* name = s_Names[i];
                size_t length = 0;
                while (name[length] != '\0')
                    ++length;
                s_Hashes[i].index = static_cast<int32_t>(i);
                s_Hashes[i].id = Crc32(name, length);
            }
            std::sort(s_Hashes, s_Hashes + kHumanCurveCount, HumanCurveHashLess);
        }
    }

    // Call this before any lookup by name or ID. Repeated calls do nothing, and a concurrent
    // caller waits until the build has finished.
    void InitHumanCurveNameTable()
    {
        std::call_once(s_Built, Build);
    }

    int32_t FindHumanCurveIndex(uint32_t id)
    {
        // An unbuilt table holds index 0 with ID 0 in every pair: no ID may match before the build.
        if (s_Names[0][0] == '\0')
            return -1;
        // Returns the stored curve number, not the position in the sorted array. An ID that
        // matches no curve falls through to -1.
        for (const HumanCurveHash& hash : s_Hashes)
        {
            if (hash.id == id)
                return hash.index;
        }
        return -1;
    }

    // An index out of range gives the same empty name as a table not yet built, so callers never
    // receive null.
    const char* GetHumanCurveName(uint32_t index)
    {
        return index < kHumanCurveCount ? s_Names[index] : "";
    }

    // Hashes the name again because s_Hashes is in ID order and cannot be addressed by curve
    // number. The table must be built first, or there are no characters to hash.
    uint32_t GetHumanCurveID(uint32_t index)
    {
        const char* name = GetHumanCurveName(index);
        size_t length = 0;
        while (name[length] != '\0')
            ++length;
        return Crc32(name, length);
    }

    // Compares IDs alone, so pairs with equal IDs count as equivalent and std::sort may leave them
    // in either order.
    bool HumanCurveHashLess(const HumanCurveHash& a, const HumanCurveHash& b)
    {
        return a.id < b.id;
    }
}
