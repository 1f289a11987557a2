// Script classes for the field serialization tests: the engine's value types and value classes as
// the serializer finds them by name, and game classes shaped for one rule each.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "tests/Runtime/Tarmic/BindingTestClasses.h"

namespace FieldTest
{
    struct Vector2
    {
        TARMIC_STRUCT(Vector2, "OrvixEngine", "Vector2")
        TARMIC_FIELD(float, x)
        TARMIC_FIELD(float, y)
    };
    struct Vector3
    {
        TARMIC_STRUCT(Vector3, "OrvixEngine", "Vector3")
        TARMIC_FIELD(float, x)
        TARMIC_FIELD(float, y)
        TARMIC_FIELD(float, z)
    };
    struct Vector4
    {
        TARMIC_STRUCT(Vector4, "OrvixEngine", "Vector4")
        TARMIC_FIELD(float, x)
        TARMIC_FIELD(float, y)
        TARMIC_FIELD(float, z)
        TARMIC_FIELD(float, w)
    };
    struct Quaternion
    {
        TARMIC_STRUCT(Quaternion, "OrvixEngine", "Quaternion")
        TARMIC_FIELD(float, x)
        TARMIC_FIELD(float, y)
        TARMIC_FIELD(float, z)
        TARMIC_FIELD(float, w)
    };
    // The stored names are not the script's: m_XMin, m_YMin, m_Width and m_Height appear in the
    // tree as x, y, width and height. Fill sets them by position, so their order counts.
    struct Rect
    {
        TARMIC_STRUCT(Rect, "OrvixEngine", "Rect")
        TARMIC_FIELD(float, m_XMin)
        TARMIC_FIELD(float, m_YMin)
        TARMIC_FIELD(float, m_Width)
        TARMIC_FIELD(float, m_Height)
    };
    // Column-major, as the script matrix keeps it.
    struct Matrix4x4
    {
        // Fill writes all sixteen values through a pointer to m00, so the fields must stay
        // adjacent and in this order: matrix[1] = 2 lands in m10 and matrix[4] = 5 in m01.
        TARMIC_STRUCT(Matrix4x4, "OrvixEngine", "Matrix4x4")
        TARMIC_FIELD(float, m00)
        TARMIC_FIELD(float, m10)
        TARMIC_FIELD(float, m20)
        TARMIC_FIELD(float, m30)
        TARMIC_FIELD(float, m01)
        TARMIC_FIELD(float, m11)
        TARMIC_FIELD(float, m21)
        TARMIC_FIELD(float, m31)
        TARMIC_FIELD(float, m02)
        TARMIC_FIELD(float, m12)
        TARMIC_FIELD(float, m22)
        TARMIC_FIELD(float, m32)
        TARMIC_FIELD(float, m03)
        TARMIC_FIELD(float, m13)
        TARMIC_FIELD(float, m23)
        TARMIC_FIELD(float, m33)
    };
    struct Bounds
    {
        TARMIC_STRUCT(Bounds, "OrvixEngine", "Bounds")
        TARMIC_FIELD(Vector3, m_Center)
        TARMIC_FIELD(Vector3, m_Extents)
    };
    struct Color
    {
        TARMIC_STRUCT(Color, "OrvixEngine", "Color")
        TARMIC_FIELD(float, r)
        TARMIC_FIELD(float, g)
        TARMIC_FIELD(float, b)
        TARMIC_FIELD(float, a)
    };
    // Color and Color32 share the stored type name ColorRGBA; the node version tells them apart, 1
    // for the floats and 2 for these bytes. The four channels are described as one unsigned int
    // named rgba.
    struct Color32
    {
        TARMIC_STRUCT(Color32, "OrvixEngine", "Color32")
        TARMIC_FIELD(uint8_t, r)
        TARMIC_FIELD(uint8_t, g)
        TARMIC_FIELD(uint8_t, b)
        TARMIC_FIELD(uint8_t, a)
    };
    struct LayerMask
    {
        TARMIC_STRUCT(LayerMask, "OrvixEngine", "LayerMask")
        TARMIC_FIELD(int32_t, m_Mask)
    };

