// The foundation (allocator and error routing, also for the solver library's own allocations),
// the physics object, materials, collision meshes and the light task protocol.
#include <cmath>
#include <cstring>

#include "Platform/PhysicsKit/KitInternal.h"

namespace PhysicsKit
{
    namespace
    {
        // Built in place by CreateFoundation in memory from the host's allocator. It keeps its own
        // allocator pointer so that release can hand that memory back after the globals are
        // cleared.
        struct FoundationImpl : Foundation
        {
            AllocatorCallback* allocator = nullptr;
            ErrorCallback* errors = nullptr;
            uint32_t errorLevel = static_cast<uint32_t>(eMASK_ALL);
        };

        // Owns the materials still on its list. Meshes are not recorded here, so whoever creates
        // one must release it.
        struct PhysicsImpl : Physics
        {
            TolerancesScale scale;
            Internal::KitVector<Internal::MaterialImpl*> materials;
        };

        // One foundation per process: the solver library's allocator hooks are process-wide.
        FoundationImpl* s_Foundation = nullptr;
        // Set and cleared together with s_Foundation. While it is null, Allocate returns null and
        // Free does nothing.
        AllocatorCallback* s_Allocator = nullptr;
        PhysicsImpl* s_Physics = nullptr;
        bool s_ExtensionsOpen = false;

        void* SolverAlloc(size_t size)
        {
            return Internal::Allocate(size);
        }

        // The alignment is not passed on to the allocator callback, so requests of up to 16 bytes
        // rely on the alignment of the blocks it returns. Larger ones are reported and get null.
        void* SolverAlignedAlloc(size_t size, int alignment)
        {
            if (alignment > 16)
            {
                Internal::Report(eINVALID_PARAMETER, "alignment above 16 bytes requested", __FILE__, __LINE__);
                return nullptr;
            }
            return Internal::Allocate(size);
        }

        void SolverFree(void* ptr)
        {
            Internal::Free(ptr);
        }
    }

    namespace Internal
    {
        // A request for 0 bytes becomes 1, so the callback is never asked for an empty block.
        void* Allocate(size_t size)
        {
            return s_Allocator != nullptr ? s_Allocator->allocate(size == 0 ? 1 : size, "PhysicsKit", __FILE__, __LINE__) : nullptr;
        }

        // Needs the allocator that is cleared by Foundation::release, so the kit's objects have to
        // be released before the foundation is.
        void Free(void* ptr)
        {
            if (ptr != nullptr && s_Allocator != nullptr)
                s_Allocator->deallocate(ptr);
        }

        // Drops the message when there is no foundation or when the code shares no bit with the
        // error level; a level of 0 silences everything that goes through here.
        void Report(ErrorCode code, const char* message, const char* file, int line)
        {
            if (s_Foundation == nullptr || s_Foundation->errors == nullptr)
                return;
            if ((s_Foundation->errorLevel & static_cast<uint32_t>(code)) == 0)
                return;
            s_Foundation->errors->reportError(code, message, file, line);
        }
    }

    // ---- Foundation

    Foundation* CreateFoundation(uint32_t version, AllocatorCallback& allocator, ErrorCallback& errors)
    {
        // Failures in this function go straight to the errors argument, because Report needs an
        // existing foundation and would otherwise reach the callback of the one already running.
        if (version != kVersion)
        {
            errors.reportError(eINVALID_PARAMETER, "the kit version asked for is not this kit's", __FILE__, __LINE__);
            return nullptr;
        }
        if (s_Foundation != nullptr)
        {
            errors.reportError(eINVALID_OPERATION, "a foundation already exists", __FILE__, __LINE__);
            return nullptr;
        }
        // Taken from the argument directly, since Allocate returns null until s_Allocator is set
        // below.
        void* memory = allocator.allocate(sizeof(FoundationImpl), "Foundation", __FILE__, __LINE__);
        if (memory == nullptr)
        {
            errors.reportError(eOUT_OF_MEMORY, "no memory for the foundation", __FILE__, __LINE__);
            return nullptr;
        }
        FoundationImpl* foundation = new (memory) FoundationImpl();
        foundation->allocator = &allocator;
        foundation->errors = &errors;
        s_Foundation = foundation;
        s_Allocator = &allocator;
        // The hooks end in Allocate, so they are installed only once s_Allocator is set. Plain and
        // aligned requests share SolverFree because both get their blocks from Allocate.
        btAlignedAllocSetCustom(&SolverAlloc, &SolverFree);
        btAlignedAllocSetCustomAligned(&SolverAlignedAlloc, &SolverFree);
        return foundation;
    }

