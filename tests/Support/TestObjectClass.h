// The declarations every object class made for a test repeats, in one macro: its base, class ID
// and registry name for the class registration template, a concrete (non-abstract) flag, the
// constructor from a memory label and the class-ID answer. Used inside the class, under public:.
// A class that is never registered reads neither its name nor its flag, hence [[maybe_unused]].
#pragma once

#include <cstdint>

#include "Runtime/Core/BaseClasses/Object.h"

#define ORVIX_TEST_OBJECT_CLASS(Name, Base, ID, Text)                     \
    typedef Base Super;                                                   \
    static constexpr int32_t kClassID = ID;                               \
    [[maybe_unused]] static constexpr const char* kClassName = Text;      \
    [[maybe_unused]] static constexpr bool kIsAbstract = false;           \
    explicit Name(MemLabelId label) : Base(label) {}                      \
    int32_t GetClassIDVirtual() const override { return kClassID; }

// The same for a class with serialized fields of its own: it also declares the six transfer entry
// points, which ORVIX_IMPLEMENT_OBJECT_TRANSFERS defines beside the class.
#define ORVIX_TEST_SERIALIZED_CLASS(Name, Base, ID, Text) \
    ORVIX_TEST_OBJECT_CLASS(Name, Base, ID, Text)         \
    ORVIX_DECLARE_OBJECT_TRANSFERS()
