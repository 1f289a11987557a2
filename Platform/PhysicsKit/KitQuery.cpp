// Scene queries: rays and sphere or box overlaps tested shape by shape (a compound's children one
// at a time, so the filter sees the child that is hit), and a ray against one shape.
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "Platform/PhysicsKit/KitExactQueries.h"
#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/PhysicsKitPeriphery.h"

namespace PhysicsKit
{
    using namespace Internal;

    namespace
    {
        // Room around a mesh's bounds when a ray is cut to them, so a hit on the bounds' face is
        // inside the cut segment.
        constexpr btScalar kBoundsPad = 0.01f;

        // How far a ray needs to reach to leave everything in the scene; negative when it passes
        // the scene by. The broadphase's own arithmetic is single precision too.
        double CandidateRayLength(const btCollisionWorld& world, const btVector3& origin, const btVector3& dir, float distance)
        {
            // The broadphase's overall bounds hold the box of each object in it, so no hit can lie
            // past the point where the ray leaves them. With everything ending at x = 50, a ray
            // from the origin along +x with a distance of 1000000 gets a reach of about 50.01, the
            // pad included.
            btVector3 low, high;
            world.getBroadphase()->getBroadphaseAabb(low, high);
            const btVector3 pad(kBoundsPad, kBoundsPad, kBoundsPad);
            double enter = 0.0, exit = 0.0;
            // Zero is a valid reach, so a miss needs a negative value; callers test for reach >= 0
            // before they cast.
            if (!ClipRayToBox(low - pad, high + pad, origin, dir, double(distance), enter, exit))
                return -1.0;
            // Only the exit is handed back, because the caller's cast starts at the ray's own
            // origin and not where it enters the bounds.
            return exit;
        }

        // Receives what the GJK detector reports and keeps the smallest distance. The detector may
        // report nothing at all, which found tells apart from a real distance.
        struct GjkResult : btDiscreteCollisionDetectorInterface::Result
        {
            btScalar distance = BT_LARGE_FLOAT;
            bool found = false;
            void setShapeIdentifiersA(int, int) override {}
            void setShapeIdentifiersB(int, int) override {}
            void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override
            {
                // The value is a signed distance in spite of its name: positive for a gap,
                // negative for penetration, so the minimum is the deepest contact.
                distance = std::min(distance, depth);
                found = true;
            }
        };

        // Closest distance of two convex shapes with their margins; negative when they overlap.
        btScalar ConvexDistance(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb)
        {
            // The simplex and the penetration solver hold the working state of one run, so each
            // call makes its own and calls share nothing.
            btVoronoiSimplexSolver simplex;
            btGjkEpaPenetrationDepthSolver epa;
            btGjkPairDetector gjk(&a, &b, &simplex, &epa);
            // A fresh input has no practical distance limit, so shapes that lie apart are still
            // measured.
            btGjkPairDetector::ClosestPointInput input;
            input.m_transformA = ta;
            input.m_transformB = tb;
            GjkResult result;
            gjk.getClosestPoints(input, result, nullptr);
            // No report reads as very far apart, so callers that compare with <= 0 take it as no
            // overlap.
            return result.found ? result.distance : BT_LARGE_FLOAT;
        }

        // Tests the query shape against the triangles a mesh walk hands over. The triangles arrive
        // in the mesh's own space, so meshPose places them and queryPose stays in world space.
        struct TriangleOverlap : btTriangleCallback
        {
            const btConvexShape* query = nullptr;
            btTransform queryPose;
            btTransform meshPose;
            bool hit = false;
            void processTriangle(btVector3* triangle, int, int) override
            {
                // The callback has no return value to end the walk with, so once one triangle
                // overlaps the rest are passed over without a distance test.
                if (hit)
                    return;
                btTriangleShape shape(triangle[0], triangle[1], triangle[2]);
                // A triangle shape starts with the library's default margin of 0.04, which would
                // thicken it on both sides: a sphere hovering 0.03 above the face would count as
                // overlapping.
                shape.setMargin(0.0f);
                hit = ConvexDistance(*query, queryPose, shape, meshPose) <= 0.0f;
            }
        };