    void Foundation::setErrorLevel(uint32_t mask)
    {
        // The downcast holds because CreateFoundation makes nothing but FoundationImpl objects.
        // The other classes here use the same pattern with their own Impl types.
        static_cast<FoundationImpl*>(this)->errorLevel = mask;
    }

    uint32_t Foundation::getErrorLevel() const
    {
        return static_cast<const FoundationImpl*>(this)->errorLevel;
    }

    void Foundation::release()
    {
        FoundationImpl* self = static_cast<FoundationImpl*>(this);
        // Only reported; the teardown goes on. It must come before s_Foundation is cleared, as
        // Report is silent afterwards.
        if (s_Physics != nullptr)
            Internal::Report(eINVALID_OPERATION, "the foundation is released before the physics object", __FILE__, __LINE__);
        // Null puts the solver library back on its default allocator. Blocks it got through the
        // hooks must be freed before this point, or they would go to an allocator that did not
        // issue them.
        btAlignedAllocSetCustom(nullptr, nullptr);
        btAlignedAllocSetCustomAligned(nullptr, nullptr);
        // Read before the destructor runs, because self may not be used as an object after it and
        // the allocator is still needed to free its memory.
        AllocatorCallback* allocator = self->allocator;
        self->~FoundationImpl();
        s_Foundation = nullptr;
        s_Allocator = nullptr;
        allocator->deallocate(self);
    }

    // ---- Physics

    Physics* CreatePhysics(uint32_t version, Foundation& foundation, const TolerancesScale& scale)
    {
        // The address is compared with the one live foundation, so a stale or foreign reference is
        // refused. The refusal is reported through the live foundation and is silent if there is
        // none.
        if (&foundation != s_Foundation || version != kVersion)
        {
            Internal::Report(eINVALID_PARAMETER, "the physics object needs this kit's foundation and version", __FILE__, __LINE__);
            return nullptr;
        }
        if (s_Physics != nullptr)
        {
            Internal::Report(eINVALID_OPERATION, "a physics object already exists", __FILE__, __LINE__);
            return nullptr;
        }
        PhysicsImpl* physics = Internal::New<PhysicsImpl>();
        if (physics == nullptr)
            return nullptr;
        physics->scale = scale;
        s_Physics = physics;
        return physics;
    }

    bool InitExtensions(Physics* physics)
    {
        // The null check is needed on its own: before CreatePhysics s_Physics is null too, and a
        // null argument would pass the comparison.
        if (physics == nullptr || physics != s_Physics)
            return false;
        s_ExtensionsOpen = true;
        return true;
    }

    void CloseExtensions()
    {
        s_ExtensionsOpen = false;
    }

    const TolerancesScale& Physics::getTolerancesScale() const
    {
        return static_cast<const PhysicsImpl*>(this)->scale;
    }

    // The new material goes on the physics object's list, where it stays until Material::release
    // removes it or Physics::release deletes it. The result is null when no material could be
    // made.
    Material* Physics::createMaterial(float staticFriction, float dynamicFriction, float restitution)
    {
        Internal::MaterialImpl* material = Internal::New<Internal::MaterialImpl>();
        if (material == nullptr)
            return nullptr;
        material->staticFriction = staticFriction;
        material->dynamicFriction = dynamicFriction;
        material->restitution = restitution;
        static_cast<PhysicsImpl*>(this)->materials.push_back(material);
        return material;
    }

    uint32_t Physics::getNbMaterials() const
    {
        return static_cast<uint32_t>(static_cast<const PhysicsImpl*>(this)->materials.size());
    }

    // Copies one page of the list and returns how many entries were written, so out needs room for
    // size pointers. With 5 materials, size 2 and start 4 it writes one and returns 1; a start of
    // 5 or more returns 0.
    uint32_t Physics::getMaterials(Material** out, uint32_t size, uint32_t start) const
    {
        const PhysicsImpl* self = static_cast<const PhysicsImpl*>(this);
        uint32_t written = 0;
        for (size_t i = start; i < self->materials.size() && written < size; ++i)
            out[written++] = self->materials[i];
        return written;
    }

