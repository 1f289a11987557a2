// Bodies and registration of the field serialization test classes.
#include "tests/Runtime/Tarmic/ScriptFieldTestClasses.h"

#include <memory>
#include <vector>

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicStandIn.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Color/Gradient.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/IMGUI/GUIStyle.h"

namespace FieldTest
{
    namespace
    {
        // The natives behind the test value classes live until the process ends: the collector
        // does not finalize what is still reachable at exit.
        template<class T>
        T* OwnedNative()
        {
            // Each native type T has its own list. The list is reached through a pointer, so the
            // vector itself is not destroyed at exit.
            static std::vector<std::unique_ptr<T>>* s_Owned = new std::vector<std::unique_ptr<T>>();
            static struct Release
            {
                // Runs at normal process exit and deletes the natives while leaving the empty
                // vector in place.
                ~Release() { s_Owned->clear(); }
            } s_Release;
            s_Owned->emplace_back(new T());
            // The raw pointer stays valid when the vector grows, because growing moves the
            // unique_ptr and not the object it owns.
            return s_Owned->back().get();
        }
    }

    // The leading :: is needed: inside this namespace the plain name means the script class and
    // not the native one. Each constructed script object gets a native of its own, and m_Ptr only
    // borrows it from the list.
    void AnimationCurve::Construct() { m_Ptr = OwnedNative<::AnimationCurve>(); }
    void Gradient::Construct() { m_Ptr = OwnedNative<GradientNEW>(); }
    void RectOffset::Construct() { m_Ptr = OwnedNative<::RectOffset>(); }
    void GUIStyle::Construct() { m_Ptr = OwnedNative<::GUIStyle>(); }

    // Fills in the attribute object with the earlier field name m_Previous. The cast is unchecked,
    // so this may only be given a FormerlySerializedAsAttribute.
    void Evolved::OldMovedName(TarmicObject* attribute)
    {
        static_cast<FormerlySerializedAsAttribute*>(attribute)->m_oldName = Tarmic::StringNew(u"m_Previous");
    }

    // The image has to suit the kind of class: value types, attributes and the callback interface
    // that scripts take from the engine are registered under the engine image, while the classes
    // that play the part of game code, from Team onwards, go under Game.dll.
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Vector2)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Vector3)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Vector4)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Quaternion)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Rect)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Matrix4x4)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Bounds)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Color)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Color32)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, LayerMask)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, AnimationCurve)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, Gradient)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, RectOffset)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, GUIStyle)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, SerializePrivateVariables)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, FormerlySerializedAsAttribute)
    TARMIC_REGISTER_STAND_IN(Tarmic::kEngineImageName, ISerializationCallbackReceiver)
    TARMIC_REGISTER_CLASS("Game.dll", Team)
    TARMIC_REGISTER_CLASS("Game.dll", Size)
    TARMIC_REGISTER_CLASS("Game.dll", Wide)
    TARMIC_REGISTER_CLASS("Game.dll", Point)
    TARMIC_REGISTER_CLASS("Game.dll", Inner)
    TARMIC_REGISTER_CLASS("Game.dll", Listening)
    TARMIC_REGISTER_CLASS("Game.dll", Chain)
    TARMIC_REGISTER_CLASS("Game.dll", Rules)
    TARMIC_REGISTER_CLASS("Game.dll", RulesBase)
    TARMIC_REGISTER_CLASS("Game.dll", RulesDerived)
    TARMIC_REGISTER_CLASS("Game.dll", PrivateAll)
    TARMIC_REGISTER_CLASS("Game.dll", BoolThenInt)
    TARMIC_REGISTER_CLASS("Game.dll", Everything)
    TARMIC_REGISTER_CLASS("Game.dll", LongNamed)
    TARMIC_REGISTER_CLASS("Game.dll", OneString)
    TARMIC_REGISTER_CLASS("Game.dll", Switches)
    TARMIC_REGISTER_CLASS("Game.dll", Scores)
    TARMIC_REGISTER_CLASS("Game.dll", OneInt)
    TARMIC_REGISTER_CLASS("Game.dll", OneReference)
    TARMIC_REGISTER_CLASS("Game.dll", OneDouble)
    TARMIC_REGISTER_CLASS("Game.dll", Evolved)
    TARMIC_REGISTER_CLASS("Game.dll", Holder)
    TARMIC_REGISTER_CLASS("Game.dll", Numbers)
    TARMIC_REGISTER_CLASS("Game.dll", Linked)
}
