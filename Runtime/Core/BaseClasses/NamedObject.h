// An object with a serialized name, m_Name.
#pragma once

#include "Runtime/Core/BaseClasses/EditorExtension.h"
#include "Runtime/Core/BaseClasses/SharedString.h"

class NamedObject : public EditorExtension
{
public:
    typedef EditorExtension Super;
    static constexpr int32_t kClassID = 130;
    static constexpr const char* kClassName = "NamedObject";
    static constexpr bool kIsAbstract = true;

    explicit NamedObject(MemLabelId label);
    ~NamedObject() override;

    int32_t GetClassIDVirtual() const override;
    const char* GetName() const override;
    // Stores the name under the object's own label; the same text again changes nothing.
    void SetName(const char* name) override;

    const SharedString& GetNameString() const { return m_Name; }

private:
    SharedString m_Name;
};
