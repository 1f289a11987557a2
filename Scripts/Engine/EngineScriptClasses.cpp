// The classes of the compiled-in "OrvixEngine.dll" image.
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Scripts/Engine/NativeValueClasses.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/OrvixException.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/SerializationAttributes.h"
#include "Scripts/Engine/StackTraceUtility.h"
#include "Scripts/Engine/UnhandledExceptionHandler.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Object)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Component)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Behaviour)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, TarmicBehaviour)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ScriptableObject)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Vector2)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Vector3)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Vector4)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Quaternion)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Rect)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Matrix4x4)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Bounds)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Color)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Color32)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, LayerMask)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, AnimationCurve)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Gradient)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SerializeField)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SerializePrivateVariables)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Serialization::FormerlySerializedAsAttribute)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ISerializationCallbackReceiver)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, OrvixException)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, StackTraceUtility)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, UnhandledExceptionHandler)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, MouseHit)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SendMouseEvents)
}