        // Picks the test by the scene shape's kind: the exact test where the geometry has one, one
        // GJK distance for other convex shapes, a triangle walk for meshes. queryGeometry and
        // query must describe the same volume, since the first feeds the exact test and the second
        // the solver's. Touching counts as overlapping in the solver's tests.
        bool ShapeOverlaps(const Geometry& queryGeometry, const btConvexShape& query, const btTransform& queryPose, const ShapeImpl& shape, const btTransform& pose)
        {
            if (HasExactTests(shape.geometry))
                return ExactOverlap(queryGeometry, queryPose, shape.geometry, pose);
            const btCollisionShape& solverShape = *shape.collisionShape;
            if (solverShape.isConvex())
                return ConvexDistance(query, queryPose, static_cast<const btConvexShape&>(solverShape), pose) <= 0.0f;
            // The cast to a concave shape below relies on this check; a shape that is neither
            // convex nor a triangle mesh never overlaps.
            if (solverShape.getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE)
                return false;
            // The mesh walk takes its box in the mesh's space, so the query pose is brought there
            // first. For an unrotated mesh at x = 10 and a sphere of radius 1 at x = 12, the box
            // spans x = 1 to 3.
            btVector3 low, high;
            query.getAabb(pose.inverse() * queryPose, low, high);
            TriangleOverlap callback;
            callback.query = &query;
            callback.queryPose = queryPose;
            callback.meshPose = pose;
            static_cast<const btConcaveShape&>(solverShape).processAllTriangles(&callback, low, high);
            return callback.hit;
        }

        // Keeps the closest hit of one shape's ray test. The fraction starts at 1, the end of the
        // cast segment, and the base's hasHit turns true once m_collisionObject is set.
        struct ClosestShapeHit : btCollisionWorld::RayResultCallback
        {
            btVector3 normal;
            int triangleIndex = -1;
            btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
            {
                // A farther hit leaves the record alone, and returning the current fraction tells
                // the solver to look no farther than that; an equally close hit replaces the
                // earlier one.
                if (result.m_hitFraction > m_closestHitFraction)
                    return m_closestHitFraction;
                m_closestHitFraction = result.m_hitFraction;
                m_collisionObject = result.m_collisionObject;
                // The solver's single-object ray test gives its normals in world space already, so
                // none is rotated here.
                normal = result.m_hitNormalLocal;
                (void)normalInWorldSpace;
                // Shape info comes with hits on triangles; a convex hit has none and leaves -1,
                // which RaycastOne reads as no face.
                triangleIndex = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
                return result.m_hitFraction;
            }
        };

        // Barycentric (u, v) of a point in triangle (a, b, c): point = (1-u-v) a + u b + v c.
        void Barycentric(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c, float& u, float& v)
        {
            // Solves the 2x2 system of edge dot products. For a = (0,0,0), b = (2,0,0), c =
            // (0,2,0) and p = (0.5,1,0): d00 = d11 = 4, d01 = 0, d20 = 1, d21 = 2, so the
            // denominator is 16, u = 4/16 = 0.25 and v = 8/16 = 0.5.
            const btVector3 e0 = b - a, e1 = c - a, d = p - a;
            const btScalar d00 = e0.dot(e0), d01 = e0.dot(e1), d11 = e1.dot(e1), d20 = d.dot(e0), d21 = d.dot(e1);
            const btScalar denominator = d00 * d11 - d01 * d01;
            // The denominator is the square of twice the triangle's area. A triangle without area
            // has no unique answer, so it gives corner a in place of a division by nearly zero.
            if (std::fabs(denominator) < 1e-20f)
            {
                u = v = 0.0f;
                return;
            }
            u = float((d11 * d20 - d01 * d21) / denominator);
            v = float((d00 * d21 - d01 * d20) / denominator);
        }

        // The solver object the shape belongs to: its own for a trigger, otherwise the one its
        // actor's other shapes share.
        const btCollisionObject& ObjectOf(const ShapeImpl& shape)
        {
            return shape.triggerObject != nullptr ? *shape.triggerObject : *shape.actor->object;
        }

        // Built from the pose the engine sees, not from the solver body's frame, so the centre of
        // mass offset plays no part.
        btTransform ShapePose(const ShapeImpl& shape)
        {
            return ToBt(shape.actor->pose) * ToBt(shape.localPose);
        }

