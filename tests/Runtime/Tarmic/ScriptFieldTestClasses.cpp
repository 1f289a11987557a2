// Bodies and registration of the field serialization test classes.
#include "tests/Runtime/Tarmic/ScriptFieldTestClasses.h"

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Color/Gradient.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/IMGUI/GUIStyle.h"

namespace FieldTest
{
    void AnimationCurve::Construct() { m_Ptr = new ::AnimationCurve(); }
    void AnimationCurve::Finalize()
    {
        delete static_cast<::AnimationCurve*>(m_Ptr);
        m_Ptr = nullptr;
    }
    void Gradient::Construct() { m_Ptr = new GradientNEW(); }
    void Gradient::Finalize()
    {
        delete static_cast<GradientNEW*>(m_Ptr);
        m_Ptr = nullptr;
    }
    void RectOffset::Construct() { m_Ptr = new ::RectOffset(); }
    void RectOffset::Finalize()
    {
        delete static_cast<::RectOffset*>(m_Ptr);
        m_Ptr = nullptr;
    }
    void GUIStyle::Construct() { m_Ptr = new ::GUIStyle(); }
    void GUIStyle::Finalize()
    {
        delete static_cast<::GUIStyle*>(m_Ptr);
        m_Ptr = nullptr;
    }

    void Evolved::OldMovedName(TarmicObject* attribute)
    {
        static_cast<FormerlySerializedAsAttribute*>(attribute)->m_oldName = Tarmic::StringNew(u"m_Previous");
    }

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
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, RectOffset)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUIStyle)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SerializePrivateVariables)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, FormerlySerializedAsAttribute)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ISerializationCallbackReceiver)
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