    // Value classes keep their native value behind the first word; the constructor makes it.
    struct AnimationCurve : TarmicObject
    {
        // The tests cast m_Ptr straight to the native AnimationCurve, so an instance has to be
        // made with NewScriptObject, which runs the constructor; without that there is no native
        // curve to reach.
        TARMIC_CLASS(AnimationCurve, TarmicObject, "OrvixEngine", "AnimationCurve", Tarmic::kTypeSealed)
        TARMIC_FIELD(void*, m_Ptr, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        void Construct();
    };
    struct Gradient : TarmicObject
    {
        TARMIC_CLASS(Gradient, TarmicObject, "OrvixEngine", "Gradient", Tarmic::kTypeSealed)
        TARMIC_FIELD(void*, m_Ptr, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        void Construct();
    };
    struct RectOffset : TarmicObject
    {
        TARMIC_CLASS(RectOffset, TarmicObject, "OrvixEngine", "RectOffset", Tarmic::kTypeSealed)
        TARMIC_FIELD(void*, m_Ptr, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        void Construct();
    };
    // m_Ptr must stay ahead of the counter, since the native value is looked for behind the first
    // word. The counter is private and holds test state, not style data.
    struct GUIStyle : TarmicObject
    {
        TARMIC_CLASS(GUIStyle, TarmicObject, "OrvixEngine", "GUIStyle", Tarmic::kTypeSealed)
        TARMIC_FIELD(void*, m_Ptr, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_AfterDeserializeCalls, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(InternalOnAfterDeserialize)
        void Construct();
        void InternalOnAfterDeserialize() { ++m_AfterDeserializeCalls; }
    };

    struct SerializePrivateVariables : System::Attribute
    {
        TARMIC_CLASS(SerializePrivateVariables, System::Attribute, "OrvixEngine", "SerializePrivateVariables")
    };

    // This attribute carries a value, so attaching it takes an initializer that gets the attribute
    // object; Evolved passes OldMovedName for that.
    struct FormerlySerializedAsAttribute : System::Attribute
    {
        TARMIC_CLASS(FormerlySerializedAsAttribute, System::Attribute, "OrvixEngine.Serialization", "FormerlySerializedAsAttribute")
        TARMIC_FIELD(TarmicString*, m_oldName, Tarmic::kFieldPrivate)
    };

    struct ISerializationCallbackReceiver : TarmicObject
    {
        TARMIC_INTERFACE(ISerializationCallbackReceiver, "OrvixEngine", "ISerializationCallbackReceiver")
        TARMIC_ABSTRACT_METHOD(OnBeforeSerialize, void())
        TARMIC_ABSTRACT_METHOD(OnAfterDeserialize, void())
    };

    // ---- game classes -----------------------------------------------------------------------

    enum class Team : int32_t
    {
        Home = 0,
        Away = 1,
    };
    // Names and values are spelled a second time for the script side, so a new enumerator has to
    // be added in both places. The 32-bit base makes the tree line of a Team field plain int.
    TARMIC_ENUM(Team, "Game", "Team", {"Home", 0}, {"Away", 1})

    enum class Size : uint8_t
    {
        Small = 0,
        Large = 1,
    };
    // With a one-byte base the field is stored as an aligned UInt8: one byte, then padding up to
    // the next multiple of four.
    TARMIC_ENUM(Size, "Game", "Size", {"Small", 0}, {"Large", 1})

    enum class Wide : int64_t
    {
        Far = 0,
    };
    TARMIC_ENUM(Wide, "Game", "Wide", {"Far", 0})

    struct Point
    {
        TARMIC_STRUCT(Point, "Game", "Point", Tarmic::kTypeSerializable)
        TARMIC_FIELD(float, x)
        TARMIC_FIELD(int32_t, y)
    };

    // The constructor's 7 makes an instance the serializer created recognizable: a null element of
    // m_Inners comes back from a round trip as an Inner with m_Value 7. The tests spell that
    // number too.
    struct Inner : TarmicObject
    {
        TARMIC_CLASS(Inner, TarmicObject, "Game", "Inner", Tarmic::kTypeSerializable)
        TARMIC_FIELD(int32_t, m_Value)
        TARMIC_FIELD(TarmicString*, m_Label)
        TARMIC_CONSTRUCTOR(Construct)
        void Construct() { m_Value = 7; }
    };

