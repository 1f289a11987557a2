// Stands in for a resolved internal call while a test runs, and puts the resolved one back.
#pragma once

#include "Scripts/Engine/InternalCallBinding.h"

namespace IMGUITestSupport
{
    template<class Row>
    class SlotOverride
    {
    public:
        using Function = decltype(OrvixEngine::Binding::g_Slot<Row>.load());
        explicit SlotOverride(Function function) : m_Saved(OrvixEngine::Binding::g_Slot<Row>.load())
        {
            OrvixEngine::Binding::g_Slot<Row>.store(function);
        }
        ~SlotOverride() { OrvixEngine::Binding::g_Slot<Row>.store(m_Saved); }
        SlotOverride(const SlotOverride&) = delete;
        SlotOverride& operator=(const SlotOverride&) = delete;

    private:
        Function m_Saved;
    };
}
