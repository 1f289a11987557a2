/*
 * Turns 2D contours into indexed triangles with GLU. AddContour copies points into an arena and
 * records each contour as a range of it; Tessellate feeds those ranges to GLU, whose callbacks
 * append to the output vectors that the getters expose. The callbacks have no return value for
 * errors, so they set a flag that Tessellate checks at the end. A run uses up the contours added
 * before it, whether it succeeds or not, while its output stays until the next run or deletion.
 */
#include "Platform/Tessellator/Tessellator.h"

#include <GL/glu.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "Platform/KitLoader/KitLibrary.h"

namespace orvix::tess {

namespace {

// GLU is opened by the first tessellator: a program that never tessellates never loads it and the
// OpenGL and X libraries it pulls in.
#define ORVIX_TESSELLATOR_GLU_FUNCTIONS(X) \
    X(gluDeleteTess) X(gluNewTess) X(gluTessBeginContour) X(gluTessBeginPolygon) X(gluTessCallback) X(gluTessEndContour) \
    X(gluTessEndPolygon) X(gluTessNormal) X(gluTessProperty) X(gluTessVertex)
// The members and kFunctionNames expand from one list, which keeps the two in the same order.
struct GluFunctions {
    ORVIX_TESSELLATOR_GLU_FUNCTIONS(ORVIX_KIT_TABLE_MEMBER)
};

// Null when GLU cannot be opened (logged once).
const GluFunctions* GetGluFunctions() {
    static const char* const kFileNames[] = {"libGLU.so.1"};
    static const char* const kFunctionNames[] = {ORVIX_TESSELLATOR_GLU_FUNCTIONS(ORVIX_KIT_TABLE_NAME)};
    return OpenKitLibraryOnce<GluFunctions>("Tessellator", kFileNames, kFunctionNames);
}
#undef ORVIX_TESSELLATOR_GLU_FUNCTIONS

// Only once a tessellator exists, which needed the table first.
const GluFunctions& Glu() { return *GetGluFunctions(); }

// GLU keeps pointers to the coordinates and the per-vertex data until the polygon ends, so both
// live in a deque, whose elements never move.
struct TessVertex {
    GLdouble coords[3];
    // Negative until the vertex is first emitted, then its position in the output, counted in x, y
    // pairs.
    int outputIndex;
};

// A range of arena indices; contours of 4 and then 3 points become {0, 4} and {4, 3}.
struct Contour {
    size_t first;
    size_t count;
};

}  // namespace

struct Tessellator {
    GLUtesselator* glu = nullptr;
    std::deque<TessVertex> arena;
    std::vector<Contour> contours;
    // Cleared by AddContour and set again after a run, so one bad contour rejects the whole
    // polygon but not the next one.
    bool inputValid = true;
    bool failed = false;
    std::vector<float> outVertices;
    std::vector<int> outElements;
};

namespace {

void OnBegin(GLenum type, void* user) {
    // With an edge-flag callback set, GLU emits separate triangles only; anything else is a fault.
    if (type != GL_TRIANGLES)
        static_cast<Tessellator*>(user)->failed = true;
}

// The flag values are not needed; registering the callback is what gives OnBegin its separate
// triangles.
void OnEdgeFlag(GLboolean, void*) {}

// Writes a vertex once and repeats only its index: a square cut into two triangles gives 4
// vertices and 6 indices.
void OnVertex(void* vertexData, void* user) {
    Tessellator* tess = static_cast<Tessellator*>(user);
    TessVertex* vertex = static_cast<TessVertex*>(vertexData);
    if (vertex == nullptr) {
        tess->failed = true;
        return;
    }
    if (vertex->outputIndex < 0) {
        // Taken before the two pushes: with 6 floats stored, the new vertex gets index 3.
        vertex->outputIndex = static_cast<int>(tess->outVertices.size() / 2);
        tess->outVertices.push_back(static_cast<float>(vertex->coords[0]));
        tess->outVertices.push_back(static_cast<float>(vertex->coords[1]));
    }
    tess->outElements.push_back(vertex->outputIndex);
}

// Without a combine callback GLU drops every polygon whose edges cross, so one is always set.
void OnCombine(GLdouble coords[3], void* /*vertexData*/[4], GLfloat /*weight*/[4], void** outData, void* user) {
    Tessellator* tess = static_cast<Tessellator*>(user);
    // Appended behind the contours' points, so their recorded ranges still hold, and pointers
    // already given to GLU stay valid.
    tess->arena.push_back(TessVertex{{coords[0], coords[1], coords[2]}, -1});
    *outData = &tess->arena.back();
}

void OnEnd(void*) {}

void OnError(GLenum, void* user) { static_cast<Tessellator*>(user)->failed = true; }

// The callbacks differ in signature while gluTessCallback takes one pointer type. The cast drops
// type checking, so each function must match the callback kind it is registered under.
template <typename Fn>
_GLUfuncptr AsGluCallback(Fn* fn) {
    return reinterpret_cast<_GLUfuncptr>(reinterpret_cast<void (*)()>(fn));
}

}  // namespace

Tessellator* NewTessellator() {
    if (GetGluFunctions() == nullptr)
        return nullptr;
    GLUtesselator* glu = Glu().gluNewTess();
    if (glu == nullptr)
        return nullptr;
    Tessellator* tess = new Tessellator;
    tess->glu = glu;
    // The _DATA kinds pass on the pointer given to gluTessBeginPolygon, which is how the callbacks
    // reach their Tessellator.
    Glu().gluTessCallback(glu, GLU_TESS_BEGIN_DATA, AsGluCallback(&OnBegin));
    Glu().gluTessCallback(glu, GLU_TESS_EDGE_FLAG_DATA, AsGluCallback(&OnEdgeFlag));
    Glu().gluTessCallback(glu, GLU_TESS_VERTEX_DATA, AsGluCallback(&OnVertex));
    Glu().gluTessCallback(glu, GLU_TESS_COMBINE_DATA, AsGluCallback(&OnCombine));
    Glu().gluTessCallback(glu, GLU_TESS_END_DATA, AsGluCallback(&OnEnd));
    Glu().gluTessCallback(glu, GLU_TESS_ERROR_DATA, AsGluCallback(&OnError));
    return tess;
}

void DeleteTessellator(Tessellator* tess) {
    if (tess == nullptr)
        return;
    Glu().gluDeleteTess(tess->glu);
    delete tess;
}

// A count of zero or less is ignored without spoiling the polygon; a bad layout marks it invalid.
// Stride is in bytes, and a third component is accepted but not read.
void AddContour(Tessellator* tess, int size, const void* vertices, int stride, int count) {
    if (tess == nullptr || count <= 0)
        return;
    if (vertices == nullptr || size < 2 || size > 3 || stride < size * static_cast<int>(sizeof(float))) {
        tess->inputValid = false;
        return;
    }
    Contour contour{tess->arena.size(), static_cast<size_t>(count)};
    const unsigned char* bytes = static_cast<const unsigned char*>(vertices);
    for (int i = 0; i < count; ++i) {
        float xy[2];
        // Copied bytewise, so the caller's data need not be aligned for float.
        std::memcpy(xy, bytes + static_cast<size_t>(i) * static_cast<size_t>(stride), sizeof(xy));
        if (!std::isfinite(xy[0]) || !std::isfinite(xy[1]))
            tess->inputValid = false;
        tess->arena.push_back(TessVertex{{xy[0], xy[1], 0.0}, -1});
    }
    tess->contours.push_back(contour);
}

bool Tessellate(Tessellator* tess, WindingRule rule, int polySize, int vertexSize, const float* normal) {
    if (tess == nullptr)
        return false;
    tess->outVertices.clear();
    tess->outElements.clear();
    // Only triangles, 2D vertices and the non-zero rule are accepted; other requests skip GLU and
    // fail below.
    tess->failed = !tess->inputValid || polySize != 3 || vertexSize != 2 || rule != WindingRule::NonZero;
    if (!tess->failed) {
        GLUtesselator* glu = tess->glu;
        Glu().gluTessProperty(glu, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
        // All points have z = 0, so without a normal from the caller +z is used.
        if (normal != nullptr)
            Glu().gluTessNormal(glu, normal[0], normal[1], normal[2]);
        else
            Glu().gluTessNormal(glu, 0.0, 0.0, 1.0);
        Glu().gluTessBeginPolygon(glu, tess);
        for (const Contour& contour : tess->contours) {
            Glu().gluTessBeginContour(glu);
            for (size_t i = 0; i < contour.count; ++i) {
                TessVertex& vertex = tess->arena[contour.first + i];
                Glu().gluTessVertex(glu, vertex.coords, &vertex);
            }
            Glu().gluTessEndContour(glu);
        }
        Glu().gluTessEndPolygon(glu);
    }
    if (tess->outElements.size() % 3 != 0)
        tess->failed = true;
    // No partial result survives: after a failure both counts are 0.
    if (tess->failed) {
        tess->outVertices.clear();
        tess->outElements.clear();
    }
    // The polygon has ended: the vertices GLU pointed into may now go.
    tess->arena.clear();
    tess->contours.clear();
    tess->inputValid = true;
    return !tess->failed;
}

// The pointer holds until the next Tessellate or DeleteTessellator on the same object.
const float* GetVertices(const Tessellator* tess) { return tess != nullptr ? tess->outVertices.data() : nullptr; }

int GetVertexCount(const Tessellator* tess) {
    return tess != nullptr ? static_cast<int>(tess->outVertices.size() / 2) : 0;
}

const int* GetElements(const Tessellator* tess) { return tess != nullptr ? tess->outElements.data() : nullptr; }

// Counts triangles, not indices: GetElements holds three times as many ints.
int GetElementCount(const Tessellator* tess) {
    return tess != nullptr ? static_cast<int>(tess->outElements.size() / 3) : 0;
}

}  // namespace orvix::tess