    // Counts its callbacks and doubles m_Value before each write.
    struct Listening : TarmicObject
    {
        // Both counters are private and unmarked, so they stay out of the stored bytes. That is
        // why an object just read shows m_Before 0 although its source had counted 1 by the time
        // it was written.
        TARMIC_CLASS(Listening, TarmicObject, "Game", "Listening", Tarmic::kTypeSerializable)
        TARMIC_IMPLEMENTS(ISerializationCallbackReceiver)
        TARMIC_FIELD(int32_t, m_Value)
        TARMIC_FIELD(int32_t, m_Before, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_After, Tarmic::kFieldPrivate)
        TARMIC_METHOD(OnBeforeSerialize, Tarmic::kVirtual)
        TARMIC_METHOD(OnAfterDeserialize, Tarmic::kVirtual)
        void OnBeforeSerialize()
        {
            ++m_Before;
            // The change stays in the source object, so the result depends on how many writes have
            // run: 21 is stored as 42 by the first and would be 84 in a second.
            m_Value *= 2;
        }
        void OnAfterDeserialize() { ++m_After; }
    };

    // A serializable class holding a list of itself: nests until the depth limit.
    struct Chain : TarmicObject
    {
        // There are two ways back into the class. A write makes null nested objects, so even an
        // empty Chain would go on through m_Self, one new object per level.
        TARMIC_CLASS(Chain, TarmicObject, "Game", "Chain", Tarmic::kTypeSerializable)
        TARMIC_FIELD(int32_t, m_Link)
        TARMIC_FIELD(Chain*, m_Self)
        TARMIC_FIELD(Tarmic::Array<Chain*>*, m_Next)
    };

    typedef Tarmic::Array<int32_t> IntArray;
    typedef Tarmic::Array<uint8_t> ByteArray;
    typedef Tarmic::Array<bool> BoolArray;
    typedef Tarmic::Array<int16_t> ShortArray;
    typedef Tarmic::Array<TarmicString*> StringArray;
    typedef Tarmic::Array<Point> PointArray;
    typedef Tarmic::Array<BindingTest::TarmicBehaviour*> BehaviourArray;
    // A list is an object with a backing array _items and a count _size, and the array may be
    // longer than the count.
    typedef System::Collections::Generic::List<int32_t> IntList;
    typedef System::Collections::Generic::List<float> FloatList;
    typedef System::Collections::Generic::List<Inner*> InnerList;

    // The serialization test, one field per rule.
    struct Rules : BindingTest::TarmicBehaviour
    {
        // An attribute applies to the declaration just before it, so SerializeField here marks
        // m_Kept alone; moving the line would mark another field. m_Private and m_Kept otherwise
        // have the same flags, and m_ReadOnly and m_Skipped each add one flag to public.
        TARMIC_CLASS(Rules, BindingTest::TarmicBehaviour, "Game", "Rules")
        TARMIC_FIELD(int32_t, m_Public)
        TARMIC_FIELD(int32_t, m_Private, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_Kept, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(BridgeTest::SerializeField)
        TARMIC_STATIC_FIELD(int32_t, s_Static, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_ReadOnly, Tarmic::kFieldPublic | Tarmic::kFieldInitOnly)
        TARMIC_FIELD(int32_t, m_Skipped, Tarmic::kFieldPublic | Tarmic::kFieldNotSerialized)
        TARMIC_FIELD(TarmicObject*, m_Anything)
        TARMIC_FIELD(Wide, m_Wide)
        TARMIC_FIELD(Team, m_Team)
        TARMIC_FIELD(Size, m_Size)
        TARMIC_FIELD(Inner*, m_Inner)
        TARMIC_FIELD(BindingTest::TarmicBehaviour*, m_Other)
    };

    struct RulesBase : BindingTest::TarmicBehaviour
    {
        TARMIC_CLASS(RulesBase, BindingTest::TarmicBehaviour, "Game", "RulesBase")
        TARMIC_FIELD(int32_t, m_BaseHidden, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(BridgeTest::SerializeField)
        TARMIC_FIELD(float, m_BaseSpeed)
    };
    struct RulesDerived : RulesBase
    {
        TARMIC_CLASS(RulesDerived, RulesBase, "Game", "RulesDerived")
        TARMIC_FIELD(int32_t, m_Own)
    };