    ConvexMesh* Physics::createConvexMesh(const Vec3* points, uint32_t count)
    {
        // Four points are the fewest that can enclose a volume. Only the count is checked, not
        // whether the points lie in one plane.
        if (points == nullptr || count < 4)
        {
            Internal::Report(eINVALID_PARAMETER, "a convex mesh needs at least 4 points", __FILE__, __LINE__);
            return nullptr;
        }
        // All points are checked before anything is allocated, so a refused mesh leaves nothing to
        // clean up.
        for (uint32_t i = 0; i < count; ++i)
            if (!Internal::IsFinite(points[i]))
            {
                Internal::Report(eINVALID_PARAMETER, "a convex mesh point is not finite", __FILE__, __LINE__);
                return nullptr;
            }
        Internal::ConvexMeshImpl* mesh = Internal::New<Internal::ConvexMeshImpl>();
        if (mesh == nullptr)
            return nullptr;
        // The points are converted and copied, so the caller may drop its array after the call.
        mesh->points.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            mesh->points.push_back(Internal::ToBt(points[i]));
        return mesh;
    }

    TriangleMesh* Physics::createTriangleMesh(const Vec3* vertices, uint32_t vertexCount, const uint32_t* indices, uint32_t triangleCount)
    {
        // The upper limits keep the vertex count and triangleCount * 3 within a signed 32-bit
        // integer. The largest triangle count allowed is 715827882, which gives 2147483646
        // indices, so the multiplications below cannot wrap.
        if (vertices == nullptr || indices == nullptr || vertexCount == 0 || triangleCount == 0 || vertexCount > 0x7FFFFFFFu || triangleCount > 0x7FFFFFFFu / 3)
        {
            Internal::Report(eINVALID_PARAMETER, "a triangle mesh needs vertices and triangles", __FILE__, __LINE__);
            return nullptr;
        }
        // Indices count from 0, so with 8 vertices 7 is the last one accepted. This keeps later
        // lookups in the vertex array within bounds.
        for (uint32_t i = 0; i < triangleCount * 3; ++i)
            if (indices[i] >= vertexCount)
            {
                Internal::Report(eINVALID_PARAMETER, "a triangle index is out of range", __FILE__, __LINE__);
                return nullptr;
            }
        for (uint32_t i = 0; i < vertexCount; ++i)
            if (!Internal::IsFinite(vertices[i]))
            {
                Internal::Report(eINVALID_PARAMETER, "a triangle mesh vertex is not finite", __FILE__, __LINE__);
                return nullptr;
            }
        Internal::TriangleMeshImpl* mesh = Internal::New<Internal::TriangleMeshImpl>();
        if (mesh == nullptr)
            return nullptr;
        mesh->vertices.reserve(vertexCount);
        for (uint32_t i = 0; i < vertexCount; ++i)
            mesh->vertices.push_back(Internal::ToBt(vertices[i]));
        // Vertices and indices are both copies, three indices per triangle in the caller's order,
        // so the input arrays are not needed afterwards.
        mesh->indices.assign(indices, indices + triangleCount * 3);
        return mesh;
    }

    void Physics::release()
    {
        PhysicsImpl* self = static_cast<PhysicsImpl*>(this);
        // Deletes the remaining materials directly. Material::release would erase entries from the
        // list while this loop walks it. Material pointers still held by the caller are invalid
        // from here on.
        for (Internal::MaterialImpl* material : self->materials)
            Internal::Delete(material);
        self->materials.clear();
        s_Physics = nullptr;
        Internal::Delete(self);
    }

    // The only place in this code that frees a convex mesh, as Physics::release does not know
    // about meshes.
    void ConvexMesh::release()
    {
        Internal::Delete(static_cast<Internal::ConvexMeshImpl*>(this));
    }

    void TriangleMesh::release()
    {
        Internal::Delete(static_cast<Internal::TriangleMeshImpl*>(this));
    }

    // ---- Materials

    void Material::setStaticFriction(float value) { static_cast<Internal::MaterialImpl*>(this)->staticFriction = value; }
    void Material::setDynamicFriction(float value) { static_cast<Internal::MaterialImpl*>(this)->dynamicFriction = value; }
    void Material::setRestitution(float value) { static_cast<Internal::MaterialImpl*>(this)->restitution = value; }
    float Material::getStaticFriction() const { return static_cast<const Internal::MaterialImpl*>(this)->staticFriction; }
    float Material::getDynamicFriction() const { return static_cast<const Internal::MaterialImpl*>(this)->dynamicFriction; }
    float Material::getRestitution() const { return static_cast<const Internal::MaterialImpl*>(this)->restitution; }
    uint32_t Material::getFlags() const { return static_cast<const Internal::MaterialImpl*>(this)->flags; }
    void Material::setFrictionCombineMode(CombineMode mode) { static_cast<Internal::MaterialImpl*>(this)->frictionCombine = mode; }
    void Material::setRestitutionCombineMode(CombineMode mode) { static_cast<Internal::MaterialImpl*>(this)->restitutionCombine = mode; }
    CombineMode Material::getFrictionCombineMode() const { return static_cast<const Internal::MaterialImpl*>(this)->frictionCombine; }
    CombineMode Material::getRestitutionCombineMode() const { return static_cast<const Internal::MaterialImpl*>(this)->restitutionCombine; }

