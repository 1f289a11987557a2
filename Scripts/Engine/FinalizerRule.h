// How script classes that own native memory finalize: release it, always run the base finalizer,
// then raise again what the release raised.
#pragma once

#include <utility>

#include "Platform/Tarmic/TarmicException.h"

namespace OrvixEngine
{
    template<class Release, class BaseFinalizer>
    void FinalizeNativeOwner(Release&& release, BaseFinalizer&& baseFinalizer)
    {
        TarmicObject* raised = Tarmic::CatchAtBoundary(std::forward<Release>(release));
        std::forward<BaseFinalizer>(baseFinalizer)();
        if (raised != nullptr)
            Tarmic::Raise(raised);
    }
}