    // The attribute comes before the first field and therefore belongs to the class. m_Secret has
    // no mark of its own, in contrast to m_Kept in Rules.
    struct PrivateAll : BindingTest::TarmicBehaviour
    {
        TARMIC_CLASS(PrivateAll, BindingTest::TarmicBehaviour, "Game", "PrivateAll")
        TARMIC_ATTRIBUTE(SerializePrivateVariables)
        TARMIC_FIELD(int32_t, m_Secret, Tarmic::kFieldPrivate)
    };

    // The int has to start at a multiple of four, so three zero bytes follow the flag: true and
    // 0x01020304 give 01 00 00 00 04 03 02 01.
    struct BoolThenInt : BindingTest::TarmicBehaviour
    {
        TARMIC_CLASS(BoolThenInt, BindingTest::TarmicBehaviour, "Game", "BoolThenInt")
        TARMIC_FIELD(bool, m_Flag)
        TARMIC_FIELD(int32_t, m_Number)
    };

    // Every field kind, for the round trips and the tree.
    struct Everything : BindingTest::TarmicBehaviour
    {
        // Field order is stream order and tree order. TheTypeTreeFollowsTheTables compares the
        // fields up to m_Size line by line from the top, so a field inserted there shifts the
        // expected list. A new field also needs a value in Fill and a check in ExpectSame.
        TARMIC_CLASS(Everything, BindingTest::TarmicBehaviour, "Game", "Everything")
        TARMIC_FIELD(bool, m_Flag)
        TARMIC_FIELD(uint8_t, m_Byte)
        TARMIC_FIELD(int8_t, m_SByte)
        TARMIC_FIELD(int16_t, m_Short)
        TARMIC_FIELD(char16_t, m_Letter)
        TARMIC_FIELD(uint16_t, m_UShort)
        TARMIC_FIELD(int32_t, m_Int)
        TARMIC_FIELD(uint32_t, m_UInt)
        TARMIC_FIELD(int64_t, m_Long)
        TARMIC_FIELD(uint64_t, m_ULong)
        TARMIC_FIELD(float, m_Float)
        TARMIC_FIELD(double, m_Double)
        TARMIC_FIELD(TarmicString*, m_Text)
        TARMIC_FIELD(Vector2, m_V2)
        TARMIC_FIELD(Vector3, m_V3)
        TARMIC_FIELD(Vector4, m_V4)
        TARMIC_FIELD(Rect, m_Rect)
        TARMIC_FIELD(Quaternion, m_Rotation)
        TARMIC_FIELD(Matrix4x4, m_Matrix)
        TARMIC_FIELD(Bounds, m_Bounds)
        TARMIC_FIELD(Color, m_Color)
        TARMIC_FIELD(Color32, m_Tint)
        TARMIC_FIELD(LayerMask, m_Layers)
        TARMIC_FIELD(Team, m_Team)
        TARMIC_FIELD(Size, m_Size)
        TARMIC_FIELD(AnimationCurve*, m_Curve)
        TARMIC_FIELD(Gradient*, m_Gradient)
        TARMIC_FIELD(RectOffset*, m_Offset)
        TARMIC_FIELD(GUIStyle*, m_Style)
        TARMIC_FIELD(BindingTest::TarmicBehaviour*, m_Partner)
        TARMIC_FIELD(Inner*, m_Inner)
        TARMIC_FIELD(Point, m_Point)
        TARMIC_FIELD(IntArray*, m_Numbers)
        TARMIC_FIELD(BoolArray*, m_Switches)
        TARMIC_FIELD(ShortArray*, m_Shorts)
        TARMIC_FIELD(StringArray*, m_Words)
        TARMIC_FIELD(FloatList*, m_Weights)
        TARMIC_FIELD(InnerList*, m_Inners)
        TARMIC_FIELD(PointArray*, m_Points)
        TARMIC_FIELD(BehaviourArray*, m_Mates)
        TARMIC_FIELD(Listening*, m_Listening)
    };

    struct LongNamed : BindingTest::TarmicBehaviour
    {
        // Only the script-side name is long; C++ code uses the short struct name. There are no
        // fields, so the name is all this class contributes.
        TARMIC_CLASS(LongNamed, BindingTest::TarmicBehaviour, "Game",
            "AClassWhoseNameIsLongerThanAnyFixedBufferOfOneHundredAndTwentyEightBytesWouldHoldWhenThePrefixAndTheClosingBracketAreAddedToItXYZ")
    };

