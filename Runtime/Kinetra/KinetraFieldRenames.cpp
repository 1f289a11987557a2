// Renamed fields of the controller, state and avatar constants.
#include "Runtime/Kinetra/KinetraFieldRenames.h"

#include "Runtime/Core/Transfer/FieldRenames.h"

namespace kinetra
{
    void RegisterConstantFieldRenames()
    {
        // The table ignores duplicates, so a second registration leaves it as it was.
        RegisterFieldRename("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
        RegisterFieldRename("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
        RegisterFieldRename("StateConstant", "m_ID", "m_PathID");
        RegisterFieldRename("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
        RegisterFieldRename("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
    }
}
