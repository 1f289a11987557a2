// The engine's plain value types as scripts hold them: vectors, colours, rotations, matrices and
// geometry, with their script members. Their layouts match the native types the internal calls and
// the field serialization copy them to and from. Arithmetic is single precision in the order the
// formulas are written; these sources are compiled without multiply-add contraction.
#pragma once

#include <cmath>
#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"

// Supplies the small structs that scripts pass by value, with their short arithmetic written
// inline. Each struct states its script name and its fields in storage order, is built through a
// static Make or a braced list, and keeps no state outside its own fields. The larger types rest
// on the smaller ones: Ray and Plane normalise through Vector3, Bounds holds a centre and half
// size as two Vector3, and a matrix is compared through Vector4. The vector comparisons subtract
// first and then test the squared length of the difference against one shared epsilon. The table
// lines at the end name the same structs once more for the script runtime.
struct TarmicString;

namespace OrvixEngine
{
    // Named ahead of their definitions because Vector2 declares conversions with Vector3, and
    // Vector4 with Color, before either is complete. A declaration may return or refer to an
    // incomplete type; a body that uses its fields must come after the full definition.
    struct Vector3;
    struct Color;

    namespace ValueMath
    {
        // Below this squared difference two vectors are ==; the float nearest 1e-10.
        constexpr float kEqualitySqrEpsilon = 9.99999944e-11f;
        // Normalisation gives zero at or below this magnitude.
        constexpr float kNormalizeEpsilon = 1e-5f;
        // Pi / 180, rounded to float: 180 * 0.0174532924 gives about 3.14159.
        constexpr float kDegToRad = 0.0174532924f;
        // 180 / pi. The two factors are rounded separately, so degrees turned to radians and back
        // may differ in the last bits.
        constexpr float kRadToDeg = 57.29578f;

        // The class library's float hash: the bit pattern as a signed integer.
        int32_t FloatHash(float value);
        // Float equality under which two NaNs are equal (Equals, not ==).
        inline bool SameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
        // Raises IndexOutOfRangeException with the type's message.
        [[noreturn]] void RaiseBadIndex(const char* message);
    }

    // Two floats and no constructor. Braces fill x and then y, in the order of the field lines, so
    // swapping those lines would silently swap the arguments of Make as well as change the layout.
    struct Vector2
    {
        TARMIC_STRUCT(Vector2, "OrvixEngine", "Vector2")
        TARMIC_FIELD(float, x, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, y, Tarmic::kFieldPublic)
        TARMIC_METHOD(ToString, Tarmic::kOverride)
        TARMIC_METHOD(GetHashCode, Tarmic::kOverride)
        TARMIC_METHOD(Equals, Tarmic::kOverride)

        static Vector2 Make(float inX, float inY) { return Vector2{inX, inY}; }
        static Vector2 get_zero() { return Make(0.0f, 0.0f); }
        static Vector2 get_one() { return Make(1.0f, 1.0f); }
        static Vector2 get_up() { return Make(0.0f, 1.0f); }
        static Vector2 get_right() { return Make(1.0f, 0.0f); }

        float get_Item(int32_t index) const;
        void set_Item(int32_t index, float value);
        // (3, 4) gives sqrt(9 + 16) = 5. The squares are formed in single precision, so a
        // component above about 1.8e19 overflows to infinity and the magnitude with it.
        float get_magnitude() const { return std::sqrt(x * x + y * y); }
        // Spares the square root when lengths are merely compared, provided the limit is squared
        // too: test against 25 for a length of 5.
        float get_squaredMagnitude() const { return x * x + y * y; }
        static float SquaredMagnitude(Vector2 v) { return v.x * v.x + v.y * v.y; }
        // Works on this vector in place, while get_normalized is const and hands back a separate
        // value.
        void Normalize();
        Vector2 get_normalized() const;
        static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
        static Vector2 Scale(Vector2 a, Vector2 b) { return Make(a.x * b.x, a.y * b.y); }
        static float Angle(Vector2 from, Vector2 to);
        // The script conversions: z dropped, z = 0.
        static Vector2 FromVector3(const Vector3& v);
        Vector3 ToVector3() const;

        TarmicString* ToString();
        int32_t GetHashCode();
        bool Equals(TarmicObject* other);
    };

