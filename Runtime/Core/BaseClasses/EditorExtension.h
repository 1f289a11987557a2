// The thin base of game objects, components and named objects.
#pragma once

#include "Runtime/Core/BaseClasses/Object.h"

class EditorExtension : public Object
{
public:
    typedef Object Super;
    static constexpr int32_t kClassID = 18;
    static constexpr const char* kClassName = "EditorExtension";
    static constexpr bool kIsAbstract = false;

    explicit EditorExtension(MemLabelId label);
    ~EditorExtension() override;

    int32_t GetClassIDVirtual() const override;

    static Object* Produce(MemLabelId label, ObjectCreationMode mode);
};