        // Tests one shape at the given pose and fills hit; the result means something only when
        // this returns true, since shape and actor are written before any test. A caller that
        // wants the closest of several shapes passes its best distance so far as maxDistance.
        bool RaycastOne(const ShapeImpl& shape, const btTransform& pose, const btVector3& origin, const btVector3& dir, float maxDistance, QueryHit& hit)
        {
            const btCollisionShape& solverShape = *shape.collisionShape;
            hit = QueryHit();
            hit.shape = const_cast<ShapeImpl*>(&shape);
            hit.actor = shape.actor->publicActor;
            // Written as a negation so that a NaN distance is refused along with negative ones.
            if (!(maxDistance >= 0.0f))
                return false;
            if (HasExactTests(shape.geometry))
            {
                double distance = 0.0;
                btVector3 normal;
                if (!ExactRaycast(shape.geometry, pose, origin, dir, double(maxDistance), distance, normal))
                    return false;
                hit.position = FromBt(origin + dir * btScalar(distance));
                hit.normal = FromBt(normal.normalized());
                hit.distance = float(distance);
                return true;
            }
            if (solverShape.isConvex())
            {
                // A ray that starts inside a convex shape hits it where it starts.
                btSphereShape point(0.0f);
                // A sphere of radius zero stands for the ray's origin. The shape's margin counts
                // as part of it, and an origin exactly on the surface is inside.
                if (ConvexDistance(point, btTransform(btQuaternion::getIdentity(), origin), static_cast<const btConvexShape&>(solverShape), pose) <= 0.0f)
                {
                    hit.position = FromBt(origin);
                    // No surface was crossed, so the normal simply faces back along the ray.
                    hit.normal = FromBt(-dir);
                    hit.distance = 0.0f;
                    return true;
                }
            }
            // The solver casts in single precision along the whole segment, so the segment is cut
            // to the shape's bounds first: a long ray would otherwise hit what it never touches.
            btVector3 low, high;
            solverShape.getAabb(pose, low, high);
            const btVector3 pad(kBoundsPad, kBoundsPad, kBoundsPad);
            double enter = 0.0, exit = 0.0;
            if (!ClipRayToBox(low - pad, high + pad, origin, dir, double(maxDistance), enter, exit))
                return false;
            // Only the stretch inside the padded bounds is cast. With maxDistance 10000 and a
            // shape between 500 and 502 along the ray, the cast runs from 499.99 to 502.01, a
            // length of 2.02; a hit fraction of 0.5 then maps back to 499.99 + 1.01 = 501.
            const btVector3 from = origin + dir * btScalar(enter);
            const btVector3 to = origin + dir * btScalar(exit);
            const double length = exit - enter;
            // A segment without length gives the solver no direction to cast in.
            if (!(length > 0.0))
                return false;
            ClosestShapeHit callback;
            // The pose is passed on its own and not taken from the object, which lets RaycastShape
            // test a shape somewhere other than where its actor stands. The const casts only
            // satisfy the solver's signature.
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to), const_cast<btCollisionObject*>(&ObjectOf(shape)), const_cast<btCollisionShape*>(&solverShape), pose, callback);
            if (!callback.hasHit())
                return false;
            // The fraction is relative to the cut segment, so it is scaled by that length and
            // moved by enter to become a distance from the ray's origin.
            const double distance = enter + double(callback.m_closestHitFraction) * length;
            if (distance > double(maxDistance))
                return false;
            const btVector3 position = origin + dir * btScalar(distance);
            hit.position = FromBt(position);
            hit.normal = FromBt(callback.normal.normalized());
            hit.distance = float(distance);
            if (shape.geometry.type == GeometryType::eTRIANGLEMESH && shape.geometry.triangleMesh != nullptr && callback.triangleIndex >= 0)
            {
                const TriangleMeshImpl& mesh = *static_cast<const TriangleMeshImpl*>(shape.geometry.triangleMesh);
                const size_t triangle = static_cast<size_t>(callback.triangleIndex);
                // The solver's triangle index counts the kept triangles, three entries of indices
                // each; one outside the list leaves the hit without face data.
                if (triangle * 3 + 2 < mesh.indices.size())
                {
                    // The hit position is in world space, so the corners are brought there too
                    // before the two are compared.
                    const btVector3 a = pose * mesh.vertices[static_cast<size_t>(mesh.indices[triangle * 3])];
                    const btVector3 b = pose * mesh.vertices[static_cast<size_t>(mesh.indices[triangle * 3 + 1])];
                    const btVector3 c = pose * mesh.vertices[static_cast<size_t>(mesh.indices[triangle * 3 + 2])];
                    Barycentric(position, a, b, c, hit.u, hit.v);
                    // Callers get the index the triangle had as stored. With remap = {0, 2, 3},
                    // the solver's triangle 1 is reported as face 2; with an empty remap the two
                    // numberings are the same.
                    hit.faceIndex = triangle < mesh.remap.size() ? mesh.remap[triangle] : static_cast<uint32_t>(triangle);
                }
            }
            return true;
        }

        // The broadphase's candidates: needsCollision records them and refuses the narrow phase.
        struct RayCandidates : btCollisionWorld::RayResultCallback
        {
            KitVector<const btCollisionObject*> objects;
            bool needsCollision(btBroadphaseProxy* proxy) const override
            {
                // The base declares this method const, so the list can only grow through the cast.
                const_cast<RayCandidates*>(this)->objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
                // Refusing each proxy keeps the hit fraction at 1, so the walk is never shortened
                // and lists whatever the ray's path meets, in no order of distance.
                return false;
            }
            // Not reached while needsCollision refuses everything; the base class demands it.
            btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return 1.0f; }
        };

        struct BoxCandidates : btBroadphaseAabbCallback
        {
            KitVector<const btCollisionObject*> objects;
            bool process(const btBroadphaseProxy* proxy) override
            {
                objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
                // True keeps the broadphase going to the next box.
                return true;
            }
        };

        // Calls visit(shape) for each query shape of the candidates the flags and pre-filter let
        // through, with the hit type the filter gave; false from visit stops.
        template<class Visit>
        void ForEachCandidateShape(const KitVector<const btCollisionObject*>& objects, uint32_t queryFlags, const FilterData& filterData, QueryFilterCallback* filter, Visit visit)
        {
            for (const btCollisionObject* object : objects)
            {
                // The user pointer leads from a solver object to its actor record; an object
                // without one belongs to no actor and is passed over.
                const RigidActorImpl* actor = object != nullptr ? static_cast<const RigidActorImpl*>(object->getUserPointer()) : nullptr;
                if (actor == nullptr)
                    continue;
                const uint32_t want = actor->type == ActorType::eRIGID_DYNAMIC ? eQUERY_DYNAMIC : eQUERY_STATIC;
                if ((queryFlags & want) == 0)
                    continue;
                // An actor's own object and each of its trigger objects arrive as separate
                // candidates, all leading to the same actor.
                const bool triggerObject = object != actor->object;
                for (const ShapeImpl* shape : actor->shapes)
                {
                    // Pairs each shape with the object it collides through, so none is visited
                    // twice. For an actor with two solid shapes and a trigger, its own object
                    // yields the two and the trigger's object yields the one.
                    if (triggerObject ? shape->triggerObject != object : shape->triggerObject != nullptr)
                        continue;
                    // Either flag is enough: a trigger answers queries even without the query
                    // flag.
                    if ((shape->flags & (eSCENE_QUERY_SHAPE | eTRIGGER_SHAPE)) == 0)
                        continue;
                    // Without a pre-filter each shape blocks.
                    QueryHitType type = QueryHitType::eBLOCK;
                    if ((queryFlags & eQUERY_PREFILTER) != 0 && filter != nullptr)
                        type = filter->preFilter(filterData, *shape, *actor->publicActor);
                    if (type == QueryHitType::eNONE)
                        continue;
                    // Leaves both loops, so the shapes of later candidates are not visited either.
                    if (!visit(*shape, type))
                        return;
                }
            }
        }

        // Adds a touch; a full buffer is handed over first. False when the callback stops.
        bool AddTouch(HitCallback& hits, const QueryHit& hit)
        {
            // Without a buffer the touch is not stored, but the query goes on and the caller's own
            // flag still records that there was one.
            if (hits.touches == nullptr || hits.maxNbTouches == 0)
                return true;
            // The buffer is handed over when the next touch needs room, not when it fills. With
            // room for 2 and 5 touches, processTouches gets 2, then 2, and FinishTouches hands
            // over the last one.
            if (hits.nbTouches == hits.maxNbTouches)
            {
                const bool goOn = hits.processTouches(hits.touches, hits.nbTouches);
                // Emptied before the answer is looked at, so after a stop FinishTouches does not
                // deliver the same touches again.
                hits.nbTouches = 0;
                if (!goOn)
                    return false;
            }
            hits.touches[hits.nbTouches++] = hit;
            return true;
        }

        // Hands over what is left in the buffer and gives the query's result. The count is zero
        // afterwards, so touches reach the caller through processTouches, and any has to carry the
        // fact that some were found.
        bool FinishTouches(HitCallback& hits, bool any)
        {
            if (hits.nbTouches != 0)
            {
                hits.processTouches(hits.touches, hits.nbTouches);
                hits.nbTouches = 0;
            }
            return any || hits.hasBlock;
        }
    }

    // Runs in two stages: the broadphase lists the objects whose boxes the ray meets, then
    // RaycastOne tests their shapes one by one. The closest block ends up in hits.block and
    // touches go through AddTouch.
    bool Scene::raycast(const Vec3& origin, const Vec3& unitDir, float distance, HitCallback& hits, uint32_t queryFlags, const FilterData& filterData, QueryFilterCallback* filter) const
    {
        const SceneImpl* self = static_cast<const SceneImpl*>(this);
        hits.hasBlock = false;
        hits.nbTouches = 0;
        const btVector3 from = ToBt(origin), dir = ToBt(unitDir);
        // The negated comparison also catches a NaN distance. Distances are measured in lengths of
        // the direction, so the caller must pass it normalised; only zero and non-finite vectors
        // are refused.
        if (!(distance >= 0.0f) || !std::isfinite(dir.length2()) || dir.fuzzyZero())
        {
            Report(eINVALID_PARAMETER, "raycast: the direction must be a unit vector and the distance not negative", __FILE__, __LINE__);
            return false;
        }
        RayCandidates candidates;
        const double reach = CandidateRayLength(*self->world, from, dir, distance);
        // When the ray passes the scene by, the list stays empty and the rest runs through to a
        // plain miss.
        if (reach >= 0.0)
            self->world->rayTest(from, from + dir * btScalar(reach), candidates);
        bool any = false;
        ForEachCandidateShape(candidates.objects, queryFlags, filterData, filter, [&](const ShapeImpl& shape, QueryHitType type) {
            QueryHit hit;
            // Once something blocks, later shapes are tested only up to that distance, which is
            // why each new block may overwrite the last. With blocks at 8, 5 and 6 in that order,
            // the 5 replaces the 8 and the 6 is out of reach.
            const float limit = hits.hasBlock ? hits.block.distance : distance;
            if (!RaycastOne(shape, ShapePose(shape), from, dir, limit, hit))
                return true;
            // The post-filter sees the finished hit and its answer replaces the pre-filter's;
            // eNONE matches neither branch below and drops the hit.
            if ((queryFlags & eQUERY_POSTFILTER) != 0 && filter != nullptr)
                type = filter->postFilter(filterData, hit);
            if (type == QueryHitType::eBLOCK)
            {
                hits.block = hit;
                hits.hasBlock = true;
            }
            else if (type == QueryHitType::eTOUCH)
            {
                any = true;
                return AddTouch(hits, hit);
            }
            return true;
        });
        return FinishTouches(hits, any);
    }

    // Works like raycast with a box test in place of the ray, but an overlap has no distance to
    // rank by, so hits carry only the shape and its actor.
    bool Scene::overlap(const Geometry& geometry, const Transform& pose, HitCallback& hits, uint32_t queryFlags, const FilterData& filterData, QueryFilterCallback* filter) const
    {
        const SceneImpl* self = static_cast<const SceneImpl*>(this);
        hits.hasBlock = false;
        hits.nbTouches = 0;
        // Both solver shapes are built up front and query points at the one that fits. The radius
        // is clamped because a box's geometry may hold any value there.
        btSphereShape sphere(std::max(geometry.radius, 0.0f));
        btBoxShape box(ToBt(geometry.halfExtents));
        const btConvexShape* query = nullptr;
        if (geometry.type == GeometryType::eSPHERE && geometry.radius >= 0.0f)
            query = &sphere;
        else if (geometry.type == GeometryType::eBOX && geometry.halfExtents.x >= 0.0f && geometry.halfExtents.y >= 0.0f && geometry.halfExtents.z >= 0.0f)
            query = &box;
        if (query == nullptr)
        {
            Report(eINVALID_PARAMETER, "overlap: only spheres and boxes of non-negative size are supported", __FILE__, __LINE__);
            return false;
        }
        const btTransform queryPose = ToBt(pose);
        btVector3 low, high;
        // The broadphase compares boxes in world space, so a rotated query shape uses the box
        // around its rotated form; the shape tests below sort out the extra candidates.
        query->getAabb(queryPose, low, high);
        BoxCandidates candidates;
        self->world->getBroadphase()->aabbTest(low, high, candidates);
        bool any = false;
        ForEachCandidateShape(candidates.objects, queryFlags, filterData, filter, [&](const ShapeImpl& shape, QueryHitType type) {
            if (!ShapeOverlaps(geometry, *query, queryPose, shape, ShapePose(shape)))
                return true;
            QueryHit hit;
            hit.shape = const_cast<ShapeImpl*>(&shape);
            hit.actor = shape.actor->publicActor;
            // The first blocking shape takes the block slot; further blocking shapes are passed on
            // as touches, so none is lost.
            if (type == QueryHitType::eBLOCK && !hits.hasBlock)
            {
                hits.block = hit;
                hits.hasBlock = true;
                return true;
            }
            any = true;
            return AddTouch(hits, hit);
        });
        return FinishTouches(hits, any);
    }

    // Tests one shape at a pose of the caller's choice, without a scene walk or filters, and
    // returns the number of hits, 0 or 1. The shape must belong to an actor, because RaycastOne
    // reads the actor for the hit.
    uint32_t RaycastShape(const Vec3& origin, const Vec3& unitDir, const Shape& shape, const Transform& pose, float maxDistance, QueryHit& hit)
    {
        const btVector3 dir = ToBt(unitDir);
        if (!(maxDistance >= 0.0f) || dir.fuzzyZero() || !std::isfinite(dir.length2()))
            return 0;
        return RaycastOne(static_cast<const ShapeImpl&>(shape), ToBt(pose), ToBt(origin), dir, maxDistance, hit) ? 1u : 0u;
    }

    namespace
    {
        // A ray as it was queued, copied by value so the caller's vectors and filter data may
        // change before execute. userData is only carried through to the result.
        struct QueuedRay
        {
            btVector3 origin;
            btVector3 dir;
            float distance;
            FilterData filterData;
            const void* userData;
        };

        // Holds the rays between raycast and execute. The scene and the result array in desc are
        // only pointed to, so both must still exist when execute runs.
        struct BatchQueryImpl : BatchQuery
        {
            const SceneImpl* scene = nullptr;
            BatchQueryDesc desc;
            KitVector<QueuedRay> queue;
        };
    }

    namespace Internal
    {
        uint64_t& BatchRaycastCounter();
        uint64_t& BatchExecuteCounter();
    }

    BatchQuery* CreateBatchQuery(Scene& scene, const BatchQueryDesc& desc)
    {
        if (desc.maxRaycasts == 0 || desc.raycastResults == nullptr)
        {
            Report(eINVALID_PARAMETER, "createBatchQuery: a batch needs room for at least one ray", __FILE__, __LINE__);
            return nullptr;
        }
        BatchQueryImpl* query = New<BatchQueryImpl>();
        if (query == nullptr)
            return nullptr;
        query->scene = static_cast<const SceneImpl*>(&scene);
        query->desc = desc;
        // Room for the full batch is taken once, so queueing a ray does not allocate.
        query->queue.reserve(desc.maxRaycasts);
        return query;
    }

    // Only stores the ray; a bad direction or distance is found in execute, where the ray keeps
    // its place and gets an empty result.
    void BatchQuery::raycast(const Vec3& origin, const Vec3& unitDir, float distance, const FilterData& filterData, const void* userData)
    {
        BatchQueryImpl* self = static_cast<BatchQueryImpl*>(this);
        // This limit also keeps execute inside raycastResults, since ray i writes result i and the
        // array is expected to hold maxRaycasts entries.
        if (self->queue.size() >= self->desc.maxRaycasts)
        {
            Report(eINVALID_OPERATION, "BatchQuery::raycast: the batch is full; the ray is dropped", __FILE__, __LINE__);
            return;
        }
        self->queue.push_back(QueuedRay{ ToBt(origin), ToBt(unitDir), distance, filterData, userData });
    }

    uint32_t BatchQuery::getNbQueued() const
    {
        return uint32_t(static_cast<const BatchQueryImpl*>(this)->queue.size());
    }

    // Casts the queued rays in order before it returns, each like Scene::raycast but with the
    // filter shader in place of the callbacks and only the closest block kept. Results are matched
    // to rays by queue position.
    void BatchQuery::execute()
    {
        BatchQueryImpl* self = static_cast<BatchQueryImpl*>(this);
        ++BatchExecuteCounter();
        for (size_t i = 0; i < self->queue.size(); ++i)
        {
            const QueuedRay& ray = self->queue[i];
            RaycastQueryResult& result = self->desc.raycastResults[i];
            // Reset before the ray is checked, so a refused ray or a miss leaves an empty result
            // with its userData and not the answer of an earlier batch.
            result = RaycastQueryResult();
            result.userData = ray.userData;
            ++BatchRaycastCounter();
            if (!(ray.distance >= 0.0f) || ray.dir.fuzzyZero() || !std::isfinite(ray.dir.length2()))
                continue;
            RayCandidates candidates;
            const double reach = CandidateRayLength(*self->scene->world, ray.origin, ray.dir, ray.distance);
            if (reach >= 0.0)
                self->scene->world->rayTest(ray.origin, ray.origin + ray.dir * btScalar(reach), candidates);
            for (const btCollisionObject* object : candidates.objects)
            {
                const RigidActorImpl* actor = object != nullptr ? static_cast<const RigidActorImpl*>(object->getUserPointer()) : nullptr;
                if (actor == nullptr)
                    continue;
                const bool triggerObject = object != actor->object;
                for (const ShapeImpl* shape : actor->shapes)
                {
                    if (triggerObject ? shape->triggerObject != object : shape->triggerObject != nullptr)
                        continue;
                    if ((shape->flags & (eSCENE_QUERY_SHAPE | eTRIGGER_SHAPE)) == 0)
                        continue;
                    uint32_t hitFlags = 0;
                    // Any answer other than eNONE lets the shape through as a block, since a batch
                    // result has no list of touches. hitFlags is there for the shader's signature
                    // and is not read afterwards.
                    if (self->desc.preFilterShader != nullptr
                        && self->desc.preFilterShader(ray.filterData, shape->queryFilter, self->desc.filterShaderData, self->desc.filterShaderDataSize, hitFlags) == QueryHitType::eNONE)
                        continue;
                    QueryHit hit;
                    // The same shrinking limit as in Scene::raycast: whatever hits within it is at
                    // least as close as the block so far and replaces it.
                    const float limit = result.hasBlock ? result.block.distance : ray.distance;
                    if (!RaycastOne(*shape, ShapePose(*shape), ray.origin, ray.dir, limit, hit))
                        continue;
                    result.block = hit;
                    result.hasBlock = true;
                }
            }
        }
        // Clearing keeps the reserved room, so the batch can be filled again without allocating.
        // The results stay until a later execute writes over them.
        self->queue.clear();
    }

    void BatchQuery::release()
    {
        // The cast back to the full record matters: Delete runs that type's destructor, which
        // frees the queue, and then returns the memory New took. The pointer must not be used
        // afterwards.
        Delete(static_cast<BatchQueryImpl*>(this));
    }
}
