// The engine's classes as data: ID, name, base, abstract flag and which class hooks each one has.
// Registration code is checked against this table; it registers nothing by itself.
#pragma once

#include <cstddef>
#include <cstdint>

enum EngineClassHooks : uint8_t
{
    kClassHookInit = 1 << 0,
    kClassHookGraphics = 1 << 1,
    kClassHookCleanup = 1 << 2,
};

struct EngineClassRow
{
    int32_t classID;
    const char* name;
    int32_t baseClassID;
    bool isAbstract;
    uint8_t hooks;
};

// Ascending by class ID; class 0 "Object" is not a row, it is registered as every class's root.
const EngineClassRow* GetEngineClassRows();
size_t GetEngineClassRowCount();
// The row of a class ID, or null.
const EngineClassRow* FindEngineClassRow(int32_t classID);