    inline Vector2 operator+(Vector2 a, Vector2 b) { return Vector2::Make(a.x + b.x, a.y + b.y); }
    inline Vector2 operator-(Vector2 a, Vector2 b) { return Vector2::Make(a.x - b.x, a.y - b.y); }
    inline Vector2 operator*(Vector2 v, float s) { return Vector2::Make(v.x * s, v.y * s); }
    // There is no check for a zero divisor: floating-point division raises nothing, so 1 / 0 gives
    // infinity and 0 / 0 gives NaN in that component.
    inline Vector2 operator/(Vector2 v, float s) { return Vector2::Make(v.x / s, v.y / s); }
    // Approximate; both are false when the difference holds a NaN.
    inline bool operator==(Vector2 a, Vector2 b) { return Vector2::SquaredMagnitude(a - b) < ValueMath::kEqualitySqrEpsilon; }
    // Spelled with >= and not as the negation of ==, which would make it true for a NaN. Two
    // vectors holding the same infinity also fall in this case, because infinity minus infinity is
    // NaN. Code that needs a definite answer for such input can't rely on either operator.
    inline bool operator!=(Vector2 a, Vector2 b) { return Vector2::SquaredMagnitude(a - b) >= ValueMath::kEqualitySqrEpsilon; }

    // The type that Ray, Bounds and Plane are built from, so a change to its size or field order
    // changes their layouts as well.
    struct Vector3
    {
        // The two ToString lines spell out the member pointer type because the bare name would
        // stand for both overloads. A further overload of a listed method needs the same form.
        TARMIC_STRUCT(Vector3, "OrvixEngine", "Vector3")
        TARMIC_FIELD(float, x, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, y, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, z, Tarmic::kFieldPublic)
        TARMIC_METHOD_OVERLOAD(ToString, Tarmic::kOverride, TarmicString* (Vector3::*)())
        TARMIC_METHOD_OVERLOAD(ToString, Tarmic::kMethodPublic, TarmicString* (Vector3::*)(TarmicString*))
        TARMIC_METHOD(GetHashCode, Tarmic::kOverride)
        TARMIC_METHOD(Equals, Tarmic::kOverride)

        static Vector3 Make(float inX, float inY, float inZ = 0.0f) { return Vector3{inX, inY, inZ}; }
        static Vector3 get_zero() { return Make(0.0f, 0.0f, 0.0f); }
        static Vector3 get_one() { return Make(1.0f, 1.0f, 1.0f); }
        // Fixes the axis convention: forward is +z, up is +y and right is +x, with back, down and
        // left as their negatives.
        static Vector3 get_forward() { return Make(0.0f, 0.0f, 1.0f); }
        static Vector3 get_back() { return Make(0.0f, 0.0f, -1.0f); }
        static Vector3 get_up() { return Make(0.0f, 1.0f, 0.0f); }
        static Vector3 get_down() { return Make(0.0f, -1.0f, 0.0f); }
        static Vector3 get_right() { return Make(1.0f, 0.0f, 0.0f); }
        static Vector3 get_left() { return Make(-1.0f, 0.0f, 0.0f); }