    // Small classes for the byte examples.
    struct OneString : BindingTest::TarmicBehaviour
    {
        // A string is a four-byte length, its bytes, and padding to four: abc takes 8 bytes, an
        // empty or null string 4.
        TARMIC_CLASS(OneString, BindingTest::TarmicBehaviour, "Game", "OneString")
        TARMIC_FIELD(TarmicString*, m_Text)
    };
    struct Switches : BindingTest::TarmicBehaviour
    {
        TARMIC_CLASS(Switches, BindingTest::TarmicBehaviour, "Game", "Switches")
        TARMIC_FIELD(BoolArray*, m_Switches)
    };
    struct Scores : BindingTest::TarmicBehaviour
    {
        TARMIC_CLASS(Scores, BindingTest::TarmicBehaviour, "Game", "Scores")
        TARMIC_FIELD(IntList*, m_Scores)
        TARMIC_FIELD(IntArray*, m_Fixed)
    };
    struct OneInt : BindingTest::TarmicBehaviour
    {
        TARMIC_CLASS(OneInt, BindingTest::TarmicBehaviour, "Game", "OneInt")
        TARMIC_FIELD(int32_t, m_Value)
    };
    // A stored reference is 12 bytes, a 4-byte file ID and an 8-byte path ID, so the two take 24.
    // m_Target accepts any behaviour, m_Typed a OneInt, which lets one ID be tried against both.
    struct OneReference : BindingTest::TarmicBehaviour
    {
        TARMIC_CLASS(OneReference, BindingTest::TarmicBehaviour, "Game", "OneReference")
        TARMIC_FIELD(BindingTest::TarmicBehaviour*, m_Target)
        TARMIC_FIELD(OneInt*, m_Typed)
    };
    struct OneDouble : BindingTest::TarmicBehaviour
    {
        TARMIC_CLASS(OneDouble, BindingTest::TarmicBehaviour, "Game", "OneDouble")
        TARMIC_FIELD(double, m_Value)
    };

    // The class as it is now, for data stored by an earlier layout.
    struct Evolved : BindingTest::TarmicBehaviour
    {
        // m_Added has no stored counterpart, and the constructor's 99 shows whether a read left it
        // alone. The attribute follows m_Moved and gives that field its earlier name.
        TARMIC_CLASS(Evolved, BindingTest::TarmicBehaviour, "Game", "Evolved")
        TARMIC_FIELD(int32_t, m_Added)
        TARMIC_FIELD(float, m_Renamed)
        TARMIC_FIELD(float, m_NowFloat)
        TARMIC_FIELD(IntArray*, m_Numbers)
        TARMIC_FIELD(int32_t, m_Moved)
        TARMIC_ATTRIBUTE_INIT(FormerlySerializedAsAttribute, &Evolved::OldMovedName)
        TARMIC_CONSTRUCTOR(Construct)
        void Construct() { m_Added = 99; }
        static void OldMovedName(TarmicObject* attribute);
    };

    // References only in a nested class and in a style: what the remap list keeps.
    struct Holder : TarmicObject
    {
        TARMIC_CLASS(Holder, TarmicObject, "Game", "Holder", Tarmic::kTypeSerializable)
        TARMIC_FIELD(int32_t, m_Count)
        TARMIC_FIELD(BindingTest::TarmicBehaviour*, m_Target)
    };
    struct Numbers : TarmicObject
    {
        TARMIC_CLASS(Numbers, TarmicObject, "Game", "Numbers", Tarmic::kTypeSerializable)
        TARMIC_FIELD(int32_t, m_A)
    };
    // A remap with writing back reports 11 references for a fresh object whose m_Target is set:
    // nine from the style, one from m_Holder and one from m_Target. m_Targets starts null and adds
    // none.
    struct Linked : BindingTest::TarmicBehaviour
    {
        TARMIC_CLASS(Linked, BindingTest::TarmicBehaviour, "Game", "Linked")
        TARMIC_FIELD(int32_t, m_Plain)
        TARMIC_FIELD(Numbers*, m_Numbers)
        TARMIC_FIELD(Holder*, m_Holder)
        TARMIC_FIELD(BehaviourArray*, m_Targets)
        TARMIC_FIELD(BindingTest::TarmicBehaviour*, m_Target)
        TARMIC_FIELD(GUIStyle*, m_Style)
    };
}