    // Touches only the bits of the given flag: clearing 4 in flags of 5 leaves 1, and setting it
    // again gives 5.
    void Material::setFlag(MaterialFlag flag, bool value)
    {
        uint32_t& flags = static_cast<Internal::MaterialImpl*>(this)->flags;
        flags = value ? (flags | flag) : (flags & ~static_cast<uint32_t>(flag));
    }

    void Material::release()
    {
        Internal::MaterialImpl* self = static_cast<Internal::MaterialImpl*>(this);
        // The entry is taken off the list before the object is deleted; otherwise getMaterials
        // would return a dangling pointer and Physics::release would delete it a second time.
        // Later materials move down one index.
        if (s_Physics != nullptr)
        {
            auto& list = s_Physics->materials;
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i] == self)
                {
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
        }
        Internal::Delete(self);
    }

    // ---- Tasks

    void LightCpuTask::setContinuation(CpuDispatcher* dispatcher, LightCpuTask* continuation)
    {
        // Starts the task with one reference, held by the caller, and adds one to the continuation
        // so that it waits for this task. If C is set up first (1) and then continues A and B, it
        // stands at 3; it starts after A, B and the caller have each let go.
        m_Dispatcher = dispatcher;
        m_Continuation = continuation;
        // Overwrites the count instead of adding to it, so this call has to come before anything
        // else takes a reference to this task.
        m_RefCount.store(1, std::memory_order_release);
        if (continuation != nullptr)
            continuation->addReference();
    }

    void LightCpuTask::addReference()
    {
        m_RefCount.fetch_add(1, std::memory_order_acq_rel);
    }

    void LightCpuTask::removeReference()
    {
        // fetch_sub returns the value before the subtraction, so exactly one caller sees 1, even
        // with several threads letting go at once, and only that one starts the task.
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        if (m_Dispatcher != nullptr)
        {
            // Nothing touches the task after it is submitted, since another thread may already be
            // running it. Calling release after run is left to the dispatcher; until then the
            // continuation keeps waiting.
            m_Dispatcher->submitTask(*this);
        }
        else
        {
            // Without a dispatcher the task runs at once on the thread that dropped the last
            // reference. Its release may then start the continuation in the same way, so a chain
            // runs nested in this call.
            run();
            release();
        }
    }

    void LightCpuTask::release()
    {
        LightCpuTask* continuation = m_Continuation;
        // Cleared before the reference is dropped, so a second release does not count down twice.
        // A continuation that runs right inside removeReference may also set this task up again
        // without having its new value wiped.
        m_Continuation = nullptr;
        if (continuation != nullptr)
            continuation->removeReference();
    }

    // ---- Geometry

    Geometry Geometry::Box(const Vec3& halfExtents)
    {
        // The sizes are halves: a box of 2 by 4 by 6 is made with (1, 2, 3). Fields that do not
        // belong to the type keep their defaults.
        Geometry g;
        g.type = GeometryType::eBOX;
        g.halfExtents = halfExtents;
        return g;
    }

    Geometry Geometry::Sphere(float radius)
    {
        Geometry g;
        g.type = GeometryType::eSPHERE;
        g.radius = radius;
        return g;
    }

    // halfHeight leaves out the round ends, and the capsule lies along local x: radius 0.5 and
    // halfHeight 1 give a total length of 2 * (1 + 0.5) = 3.
    Geometry Geometry::Capsule(float radius, float halfHeight)
    {
        Geometry g;
        g.type = GeometryType::eCAPSULE;
        g.radius = radius;
        g.halfHeight = halfHeight;
        return g;
    }

    // Stores only a pointer to the mesh, so the mesh must outlive the geometry and its copies. The
    // same goes for Triangles.
    Geometry Geometry::Convex(ConvexMesh& mesh)
    {
        Geometry g;
        g.type = GeometryType::eCONVEXMESH;
        g.convexMesh = &mesh;
        return g;
    }

    Geometry Geometry::Triangles(TriangleMesh& mesh)
    {
        Geometry g;
        g.type = GeometryType::eTRIANGLEMESH;
        g.triangleMesh = &mesh;
        return g;
    }
}