        float get_Item(int32_t index) const;
        void set_Item(int32_t index, float value);
        // get_magnitude and Normalize both take their length from here, so they share its overflow
        // limit: components near 1e20 give infinity.
        static float Magnitude(Vector3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
        float get_magnitude() const { return Magnitude(*this); }
        static float SquaredMagnitude(Vector3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
        float get_squaredMagnitude() const { return SquaredMagnitude(*this); }
        // (3, 0, 4) has magnitude 5 and becomes (0.6, 0, 0.8), while (1e-6, 0, 0) is too short to
        // give a reliable direction and becomes zero. The test is written as "greater than", so a
        // NaN magnitude fails it and gives zero too. If finite components overflow the magnitude
        // to infinity, each division yields 0. Callers must therefore expect a zero vector as well
        // as a unit one.
        static Vector3 Normalize(Vector3 v)
        {
            const float m = Magnitude(v);
            return m > ValueMath::kNormalizeEpsilon ? Make(v.x / m, v.y / m, v.z / m) : get_zero();
        }
        // Passing an argument selects the static overload, so this doesn't call itself.
        void Normalize() { *this = Normalize(*this); }
        Vector3 get_normalized() const { return Normalize(*this); }
        // For two unit vectors this is the cosine of the angle between them: 1 when they point the
        // same way, 0 at a right angle, -1 when opposite.
        static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
        static float Distance(Vector3 a, Vector3 b);
        static Vector3 Lerp(Vector3 a, Vector3 b, float t);
        static Vector3 Scale(Vector3 a, Vector3 b) { return Make(a.x * b.x, a.y * b.y, a.z * b.z); }
        // Changes this vector, unlike the static overload of the same name, which returns the
        // product and leaves its inputs alone.
        void Scale(Vector3 s)
        {
            x *= s.x;
            y *= s.y;
            z *= s.z;
        }
        // Works per component, so the result may be neither input: (1, 5, 2) and (3, 4, 2) give
        // (1, 4, 2). A comparison with NaN is false and picks b's component. A NaN in a is thus
        // replaced, while one in b comes through, and swapping the arguments can change the
        // result.
        static Vector3 Min(Vector3 a, Vector3 b) { return Make(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z); }
        // Treats NaN as Min does: b's component is taken whenever the comparison fails.
        static Vector3 Max(Vector3 a, Vector3 b) { return Make(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z); }

        TarmicString* ToString();
        TarmicString* ToString(TarmicString* format);
        int32_t GetHashCode();
        bool Equals(TarmicObject* other);
    };

    inline Vector3 operator+(Vector3 a, Vector3 b) { return Vector3::Make(a.x + b.x, a.y + b.y, a.z + b.z); }
    inline Vector3 operator-(Vector3 a, Vector3 b) { return Vector3::Make(a.x - b.x, a.y - b.y, a.z - b.z); }
    inline Vector3 operator-(Vector3 v) { return Vector3::Make(-v.x, -v.y, -v.z); }
    inline Vector3 operator*(Vector3 v, float s) { return Vector3::Make(v.x * s, v.y * s, v.z * s); }
    // The same product with the scalar on the left, so that both 2.0f * v and v * 2.0f compile.
    inline Vector3 operator*(float s, Vector3 v) { return Vector3::Make(v.x * s, v.y * s, v.z * s); }
    inline Vector3 operator/(Vector3 v, float s) { return Vector3::Make(v.x / s, v.y / s, v.z / s); }
    // The limit applies to the squared distance, so vectors closer than about 1e-5 are equal: a
    // gap of 1e-6 squares to 1e-12 and passes, a gap of 1e-4 squares to 1e-8 and fails. The gap is
    // absolute and doesn't grow with the components. Nor is the relation transitive: a may equal b
    // and b equal c while a and c differ, so it doesn't suit sorting or lookup keys.
    inline bool operator==(Vector3 a, Vector3 b) { return Vector3::SquaredMagnitude(a - b) < ValueMath::kEqualitySqrEpsilon; }
    inline bool operator!=(Vector3 a, Vector3 b) { return Vector3::SquaredMagnitude(a - b) >= ValueMath::kEqualitySqrEpsilon; }

    struct Vector4
    {
        TARMIC_STRUCT(Vector4, "OrvixEngine", "Vector4")
        TARMIC_FIELD(float, x, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, y, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, z, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, w, Tarmic::kFieldPublic)
        TARMIC_METHOD(ToString, Tarmic::kOverride)
        TARMIC_METHOD(GetHashCode, Tarmic::kOverride)
        TARMIC_METHOD(Equals, Tarmic::kOverride)

        static Vector4 Make(float inX, float inY, float inZ, float inW) { return Vector4{inX, inY, inZ, inW}; }
        static Vector4 get_zero() { return Make(0.0f, 0.0f, 0.0f, 0.0f); }
        float get_Item(int32_t index) const;
        void set_Item(int32_t index, float value);
        static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
        // Goes through Dot with the vector itself, as get_squaredMagnitude does, so the two agree.
        static float SquaredMagnitude(Vector4 v) { return Dot(v, v); }
        float get_squaredMagnitude() const { return Dot(*this, *this); }
        // Component by component: x-r, y-g, z-b, w-a.
        static Vector4 FromColor(const Color& c);
        Color ToColor() const;

        TarmicString* ToString();
        int32_t GetHashCode();
        bool Equals(TarmicObject* other);
    };

    // The comparisons below depend on this operator, since they measure the difference of their
    // operands.
    inline Vector4 operator-(Vector4 a, Vector4 b) { return Vector4::Make(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
    inline Vector4 operator/(Vector4 v, float s) { return Vector4::Make(v.x / s, v.y / s, v.z / s, v.w / s); }
    // All four components share one limit. A difference of 6e-6 in a single component squares to
    // 3.6e-11 and still counts as equal, but the same difference in all four sums to 1.44e-10 and
    // doesn't.
    inline bool operator==(Vector4 a, Vector4 b) { return Vector4::SquaredMagnitude(a - b) < ValueMath::kEqualitySqrEpsilon; }
    inline bool operator!=(Vector4 a, Vector4 b) { return Vector4::SquaredMagnitude(a - b) >= ValueMath::kEqualitySqrEpsilon; }

    // Four float channels, nominally 0 to 1. Neither Make nor the scaling operator clamps them, so
    // values outside that range can be held and passed on; the limit is applied on conversion to
    // Color32.
    struct Color
    {
        TARMIC_STRUCT(Color, "OrvixEngine", "Color")
        TARMIC_FIELD(float, r, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, g, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, b, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, a, Tarmic::kFieldPublic)
        TARMIC_METHOD(ToString, Tarmic::kOverride)
        TARMIC_METHOD(GetHashCode, Tarmic::kOverride)
        TARMIC_METHOD(Equals, Tarmic::kOverride)

        static Color Make(float red, float green, float blue, float alpha = 1.0f) { return Color{red, green, blue, alpha}; }
        static Color get_red() { return Make(1.0f, 0.0f, 0.0f, 1.0f); }
        static Color get_white() { return Make(1.0f, 1.0f, 1.0f, 1.0f); }
        static Color get_black() { return Make(0.0f, 0.0f, 0.0f, 1.0f); }
        // Not the pure (1, 1, 0): green is a little below 1 and blue a little above 0, so a test
        // against a hand-written pure yellow fails.
        static Color get_yellow() { return Make(1.0f, 0.921568632f, 0.0156862754f, 1.0f); }
        static Color get_cyan() { return Make(0.0f, 1.0f, 1.0f, 1.0f); }
        static Color get_grey() { return Make(0.5f, 0.5f, 0.5f, 1.0f); }
        // Differs from get_black in alpha alone.
        static Color get_clear() { return Make(0.0f, 0.0f, 0.0f, 0.0f); }
        static Color Lerp(Color from, Color to, float t);

        TarmicString* ToString();
        int32_t GetHashCode();
        bool Equals(TarmicObject* other);
    };

    // Alpha is scaled along with the colour: white * 0.5f is (0.5, 0.5, 0.5, 0.5), half
    // transparent as well as grey. To dim a colour and keep its opacity, restore alpha afterwards.
    inline Color operator*(Color c, float s) { return Color::Make(c.r * s, c.g * s, c.b * s, c.a * s); }

    // One byte per channel, four bytes in all, so converting from Color loses precision. A channel
    // of 0.5 becomes 127.5 and is cut to 127, and 0.999 becomes 254.7 and is cut to 254; 255 takes
    // a full 1.
    struct Color32
    {
        TARMIC_STRUCT(Color32, "OrvixEngine", "Color32")
        TARMIC_FIELD(uint8_t, r, Tarmic::kFieldPublic)
        TARMIC_FIELD(uint8_t, g, Tarmic::kFieldPublic)
        TARMIC_FIELD(uint8_t, b, Tarmic::kFieldPublic)
        TARMIC_FIELD(uint8_t, a, Tarmic::kFieldPublic)
        TARMIC_METHOD(ToString, Tarmic::kOverride)

        static Color32 Make(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) { return Color32{red, green, blue, alpha}; }
        // Below 0 (and NaN) gives 0, above 1 gives 255, otherwise the channel times 255 truncated.
        static Color32 FromColor(Color c);
        Color ToColor() const;

        TarmicString* ToString();
    };

    // A rotation with vector part x, y, z and scalar part w. Make stores what it is given without
    // normalising it, and the rotation operator below expects unit length.
    struct Quaternion
    {
        TARMIC_STRUCT(Quaternion, "OrvixEngine", "Quaternion")
        TARMIC_FIELD(float, x, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, y, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, z, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, w, Tarmic::kFieldPublic)
        TARMIC_METHOD(ToString, Tarmic::kOverride)
        TARMIC_METHOD(GetHashCode, Tarmic::kOverride)
        TARMIC_METHOD(Equals, Tarmic::kOverride)

        static Quaternion Make(float inX, float inY, float inZ, float inW) { return Quaternion{inX, inY, inZ, inW}; }
        // w is 1 and not 0: as a factor in the product it leaves the other operand unchanged,
        // whereas four zeros would turn any finite product into zero.
        static Quaternion get_identity() { return Make(0.0f, 0.0f, 0.0f, 1.0f); }
        // For unit quaternions 1 means the same components. A quaternion and its negation give -1,
        // although they rotate a vector identically, so != reports those two as different.
        static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
        // The four below reach the engine through internal calls.
        static Quaternion AngleAxis(float angle, Vector3 axis);
        static Quaternion Inverse(Quaternion rotation);
        static Quaternion Internal_FromEulerRad(Vector3 euler);
        static Vector3 Internal_ToEulerRad(Quaternion rotation);
        static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
        static Quaternion Euler(Vector3 degrees);
        Vector3 get_eulerDegrees() const;

        TarmicString* ToString();
        int32_t GetHashCode();
        bool Equals(TarmicObject* other);
    };

    // Hamilton product: r first, then l.
    inline Quaternion operator*(Quaternion l, Quaternion r)
    {
        // The order of the operands matters, because the subtracted cross terms change sign when
        // they are swapped. Two quarter turns about z, each (0, 0, 0.7071, 0.7071), give z = 0.5 +
        // 0.5 = 1 and w = 0.5 - 0.5 = 0, which is the half turn (0, 0, 1, 0).
        return Quaternion::Make(l.w * r.x + l.x * r.w + l.y * r.z - l.z * r.y, l.w * r.y + l.y * r.w + l.z * r.x - l.x * r.z,
            l.w * r.z + l.z * r.w + l.x * r.y - l.y * r.x, l.w * r.w - l.x * r.x - l.y * r.y - l.z * r.z);
    }

    // Rotates p by q as its rotation matrix would; q is not normalised first.
    inline Vector3 operator*(Quaternion q, Vector3 p)
    {
        // The doubled components are formed first, because every product in the matrix below
        // carries a factor of 2.
        const float X = q.x * 2.0f;
        const float Y = q.y * 2.0f;
        const float Z = q.z * 2.0f;
        const float xx = q.x * X;
        const float yy = q.y * Y;
        const float zz = q.z * Z;
        const float xy = q.x * Y;
        const float xz = q.x * Z;
        const float yz = q.y * Z;
        // The products with w carry the sense of the turn. They appear with opposite signs in
        // mirrored matrix positions, so a flipped sign there would rotate the other way.
        const float wx = q.w * X;
        const float wy = q.w * Y;
        const float wz = q.w * Z;
        // Each argument is one matrix row times p. For a quarter turn about z, zz and wz are both
        // 1, so (1, 0, 0) becomes (1 - 1, 0 + 1, 0) = (0, 1, 0). The diagonal's "1 -" assumes unit
        // length: the half turn (0, 0, 1, 0) takes x = 1 to -1, but (0, 0, 2, 0) makes zz 8 and
        // takes it to -7, stretching the vector.
        return Vector3::Make((1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
            (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
            (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z);
    }

    // The only comparison scripts have: different unless nearly the same rotation.
    inline bool operator!=(Quaternion a, Quaternion b) { return Quaternion::Dot(a, b) <= 0.99999899f; }

    // Column-major, as the native matrix: element (row, column) at row + column * 4.
    struct Matrix4x4
    {
        // The names read row and then column, yet the lines run down each column in turn: m13 is
        // row 1, column 3 and sits at 1 + 3 * 4 = 13. Sorting them into reading order would
        // transpose every matrix exchanged with the engine.
        TARMIC_STRUCT(Matrix4x4, "OrvixEngine", "Matrix4x4")
        TARMIC_FIELD(float, m00, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m10, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m20, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m30, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m01, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m11, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m21, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m31, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m02, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m12, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m22, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m32, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m03, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m13, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m23, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m33, Tarmic::kFieldPublic)
        TARMIC_METHOD_OVERLOAD(ToString, Tarmic::kOverride, TarmicString* (Matrix4x4::*)())
        TARMIC_METHOD_OVERLOAD(ToString, Tarmic::kMethodPublic, TarmicString* (Matrix4x4::*)(TarmicString*))
        TARMIC_METHOD(GetHashCode, Tarmic::kOverride)
        TARMIC_METHOD(Equals, Tarmic::kOverride)
        TARMIC_METHOD(get_isIdentity)

        float* Elements() { return &m00; }
        // Presents the sixteen fields as one array starting at m00, which holds as long as they
        // stay adjacent and in column order. The pointer leads into this matrix, so it mustn't
        // outlive it.
        const float* Elements() const { return &m00; }
        float Get(int32_t row, int32_t column) const;
        void Set(int32_t row, int32_t column, float value);
        float get_Item(int32_t index) const;
        void set_Item(int32_t index, float value);
        Vector4 GetColumn(int32_t i) const;
        void SetColumn(int32_t i, Vector4 v);
        Vector4 GetRow(int32_t i) const;
        void SetRow(int32_t i, Vector4 v);
        static Matrix4x4 get_zero();
        static Matrix4x4 get_identity();
        static Matrix4x4 Scale(Vector3 v);

        // These reach the engine through internal calls.
        static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
        static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
        static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
        static Matrix4x4 Inverse(Matrix4x4 m);
        // Passes a copy to the static form, so this matrix stays as it is. The result isn't
        // cached: each use computes the inverse again, so keep it in a local when it is needed
        // repeatedly.
        Matrix4x4 get_inverse() const { return Inverse(*this); }
        static Matrix4x4 Transpose(Matrix4x4 m);
        Matrix4x4 get_transpose() const { return Transpose(*this); }
        static bool Invert(Matrix4x4 m, Matrix4x4& result);
        bool get_isIdentity();

        Vector3 MultiplyPoint(Vector3 v) const;
        Vector3 MultiplyPointAffine(Vector3 v) const;
        Vector3 MultiplyVector(Vector3 v) const;

        TarmicString* ToString();
        TarmicString* ToString(TarmicString* format);
        int32_t GetHashCode();
        bool Equals(TarmicObject* other);
    };

    Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
    Vector4 operator*(const Matrix4x4& m, Vector4 v);
    // Column by column with the approximate Vector4 ==.
    bool operator==(const Matrix4x4& a, const Matrix4x4& b);
    // A plain negation, so a matrix holding a NaN is != even to itself. That differs from the
    // vector operators, where both comparisons are false.
    inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

    // An origin and a direction. Make is what normalises the direction; filling the fields
    // directly with braces bypasses that step.
    struct Ray
    {
        TARMIC_STRUCT(Ray, "OrvixEngine", "Ray")
        TARMIC_FIELD(Vector3, m_Origin, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector3, m_Direction, Tarmic::kFieldPrivate)
        TARMIC_METHOD(ToString, Tarmic::kOverride)

        // The direction is normalised (to zero at or below magnitude 1e-5).
        static Ray Make(Vector3 origin, Vector3 direction) { return Ray{origin, Vector3::Normalize(direction)}; }
        Vector3 get_origin() const { return m_Origin; }
        // The normalised direction, not the vector given to Make, whose length is lost.
        Vector3 get_direction() const { return m_Direction; }
        // With a unit direction the parameter is a true distance. From origin (1, 0, 0) with
        // direction (0, 0, 2), stored as (0, 0, 1), GetPoint(3) is (1, 0, 3). Negative distances
        // lie behind the origin, and a zero direction returns the origin for any finite distance.
        Vector3 GetPoint(float distance) const { return m_Origin + m_Direction * distance; }

        TarmicString* ToString();
    };

    // An axis-aligned box kept as its centre and half its size; corners and full size are worked
    // out on request. A size of (2, 4, 6) is stored as extents (1, 2, 3). Signs aren't checked, so
    // a negative size puts get_min above get_max on that axis.
    struct Bounds
    {
        // The private flag describes the fields to scripts. In C++ they remain accessible, which
        // the braces in Make and the free comparison operators rely on.
        TARMIC_STRUCT(Bounds, "OrvixEngine", "Bounds")
        TARMIC_FIELD(Vector3, m_Center, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector3, m_Extents, Tarmic::kFieldPrivate)
        TARMIC_METHOD_OVERLOAD(ToString, Tarmic::kOverride, TarmicString* (Bounds::*)())
        TARMIC_METHOD_OVERLOAD(ToString, Tarmic::kMethodPublic, TarmicString* (Bounds::*)(TarmicString*))
        TARMIC_METHOD(GetHashCode, Tarmic::kOverride)
        TARMIC_METHOD(Equals, Tarmic::kOverride)

        static Bounds Make(Vector3 center, Vector3 size) { return Bounds{center, size * 0.5f}; }
        Vector3 get_center() const { return m_Center; }
        // Moves the whole box: the extents stay, so both corners shift by the same amount.
        void set_center(Vector3 value) { m_Center = value; }
        Vector3 get_extents() const { return m_Extents; }
        void set_extents(Vector3 value) { m_Extents = value; }
        Vector3 get_size() const { return m_Extents + m_Extents; }
        // Grows or shrinks the box about its centre, so both corners move. The halving must match
        // the doubling in get_size.
        void set_size(Vector3 value) { m_Extents = value * 0.5f; }
        // Corners aren't stored, so moving just one of them alters both fields. Taking a box from
        // (-1, -1, -1) to (1, 1, 1) and pulling its max out to (3, 1, 1) changes the centre to (1,
        // 0, 0) and the extents to (2, 1, 1).
        Vector3 get_min() const { return m_Center - m_Extents; }
        // Keeps the other corner.
        void set_min(Vector3 value);
        Vector3 get_max() const { return m_Center + m_Extents; }
        void set_max(Vector3 value);
        void SetMinMax(Vector3 min, Vector3 max);
        void GrowToInclude(Vector3 point);
        void GrowToInclude(Bounds bounds);
        void Expand(float amount);
        void Expand(Vector3 amount);
        bool Intersects(Bounds other) const;
        // These reach the engine through internal calls.
        bool Contains(Vector3 point);
        float SqrDistance(Vector3 point);
        bool IntersectRay(Ray ray);
        bool IntersectRay(Ray ray, float& distance);
        Vector3 ClosestPoint(Vector3 point);

        TarmicString* ToString();
        TarmicString* ToString(TarmicString* format);
        int32_t GetHashCode();
        bool Equals(TarmicObject* other);
    };

    // Inherits the tolerance of the Vector3 comparison, applied to centre and extents separately,
    // so boxes that differ by a rounding error still match.
    inline bool operator==(const Bounds& a, const Bounds& b) { return a.m_Center == b.m_Center && a.m_Extents == b.m_Extents; }
    inline bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }

    // Holds the points p where Dot(normal, p) + distance is 0, for a unit normal. The distance is
    // thus signed and measured against the normal's direction.
    struct Plane
    {
        TARMIC_STRUCT(Plane, "OrvixEngine", "Plane")
        TARMIC_FIELD(Vector3, m_Normal, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Distance, Tarmic::kFieldPrivate)

        // The distance uses the normal as passed, before it is normalised.
        static Plane Make(Vector3 inNormal, Vector3 inPoint)
        {
            // The minus sign makes the given point satisfy the plane equation: normal (0, 1, 0)
            // through (0, 5, 0) gives distance -5, and 5 + (-5) = 0.
            return Plane{Vector3::Normalize(inNormal), -(inNormal.x * inPoint.x + inNormal.y * inPoint.y + inNormal.z * inPoint.z)};
        }
        Vector3 get_normal() const { return m_Normal; }
        float get_distance() const { return m_Distance; }
        // enter is written even when the result is false.
        bool Raycast(Ray ray, float& enter) const;
    };

    // Kept as x-min, y-min, width and height.
    struct Rect
    {
        TARMIC_STRUCT(Rect, "OrvixEngine", "Rect")
        TARMIC_FIELD(float, m_XMin, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_YMin, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Width, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_Height, Tarmic::kFieldPrivate)
        TARMIC_METHOD(ToString, Tarmic::kOverride)
        TARMIC_METHOD(GetHashCode, Tarmic::kOverride)
        TARMIC_METHOD(Equals, Tarmic::kOverride)

        static Rect Make(float inX, float inY, float width, float height) { return Rect{inX, inY, width, height}; }
        // Turns the far edges into a size: (1, 2, 4, 6) is stored as x 1, y 2, width 3, height 4.
        // Edges passed in the wrong order give a negative size.
        static Rect FromMinMax(float xmin, float ymin, float xmax, float ymax) { return Make(xmin, ymin, xmax - xmin, ymax - ymin); }
        float get_x() const { return m_XMin; }
        // Slides the rectangle: the width is kept, so the right edge moves along with the left.
        void set_x(float value) { m_XMin = value; }
        float get_y() const { return m_YMin; }
        void set_y(float value) { m_YMin = value; }
        float get_width() const { return m_Width; }
        // Moves the right edge and leaves the left one in place, since the right edge is derived
        // from the width.
        void set_width(float value) { m_Width = value; }
        float get_height() const { return m_Height; }
        void set_height(float value) { m_Height = value; }
        float get_xMin() const { return m_XMin; }
        float get_yMin() const { return m_YMin; }
        // Computed from the current width at each call, so it follows set_x and set_width without
        // further work.
        float get_xMax() const { return m_XMin + m_Width; }
        float get_yMax() const { return m_YMin + m_Height; }
        Vector2 get_position() const { return Vector2::Make(m_XMin, m_YMin); }
        Vector2 get_min() const { return Vector2::Make(m_XMin, m_YMin); }
        Vector2 get_max() const { return Vector2::Make(m_XMin + m_Width, m_YMin + m_Height); }
        Vector2 get_size() const { return Vector2::Make(m_Width, m_Height); }
        Vector2 get_center() const { return Vector2::Make(m_XMin + m_Width * 0.5f, m_YMin + m_Height * 0.5f); }
        // Half-open: the right and top edges are outside, so a negative size contains nothing.
        bool Contains(Vector2 point) const
        {
            // A rectangle from (0, 0) to (10, 10) contains (0, 0) but not (10, 5). Where two
            // rectangles meet at x = 10, a point on that edge belongs to the right-hand one and
            // isn't counted twice. A NaN coordinate fails the comparisons and is outside.
            return point.x >= m_XMin && point.x < m_XMin + m_Width && point.y >= m_YMin && point.y < m_YMin + m_Height;
        }
        // z plays no part in the test, so a point at any depth can be inside.
        bool Contains(Vector3 point) const { return Contains(Vector2::Make(point.x, point.y)); }
        bool Overlaps(Rect other) const
        {
            // The comparisons are strict, so touching isn't overlapping: spans 0 to 10 and 10 to
            // 20 fail on 10 < 10. A zero-size rectangle strictly inside another does overlap it,
            // although it contains no point itself. The test takes xMin and yMin as the lower
            // edges, so both sizes should be non-negative.
            return other.get_xMax() > get_xMin() && other.get_xMin() < get_xMax() && other.get_yMax() > get_yMin() && other.get_yMin() < get_yMax();
        }

        TarmicString* ToString();
        int32_t GetHashCode();
        bool Equals(TarmicObject* other);
    };

    // Exact, field by field.
    inline bool operator==(const Rect& a, const Rect& b)
    {
        // No tolerance here, unlike the vectors: rectangles reached by different arithmetic may
        // differ in the last bit and compare unequal. A NaN field makes a rectangle unequal even
        // to itself.
        return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
    }
    inline bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

    // A mask of the 32 object layers; bit n selects layer n.
    struct LayerMask
    {
        // The integer is signed, so selecting layer 31 makes it negative, and all layers together
        // are -1. Layers 0 and 5 give 1 + 32 = 33. Test the mask with bit operations and not with
        // value > 0.
        TARMIC_STRUCT(LayerMask, "OrvixEngine", "LayerMask")
        TARMIC_FIELD(int32_t, m_Mask, Tarmic::kFieldPrivate)

        int32_t get_value() const { return m_Mask; }
        void set_value(int32_t value) { m_Mask = value; }
        // Takes a finished mask, not a layer number: FromInt(5) is binary 101 and selects layers 0
        // and 2. For layer 5 alone, pass 1 << 5, which is 32.
        static LayerMask FromInt(int32_t mask) { return LayerMask{mask}; }
        // These two reach the tag manager through internal calls.
        static TarmicString* LayerToName(int32_t layer);
        static int32_t NameToLayer(TarmicString* layerName);
        // The layers of the names that match one; a null array raises NullReferenceException.
        static int32_t GetMask(Tarmic::Array<TarmicString*>* layerNames);
    };
}

// One line for each struct registered above, written outside the namespace and hence with full
// names. A struct added to the header needs its own line here.
TARMIC_EXTERN_TABLE(OrvixEngine::Vector2)
TARMIC_EXTERN_TABLE(OrvixEngine::Vector3)
TARMIC_EXTERN_TABLE(OrvixEngine::Vector4)
TARMIC_EXTERN_TABLE(OrvixEngine::Color)
TARMIC_EXTERN_TABLE(OrvixEngine::Color32)
TARMIC_EXTERN_TABLE(OrvixEngine::Quaternion)
TARMIC_EXTERN_TABLE(OrvixEngine::Matrix4x4)
TARMIC_EXTERN_TABLE(OrvixEngine::Ray)
TARMIC_EXTERN_TABLE(OrvixEngine::Bounds)
TARMIC_EXTERN_TABLE(OrvixEngine::Plane)
TARMIC_EXTERN_TABLE(OrvixEngine::Rect)
TARMIC_EXTERN_TABLE(OrvixEngine::LayerMask)
