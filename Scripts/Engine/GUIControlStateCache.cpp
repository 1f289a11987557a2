// The immediate-mode GUI's state objects and the slider record.
#include "Scripts/Engine/GUIControlStateCache.h"

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"

namespace OrvixEngine
{
    TarmicObject* GUIControlStateCache::GetOrCreateState(System::Type* type, int32_t controlID)
    {
        TarmicClass* klass = type != nullptr ? Tarmic::ClassFromSystemType(type) : nullptr;
        if (klass == nullptr)
            Tarmic::RaiseArgumentNull("t");
        // A compiled script's direct call does not pass the runtime's static-constructor check.
        if (s_StateCache == nullptr)
            StaticConstruct();
        TarmicObject* kept = nullptr;
        if (s_StateCache->TryGetValue(controlID, kept) && kept != nullptr && kept->GetClass() == klass)
            return kept;
        TarmicObject* state = Tarmic::ObjectNew(klass);
        TarmicObject* exception = nullptr;
        Tarmic::RuntimeObjectInit(state, &exception);
        if (exception != nullptr)
            Tarmic::Raise(exception);
        s_StateCache->set_Item(controlID, state);
        return state;
    }

    void SliderState::Construct(Rect inPosition, float inCurrentValue, float inSize, float inStart, float inEnd, GUIStyle* inSlider, GUIStyle* inThumb,
        bool inHoriz, int32_t inID)
    {
        position = inPosition;
        currentValue = inCurrentValue;
        size = inSize;
        start = inStart;
        end = inEnd;
        slider = inSlider;
        thumb = inThumb;
        horiz = inHoriz;
        id = inID;
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::GUIControlStateCache)
TARMIC_DEFINE_TABLE(OrvixEngine::SliderState)
