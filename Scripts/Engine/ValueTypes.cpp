// The script members of the value types that are not small enough to stay inline, and the ones
// that reach the engine through internal calls.
#include "Scripts/Engine/ValueTypes.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "Platform/Tarmic/ClassLibrary/NumberFormat.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    namespace
    {
        // Implements the script-visible math structs: component access, interpolation, text,
        // hashing, boxed equality, and matrix, box and plane arithmetic. Text, hashes and equality
        // go mostly through the small helpers at the top, which keeps the types consistent with
        // each other. Several helpers and accessors treat a struct's components as one run of
        // floats, so the order and packing of the fields matter. Heavier operations, such as
        // building quaternions or inverting matrices, are forwarded to the engine through
        // CallInternal. Matrices are stored column by column, and all the index arithmetic here
        // depends on that.
        std::string FormatFloat(float value, const char* format)
        {
            return Tarmic::FormatWithPattern(static_cast<double>(value), false, 0, format, true);
        }

        // "prefix(a, b, c)" with each component in the numeric format.
        std::string Components(const char* prefix, std::initializer_list<float> values, const char* format)
        {
            std::string text = prefix;
            text += "(";
            bool first = true;
            for (float value : values)
            {
                if (!first)
                    text += ", ";
                first = false;
                text += FormatFloat(value, format);
            }
            return text + ")";
        }

        std::string FormatOf(TarmicString* format)
        {
            return Tarmic::StringToUTF8(format);
        }

        // The string is handed over as a C string, so it ends at the first zero byte.
        TarmicString* Text(const std::string& text)
        {
            return Tarmic::StringNewUTF8(text.c_str());
        }

        // The boxed value of exactly class T, or null.
        template<class T>
        const T* BoxedAs(TarmicObject* other)
        {
            // The class must match exactly: a boxed Vector3 is never equal to a Vector2, even
            // though the two convert into each other. Null is tested first because the class is
            // read from the object itself.
            if (other == nullptr || other->m_Class != T::Class())
                return nullptr;
            return static_cast<const T*>(Tarmic::ObjectUnbox(other));
        }

        // Callers pass the address of the first component, so the compared fields must lie one
        // after another with no gap. It stops at the first pair that differs.
        bool SameFloats(const float* a, const float* b, int count)
        {
            for (int i = 0; i < count; ++i)
            {
                if (!ValueMath::SameFloat(a[i], b[i]))
                    return false;
            }
            return true;
        }

        // The components are shifted by different amounts so that swapping two of them usually
        // changes the hash. Left shifts are done unsigned, where lost high bits are harmless;
        // right shifts are done on the signed value and so carry the sign down. With x = y = 1 and
        // z = w = 0, 0x3F800000 ^ 0xFE000000 gives 0xC1800000.
        int32_t Hash4(float x, float y, float z, float w)
        {
            using ValueMath::FloatHash;
            return static_cast<int32_t>(static_cast<uint32_t>(FloatHash(x)) ^ (static_cast<uint32_t>(FloatHash(y)) << 2)
                ^ static_cast<uint32_t>(FloatHash(z) >> 2) ^ static_cast<uint32_t>(FloatHash(w) >> 1));
        }

        // A NaN fails both comparisons and comes out as 1.
        float Clamp01(float t)
        {
            return t < 0.0f ? 0.0f : (t < 1.0f ? t : 1.0f);
        }
    }

    int32_t ValueMath::FloatHash(float value)
    {
        int32_t bits;
        // Copies the bit pattern rather than converting the number: 1.0f gives 0x3F800000, not 1.
        // memcpy does this without breaking the aliasing rules. 0.0f and -0.0f have different bits
        // and so different hashes.
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    // Callers rely on this not returning: the getters have no value to give after it, and the
    // indexed accessors would go on to touch memory outside the struct.
    void ValueMath::RaiseBadIndex(const char* message)
    {
        Tarmic::RaiseByName(Tarmic::GetCoreLibrary(), "System", "IndexOutOfRangeException", message);
    }

    // ---- Vector2 ----

    float Vector2::get_Item(int32_t index) const
    {
        switch (index)
        {
            case 0: return x;
            case 1: return y;
            default: ValueMath::RaiseBadIndex("Invalid Vector2 index!");
        }
    }

    void Vector2::set_Item(int32_t index, float value)
    {
        switch (index)
        {
            case 0: x = value; break;
            case 1: y = value; break;
            default: ValueMath::RaiseBadIndex("Invalid Vector2 index!");
        }
    }

    void Vector2::Normalize()
    {
        *this = get_normalized();
    }

    Vector2 Vector2::get_normalized() const
    {
        const float m = get_magnitude();
        // Vectors no longer than the epsilon become zero instead of being divided by a tiny
        // length. (3, 4) has length 5 and gives (0.6, 0.8).
        return m > ValueMath::kNormalizeEpsilon ? *this / m : get_zero();
    }

    // The result is in degrees from 0 to 180 and doesn't tell which way to turn. A zero vector
    // normalizes to zero, so its dot product is 0 and the angle is 90.
    float Vector2::Angle(Vector2 from, Vector2 to)
    {
        float dot = Dot(from.get_normalized(), to.get_normalized());
        // Rounding can push the dot product of two unit vectors just past 1 or -1, where acos
        // would return NaN.
        dot = dot < -1.0f ? -1.0f : (dot > 1.0f ? 1.0f : dot);
        return std::acos(dot) * ValueMath::kRadToDeg;
    }

    Vector2 Vector2::FromVector3(const Vector3& v)
    {
        return Make(v.x, v.y);
    }

    Vector3 Vector2::ToVector3() const
    {
        return Vector3::Make(x, y, 0.0f);
    }

    TarmicString* Vector2::ToString()
    {
        // One decimal for each component: (1, 2.5) reads "(1.0, 2.5)".
        return Text(Components("", {x, y}, "F1"));
    }

    int32_t Vector2::GetHashCode()
    {
        // The same value as Hash4(x, y, 0, 0), because the bits of 0.0f are all zero and add
        // nothing.
        return static_cast<int32_t>(static_cast<uint32_t>(ValueMath::FloatHash(x)) ^ (static_cast<uint32_t>(ValueMath::FloatHash(y)) << 2));
    }

    bool Vector2::Equals(TarmicObject* other)
    {
        const Vector2* value = BoxedAs<Vector2>(other);
        return value != nullptr && SameFloats(&x, &value->x, 2);
    }

    // ---- Vector3 ----

    float Vector3::get_Item(int32_t index) const
    {
        switch (index)
        {
            case 0: return x;
            case 1: return y;
            case 2: return z;
            default: ValueMath::RaiseBadIndex("Invalid Vector3 index!");
        }
    }

    void Vector3::set_Item(int32_t index, float value)
    {
        switch (index)
        {
            case 0: x = value; break;
            case 1: y = value; break;
            case 2: z = value; break;
            default: ValueMath::RaiseBadIndex("Invalid Vector3 index!");
        }
    }

    float Vector3::Distance(Vector3 a, Vector3 b)
    {
        const Vector3 d = a - b;
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }

    Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t)
    {
        // Clamping keeps the result between a and b; a t of 3 gives b rather than a point beyond
        // it. From 0 to 8, a t of 0.25 gives 2.
        t = Clamp01(t);
        return Make(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    }

    TarmicString* Vector3::ToString()
    {
        return Text(Components("", {x, y, z}, "F1"));
    }

    TarmicString* Vector3::ToString(TarmicString* format)
    {
        return Text(Components("", {x, y, z}, FormatOf(format).c_str()));
    }

    int32_t Vector3::GetHashCode()
    {
        using ValueMath::FloatHash;
        // Hash4 without its w term, so a Vector3 hashes like a Vector4 with the same x, y and z
        // and a w of 0.
        return static_cast<int32_t>(static_cast<uint32_t>(FloatHash(x)) ^ (static_cast<uint32_t>(FloatHash(y)) << 2)
            ^ static_cast<uint32_t>(FloatHash(z) >> 2));
    }

    bool Vector3::Equals(TarmicObject* other)
    {
        const Vector3* value = BoxedAs<Vector3>(other);
        return value != nullptr && SameFloats(&x, &value->x, 3);
    }

    // ---- Vector4 ----

    float Vector4::get_Item(int32_t index) const
    {
        if (index < 0 || index > 3)
            ValueMath::RaiseBadIndex("Invalid Vector4 index!");
        // Indexes from x as if the four components were an array, so x, y, z and w must stay
        // adjacent and in this order. The range check has to come first.
        return (&x)[index];
    }

    void Vector4::set_Item(int32_t index, float value)
    {
        if (index < 0 || index > 3)
            ValueMath::RaiseBadIndex("Invalid Vector4 index!");
        (&x)[index] = value;
    }

    Vector4 Vector4::FromColor(const Color& c)
    {
        return Make(c.r, c.g, c.b, c.a);
    }

    Color Vector4::ToColor() const
    {
        return Color::Make(x, y, z, w);
    }

    TarmicString* Vector4::ToString()
    {
        return Text(Components("", {x, y, z, w}, "F1"));
    }

    int32_t Vector4::GetHashCode()
    {
        // Color and Quaternion hash the same way, so equal components give equal hashes across the
        // three types.
        return Hash4(x, y, z, w);
    }

    bool Vector4::Equals(TarmicObject* other)
    {
        const Vector4* value = BoxedAs<Vector4>(other);
        return value != nullptr && SameFloats(&x, &value->x, 4);
    }

    // ---- Color and Color32 ----

    Color Color::Lerp(Color from, Color to, float t)
    {
        // Each channel, alpha included, is then blended on its own with the same clamped t.
        t = Clamp01(t);
        return Make(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t);
    }

    TarmicString* Color::ToString()
    {
        // Three decimals here, where the vectors use one: opaque red reads "RGBA(1.000, 0.000,
        // 0.000, 1.000)".
        return Text(Components("RGBA", {r, g, b, a}, "F3"));
    }

    int32_t Color::GetHashCode()
    {
        return Hash4(r, g, b, a);
    }

    bool Color::Equals(TarmicObject* other)
    {
        const Color* value = BoxedAs<Color>(other);
        return value != nullptr && SameFloats(&r, &value->r, 4);
    }

    namespace
    {
        uint8_t ChannelByte(float channel)
        {
            // Written as a negated test so that NaN also lands here along with negative values;
            // converting NaN to an integer is undefined.
            if (!(channel >= 0.0f))
                return 0;
            if (channel > 1.0f)
                return 255;
            // The fraction is cut off, not rounded: 0.5 becomes 127.5 and then 127. Only a channel
            // of 1 or more reaches 255 exactly.
            return static_cast<uint8_t>(channel * 255.0f);
        }
    }

    Color32 Color32::FromColor(Color c)
    {
        return Make(ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a));
    }

    Color Color32::ToColor() const
    {
        // Dividing by 255 maps 255 back to exactly 1. A round trip through Color32 can lose a
        // little: 0.5 becomes 127 and returns as about 0.498.
        return Color::Make(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
    }

    TarmicString* Color32::ToString()
    {
        // to_string promotes each byte to int, so channels print as numbers from 0 to 255 and not
        // as characters.
        return Text("RGBA(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ", " + std::to_string(a) + ")");
    }

    // ---- Quaternion ----

    Quaternion Quaternion::AngleAxis(float angle, Vector3 axis)
    {
        return CallInternal<InternalCalls::Quaternion_AngleAxis>(angle, axis);
    }

    Quaternion Quaternion::Inverse(Quaternion rotation)
    {
        return CallInternal<InternalCalls::Quaternion_Inverse>(rotation);
    }

    Quaternion Quaternion::Internal_FromEulerRad(Vector3 euler)
    {
        // Takes radians. The Euler overloads accept degrees and scale them before they come here.
        return CallInternal<InternalCalls::Quaternion_FromEulerRad>(euler);
    }

    Vector3 Quaternion::Internal_ToEulerRad(Quaternion rotation)
    {
        return CallInternal<InternalCalls::Quaternion_ToEulerRad>(rotation);
    }

    Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees)
    {
        return Internal_FromEulerRad(Vector3::Make(xDegrees, yDegrees, zDegrees) * ValueMath::kDegToRad);
    }

    Quaternion Quaternion::Euler(Vector3 degrees)
    {
        return Internal_FromEulerRad(degrees * ValueMath::kDegToRad);
    }

    Vector3 Quaternion::get_eulerDegrees() const
    {
        // The reverse of Euler: the engine answers in radians, which are scaled to degrees only at
        // this point.
        return Internal_ToEulerRad(*this) * ValueMath::kRadToDeg;
    }

    TarmicString* Quaternion::ToString()
    {
        return Text(Components("", {x, y, z, w}, "F1"));
    }

    int32_t Quaternion::GetHashCode()
    {
        return Hash4(x, y, z, w);
    }

    bool Quaternion::Equals(TarmicObject* other)
    {
        const Quaternion* value = BoxedAs<Quaternion>(other);
        return value != nullptr && SameFloats(&x, &value->x, 4);
    }

    // ---- Matrix4x4 ----

    float Matrix4x4::Get(int32_t row, int32_t column) const
    {
        // Columns are stored one after another, so row 1, column 2 is element 9. Only the combined
        // index is range-checked, so row itself must be from 0 to 3.
        return get_Item(row + column * 4);
    }

    void Matrix4x4::Set(int32_t row, int32_t column, float value)
    {
        set_Item(row + column * 4, value);
    }

    float Matrix4x4::get_Item(int32_t index) const
    {
        if (index < 0 || index > 15)
            ValueMath::RaiseBadIndex("Invalid matrix index!");
        return Elements()[index];
    }

    void Matrix4x4::set_Item(int32_t index, float value)
    {
        if (index < 0 || index > 15)
            ValueMath::RaiseBadIndex("Invalid matrix index!");
        Elements()[index] = value;
    }

    Vector4 Matrix4x4::GetColumn(int32_t i) const
    {
        // A column is four neighbouring elements: column 2 is elements 8 to 11.
        return Vector4::Make(get_Item(4 * i), get_Item(4 * i + 1), get_Item(4 * i + 2), get_Item(4 * i + 3));
    }

    void Matrix4x4::SetColumn(int32_t i, Vector4 v)
    {
        // A column out of range fails on this first write, before any element has changed.
        set_Item(4 * i, v.x);
        set_Item(4 * i + 1, v.y);
        set_Item(4 * i + 2, v.z);
        set_Item(4 * i + 3, v.w);
    }

    Vector4 Matrix4x4::GetRow(int32_t i) const
    {
        // Elements of a row are four apart: row 1 is elements 1, 5, 9 and 13.
        return Vector4::Make(get_Item(i), get_Item(i + 4), get_Item(i + 8), get_Item(i + 12));
    }

    void Matrix4x4::SetRow(int32_t i, Vector4 v)
    {
        set_Item(i, v.x);
        set_Item(i + 4, v.y);
        set_Item(i + 8, v.z);
        set_Item(i + 12, v.w);
    }

    Matrix4x4 Matrix4x4::get_zero()
    {
        return Matrix4x4{};
    }

    Matrix4x4 Matrix4x4::get_identity()
    {
        Matrix4x4 m{};
        // The braces above zero all sixteen elements, so only the diagonal is left to set.
        m.m00 = m.m11 = m.m22 = m.m33 = 1.0f;
        return m;
    }

    Matrix4x4 Matrix4x4::Scale(Vector3 v)
    {
        Matrix4x4 m{};
        m.m00 = v.x;
        m.m11 = v.y;
        m.m22 = v.z;
        // Keeps w unchanged, so a scaled point needs no correction afterwards.
        m.m33 = 1.0f;
        return m;
    }

    Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale)
    {
        return CallInternal<InternalCalls::Matrix4x4_TRS>(position, rotation, scale);
    }

    Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
    {
        return CallInternal<InternalCalls::Matrix4x4_Ortho>(left, right, bottom, top, zNear, zFar);
    }

    Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar)
    {
        return CallInternal<InternalCalls::Matrix4x4_Perspective>(fov, aspect, zNear, zFar);
    }

    Matrix4x4 Matrix4x4::Inverse(Matrix4x4 m)
    {
        return CallInternal<InternalCalls::Matrix4x4_Inverse>(m);
    }

    Matrix4x4 Matrix4x4::Transpose(Matrix4x4 m)
    {
        return CallInternal<InternalCalls::Matrix4x4_Transpose>(m);
    }

    bool Matrix4x4::Invert(Matrix4x4 m, Matrix4x4& result)
    {
        return CallInternal<InternalCalls::Matrix4x4_Invert>(m, result);
    }

    bool Matrix4x4::get_isIdentity()
    {
        return CallInternal<InternalCalls::Matrix4x4_get_isIdentity>(*this);
    }

    // Treats v as a point with w = 1 and divides by the resulting w, which projection matrices
    // need. When the bottom row is 0, 0, 0, 1, that w is 1 and the result equals
    // MultiplyPointAffine's. A w of 0 isn't tested for, and the division then gives infinities or
    // NaN.
    Vector3 Matrix4x4::MultiplyPoint(Vector3 v) const
    {
        const float* e = Elements();
        const float px = e[0] * v.x + e[4] * v.y + e[8] * v.z + e[12];
        const float py = e[1] * v.x + e[5] * v.y + e[9] * v.z + e[13];
        const float pz = e[2] * v.x + e[6] * v.y + e[10] * v.z + e[14];
        const float pw = e[3] * v.x + e[7] * v.y + e[11] * v.z + e[15];
        const float inverseW = 1.0f / pw;
        return Vector3::Make(px * inverseW, py * inverseW, pz * inverseW);
    }

    // Ignores the bottom row and skips the division, so it fits only matrices whose bottom row is
    // 0, 0, 0, 1.
    Vector3 Matrix4x4::MultiplyPointAffine(Vector3 v) const
    {
        const float* e = Elements();
        return Vector3::Make(e[0] * v.x + e[4] * v.y + e[8] * v.z + e[12], e[1] * v.x + e[5] * v.y + e[9] * v.z + e[13],
            e[2] * v.x + e[6] * v.y + e[10] * v.z + e[14]);
    }

    // Leaves out the translation in elements 12 to 14, as a direction has no position. For a
    // matrix that moves by (5, 0, 0), the vector (1, 0, 0) stays as it is, while the same value as
    // a point becomes (6, 0, 0). Scale still applies, so the length can change.
    Vector3 Matrix4x4::MultiplyVector(Vector3 v) const
    {
        const float* e = Elements();
        return Vector3::Make(e[0] * v.x + e[4] * v.y + e[8] * v.z, e[1] * v.x + e[5] * v.y + e[9] * v.z, e[2] * v.x + e[6] * v.y + e[10] * v.z);
    }

    Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b)
    {
        Matrix4x4 out{};
        const float* l = a.Elements();
        const float* r = b.Elements();
        float* o = out.Elements();
        for (int column = 0; column < 4; ++column)
        {
            for (int row = 0; row < 4; ++row)
            {
                // Row of a times column of b. Element 9, at row 1 and column 2, is l[1] * r[8] +
                // l[5] * r[9] + l[9] * r[10] + l[13] * r[11]. Applied to a vector, the product
                // therefore acts with b first and a second.
                o[row + column * 4] = l[row] * r[column * 4] + l[row + 4] * r[column * 4 + 1] + l[row + 8] * r[column * 4 + 2]
                    + l[row + 12] * r[column * 4 + 3];
            }
        }
        return out;
    }

    Vector4 operator*(const Matrix4x4& m, Vector4 v)
    {
        const float* e = m.Elements();
        return Vector4::Make(e[0] * v.x + e[4] * v.y + e[8] * v.z + e[12] * v.w, e[1] * v.x + e[5] * v.y + e[9] * v.z + e[13] * v.w,
            e[2] * v.x + e[6] * v.y + e[10] * v.z + e[14] * v.w, e[3] * v.x + e[7] * v.y + e[11] * v.z + e[15] * v.w);
    }

    bool operator==(const Matrix4x4& a, const Matrix4x4& b)
    {
        for (int column = 0; column < 4; ++column)
        {
            // Uses Vector4's own == on whole columns, a separate path from Equals, which compares
            // single elements through SameFloats.
            if (!(a.GetColumn(column) == b.GetColumn(column)))
                return false;
        }
        return true;
    }

    namespace
    {
        // Sixteen elements in row order, a tab between columns and a line feed after each row.
        std::string MatrixText(const Matrix4x4& m, const char* format)
        {
            std::string text;
            for (int row = 0; row < 4; ++row)
            {
                for (int column = 0; column < 4; ++column)
                {
                    // Get turns the column storage into reading order; walking the elements
                    // directly would print the transpose.
                    text += FormatFloat(m.Get(row, column), format);
                    text += column < 3 ? "\t" : "\n";
                }
            }
            return text;
        }
    }

    TarmicString* Matrix4x4::ToString()
    {
        return Text(MatrixText(*this, "F5"));
    }

    TarmicString* Matrix4x4::ToString(TarmicString* format)
    {
        return Text(MatrixText(*this, FormatOf(format).c_str()));
    }

    int32_t Matrix4x4::GetHashCode()
    {
        int32_t h[4];
        for (int column = 0; column < 4; ++column)
            h[column] = GetColumn(column).GetHashCode();
        // Mixes the four column hashes with the same shifts that Hash4 uses for four components.
        return static_cast<int32_t>(static_cast<uint32_t>(h[0]) ^ (static_cast<uint32_t>(h[1]) << 2) ^ static_cast<uint32_t>(h[2] >> 2)
            ^ static_cast<uint32_t>(h[3] >> 1));
    }

    bool Matrix4x4::Equals(TarmicObject* other)
    {
        const Matrix4x4* value = BoxedAs<Matrix4x4>(other);
        return value != nullptr && SameFloats(Elements(), value->Elements(), 16);
    }

    // ---- Ray, Bounds, Plane, Rect ----

    TarmicString* Ray::ToString()
    {
        return Text("Origin: " + Components("", {m_Origin.x, m_Origin.y, m_Origin.z}, "F1") + ", Dir: "
            + Components("", {m_Direction.x, m_Direction.y, m_Direction.z}, "F1"));
    }

    void Bounds::set_min(Vector3 value)
    {
        // The box is kept as a centre and half-sizes, so the old maximum must be read before
        // either field changes. On one axis, moving the minimum of a box from 0 to 4 up to 2 gives
        // an extent of 1 and a centre of 3.
        const Vector3 oldMax = get_max();
        m_Extents = (oldMax - value) * 0.5f;
        m_Center = value + m_Extents;
    }

    void Bounds::set_max(Vector3 value)
    {
        const Vector3 oldMin = get_min();
        m_Extents = (value - oldMin) * 0.5f;
        m_Center = oldMin + m_Extents;
    }

    void Bounds::SetMinMax(Vector3 min, Vector3 max)
    {
        m_Extents = (max - min) * 0.5f;
        // Uses the extents just assigned, so the two lines can't be swapped. A min above max isn't
        // reordered and gives negative extents.
        m_Center = min + m_Extents;
    }

    void Bounds::GrowToInclude(Vector3 point)
    {
        // Both corners are worked out before SetMinMax writes anything. An axis from 0 to 2 that
        // grows to 5 ends with centre 2.5 and extent 2.5.
        SetMinMax(Vector3::Min(get_min(), point), Vector3::Max(get_max(), point));
    }

    void Bounds::GrowToInclude(Bounds bounds)
    {
        // Two opposite corners are enough, because the box is aligned to the axes and they hold
        // its extreme values.
        GrowToInclude(bounds.m_Center - bounds.m_Extents);
        GrowToInclude(bounds.m_Center + bounds.m_Extents);
    }

    void Bounds::Expand(float amount)
    {
        // The amount is added to the full size, half on each side, and the centre stays put:
        // expanding a size of 4 by 2 takes the extent from 2 to 3 and the size to 6. A negative
        // amount shrinks the box.
        amount *= 0.5f;
        m_Extents = m_Extents + Vector3::Make(amount, amount, amount);
    }

    void Bounds::Expand(Vector3 amount)
    {
        m_Extents = m_Extents + amount * 0.5f;
    }

    bool Bounds::Intersects(Bounds other) const
    {
        const Vector3 minA = get_min();
        const Vector3 maxA = get_max();
        const Vector3 minB = other.get_min();
        const Vector3 maxB = other.get_max();
        // The ranges must overlap on all three axes, and touching counts: 0 to 1 and 1 to 2
        // intersect.
        return minA.x <= maxB.x && maxA.x >= minB.x && minA.y <= maxB.y && maxA.y >= minB.y && minA.z <= maxB.z && maxA.z >= minB.z;
    }

    bool Bounds::Contains(Vector3 point)
    {
        return CallInternal<InternalCalls::Bounds_Contains>(*this, point);
    }

    float Bounds::SqrDistance(Vector3 point)
    {
        return CallInternal<InternalCalls::Bounds_SqrDistance>(*this, point);
    }

    bool Bounds::IntersectRay(Ray ray)
    {
        // The other overload needs somewhere to write the distance; this caller only wants the yes
        // or no.
        float distance = 0.0f;
        return IntersectRay(ray, distance);
    }

    bool Bounds::IntersectRay(Ray ray, float& distance)
    {
        // The ray goes before the box here, unlike the other Bounds calls, which pass the box
        // first.
        return CallInternal<InternalCalls::Bounds_IntersectRay>(ray, *this, distance);
    }

    Vector3 Bounds::ClosestPoint(Vector3 point)
    {
        return CallInternal<InternalCalls::Bounds_GetClosestPoint>(*this, point);
    }

    namespace
    {
        std::string BoundsText(const Bounds& b, const char* format)
        {
            return "Center: " + Components("", {b.m_Center.x, b.m_Center.y, b.m_Center.z}, format) + ", Extents: "
                + Components("", {b.m_Extents.x, b.m_Extents.y, b.m_Extents.z}, format);
        }
    }

    TarmicString* Bounds::ToString()
    {
        return Text(BoundsText(*this, "F1"));
    }

    TarmicString* Bounds::ToString(TarmicString* format)
    {
        return Text(BoundsText(*this, FormatOf(format).c_str()));
    }

    int32_t Bounds::GetHashCode()
    {
        return static_cast<int32_t>(static_cast<uint32_t>(m_Center.GetHashCode()) ^ (static_cast<uint32_t>(m_Extents.GetHashCode()) << 2));
    }

    bool Bounds::Equals(TarmicObject* other)
    {
        const Bounds* value = BoxedAs<Bounds>(other);
        // Centre and extents are compared as two runs of three, so nothing is assumed about how
        // the two fields lie relative to each other.
        return value != nullptr && SameFloats(&m_Center.x, &value->m_Center.x, 3) && SameFloats(&m_Extents.x, &value->m_Extents.x, 3);
    }

    // Solves for the distance along the ray at which dot(normal, point) + m_Distance is 0. With
    // normal (0, 1, 0), distance 0, origin (0, 5, 0) and direction (0, -1, 0), v is -1 and n is
    // -5, so enter is 5 and the result is true.
    bool Plane::Raycast(Ray ray, float& enter) const
    {
        const float v = Vector3::Dot(ray.m_Direction, m_Normal);
        const float n = -Vector3::Dot(ray.m_Origin, m_Normal) - m_Distance;
        // Mathf.Approximately(v, 0).
        const float magnitude = std::fabs(v);
        // The scaled term is always smaller than magnitude itself, so only the fixed floor of
        // about 9.4e-38 decides: a ray counts as parallel only when v is practically zero.
        const float tolerance = std::fmax(1e-6f * magnitude, 1.17549435e-38f * 8.0f);
        if (magnitude < tolerance)
        {
            enter = 0.0f;
            return false;
        }
        enter = n / v;
        // A plane behind the origin returns false but leaves the negative distance in enter,
        // whereas a parallel ray leaves 0. A ray that starts on the plane also gives 0 and false.
        return enter > 0.0f;
    }

    TarmicString* Rect::ToString()
    {
        return Text("(x:" + FormatFloat(m_XMin, "F2") + ", y:" + FormatFloat(m_YMin, "F2") + ", width:" + FormatFloat(m_Width, "F2")
            + ", height:" + FormatFloat(m_Height, "F2") + ")");
    }

    int32_t Rect::GetHashCode()
    {
        // Width is mixed in second and y third.
        return Hash4(m_XMin, m_Width, m_YMin, m_Height);
    }

    bool Rect::Equals(TarmicObject* other)
    {
        const Rect* value = BoxedAs<Rect>(other);
        // Reads all four fields as one run from m_XMin, so they must stay adjacent, with m_XMin
        // first.
        return value != nullptr && SameFloats(&m_XMin, &value->m_XMin, 4);
    }

    // ---- LayerMask ----

    TarmicString* LayerMask::LayerToName(int32_t layer)
    {
        return CallInternal<InternalCalls::LayerMask_LayerToName>(layer);
    }

    int32_t LayerMask::NameToLayer(TarmicString* layerName)
    {
        return CallInternal<InternalCalls::LayerMask_NameToLayer>(layerName);
    }

    int32_t LayerMask::GetMask(Tarmic::Array<TarmicString*>* layerNames)
    {
        if (layerNames == nullptr)
            Tarmic::RaiseNullReference();
        // Unsigned, so that layer 31 can set the top bit without signed overflow; the returned int
        // is then negative. An empty array gives 0.
        uint32_t mask = 0;
        for (uint32_t i = 0; i < layerNames->Length(); ++i)
        {
            const int32_t layer = NameToLayer((*layerNames)[i]);
            // A lookup result of -1 adds no bit, and a repeated name sets the same bit again.
            // Layers 3 and 8 give 8 + 256 = 264. The & 31 keeps the shift count below 32, beyond
            // which the shift would be undefined.
            if (layer != -1)
                mask |= 1u << (static_cast<uint32_t>(layer) & 31u);
        }
        return static_cast<int32_t>(mask);
    }
}

// One line for each type implemented above, with its full name because these lines stand outside
// the namespace.
TARMIC_DEFINE_TABLE(OrvixEngine::Vector2)
TARMIC_DEFINE_TABLE(OrvixEngine::Vector3)
TARMIC_DEFINE_TABLE(OrvixEngine::Vector4)
TARMIC_DEFINE_TABLE(OrvixEngine::Color)
TARMIC_DEFINE_TABLE(OrvixEngine::Color32)
TARMIC_DEFINE_TABLE(OrvixEngine::Quaternion)
TARMIC_DEFINE_TABLE(OrvixEngine::Matrix4x4)
TARMIC_DEFINE_TABLE(OrvixEngine::Ray)
TARMIC_DEFINE_TABLE(OrvixEngine::Bounds)
TARMIC_DEFINE_TABLE(OrvixEngine::Plane)
TARMIC_DEFINE_TABLE(OrvixEngine::Rect)
TARMIC_DEFINE_TABLE(OrvixEngine::LayerMask)
