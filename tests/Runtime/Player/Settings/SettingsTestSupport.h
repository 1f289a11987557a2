// Shared by the settings tests: class registration, manager slots that restore
// themselves, and checking a generated type tree against a table of fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include <vector>

#include "Runtime/Core/Transfer/TransferOptions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"

class Object;

// Registers the settings classes (once) in the process-wide registry, builds the class tables and
// runs the player settings' post-registration hook, as start-up does.
void EnsureSettingsClassesRegistered();

// Puts a manager into a context slot for the test's lifetime.
class ScopedManagerSlot
{
public:
    ScopedManagerSlot(int32_t slot, Object* manager);
    ~ScopedManagerSlot();
    ScopedManagerSlot(const ScopedManagerSlot&) = delete;
    ScopedManagerSlot& operator=(const ScopedManagerSlot&) = delete;

private:
    int32_t m_Slot;
};

// One field directly below the root: its name, type name and whether its node carries the align
// flag (a string always aligns, through its character array).
struct ExpectedField
{
    const char* name;
    const char* type;
    bool aligns;
};

// The root is "Base" of the class, with the version given; its children match the table in order
// and count, and each has depth 1. Failures name the field.
void ExpectRootFields(const TypeTree& tree, const char* className, int16_t version, const ExpectedField* fields, size_t count);

// The child of the root with that name; a null iterator when there is none.
TypeTreeIterator FindRootField(const TypeTree& tree, const char* name);

// "Array" below a field, with its "size" ("int") and "data" (of the element type) children.
void ExpectArrayOf(const TypeTreeIterator& field, const char* elementType);

// The read kinds data can reach a manager through.
enum class SettingsReadKind
{
    kStreamed,
    kStreamedSwapped,
    kConverting,
    kConvertingSwapped,
};
const char* SettingsReadKindName(SettingsReadKind kind);
extern const SettingsReadKind kAllSettingsReadKinds[4];

// Reads the object from little-endian bytes laid out as the tree says, through the given kind; the
// swapped kinds get the same data as a big-endian writer would have stored it.
template<class T>
ReadOutcome ReadWithKind(T& object, SettingsReadKind kind, const TypeTree& tree, const std::vector<uint8_t>& littleEndian)
{
    switch (kind)
    {
        case SettingsReadKind::kStreamed:
            return ReadObjectBytes<BinaryReadTransfer>(object, littleEndian);
        case SettingsReadKind::kStreamedSwapped:
            return ReadObjectBytes<SwappedBinaryReadTransfer>(object, SwapStreamByTypeTree(tree, littleEndian));
        case SettingsReadKind::kConverting:
            return ConvertObjectBytes(object, tree, littleEndian);
        case SettingsReadKind::kConvertingSwapped:
            return ConvertObjectBytes(object, tree, SwapStreamByTypeTree(tree, littleEndian), kSwapEndianess);
    }
    return ReadOutcome();
}
