// Cloth over the solver's soft bodies: a fabric of particles, stretch edges, bending pairs and
// tethers; a cloth whose nodes the soft-body world steps in passes at the solver frequency, with
// our own projections after every pass (tethers, motion and separation constraints, collision
// spheres and capsules, virtual particles), all in the cloth's frame.
#include <algorithm>
#include <cmath>
#include <queue>

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include "Platform/PhysicsKit/KitInternal.h"
#include "Platform/PhysicsKit/PhysicsKitPeriphery.h"

namespace PhysicsKit
{
    using namespace Internal;

    namespace Internal
    {
        // Defined elsewhere and shared by the whole process. StepClothWorld adds one per world
        // pass, not one per cloth, so two cloths stepped in four passes count four.
        uint64_t& ClothPassCounter();
    }

    namespace
    {
        // Has two uses: the starting distance of particles the geodesic tether search has not
        // reached, and the separation radius at or above which Project ignores the constraint.
        constexpr float kNoLimit = 3.4028235e38f;
        // Passes per step are capped so a huge step cannot stall the frame.
        constexpr int kMaxPassesPerStep = 64;

        // Two particle indices and the distance between them in the fabric's points. For stretch
        // edges a is the smaller index; for bending pairs a and b are the corners facing each
        // other across a shared edge.
        struct Pair
        {
            uint32_t a, b;
            float rest;
        };

        // The arrays run in parallel by particle index, and every triangle index is checked
        // against the point count on creation. Cloths keep a raw pointer to the fabric and Project
        // reads the tethers through it in each pass, so a fabric must outlive its cloths.
        struct FabricImpl : ClothFabric
        {
            KitVector<btVector3> points;
            KitVector<float> invMasses;
            KitVector<uint32_t> triangles;
            KitVector<Pair> edges;
            KitVector<Pair> bending;
            // Per particle: its anchor (a fixed particle) or 0xFFFFFFFF, and the tether length.
            KitVector<uint32_t> tetherAnchor;
            // Length along the edges or in a straight line, depending on how the fabric was built;
            // 0 where there is no anchor. Project multiplies it by the tether's stretch limit
            // before comparing.
            KitVector<float> tetherLength;
        };

    }

    namespace Internal
    {
        // The buffers behind a lock. It lives inside its cloth, so the pointer handed to the
        // caller is borrowed, and its arrays are refilled by each successful lock.
        struct ParticleDataImpl : ClothParticleData
        {
            ClothImpl* owner = nullptr;
            KitVector<ClothParticle> current;
            KitVector<ClothParticle> previous;
            // As handed out: only particles that differ at unlock are written back, so a lock
            // that only reads keeps the velocities.
            KitVector<ClothParticle> currentAtLock;
            KitVector<ClothParticle> previousAtLock;
        };

        // Node i of the body, particle i of the fabric and entry i of the constraint arrays are
        // the same particle. Nodes are kept in world space, while constraints, spheres and locked
        // particles are in the frame given by pose.
        struct ClothImpl : Cloth
        {
            FabricImpl* fabric = nullptr;
            SceneImpl* scene = nullptr;
            btSoftBody* body = nullptr;
            // The world info the body points at while it is in no scene. It has to live as long as
            // the body, which is why release deletes the body before the cloth.
            btSoftBodyWorldInfo ownInfo;
            btSoftBody::Material* stretchMaterial = nullptr;
            btSoftBody::Material* bendMaterial = nullptr;
            Transform pose;
            // Only meaningful while hasTarget is set. StepClothWorld consumes it at the start of a
            // step, and setGlobalPose cancels it.
            Transform target;
            bool hasTarget = false;
            uint32_t actorFlags = 0;
            uint32_t clothFlags = 0;
            ClothStretchConfig stretch[4];
            ClothTetherConfig tether;
            Vec3 damping;
            Vec3 linearInertia{ 1.0f, 1.0f, 1.0f };
            Vec3 angularInertia{ 1.0f, 1.0f, 1.0f };
            float friction = 0.0f;
            float collisionMassScale = 0.0f;
            // Passes per second this cloth asks for, kept at 1 or more by the setter. The highest
            // value among a scene's cloths decides for all of them.
            float solverFrequency = 60.0f;
            float sleepVelocity = 0.0f;
            // Either empty or exactly one entry per node; Project indexes it by particle without a
            // bounds check. The same holds for separation.
            KitVector<ClothSphere> motion;
            KitVector<ClothSphere> separation;
            KitVector<ClothSphere> spheres;
            // Flat pairs of indices into spheres, so capsule c sits at 2c and 2c + 1.
            // addCollisionCapsule and setCollisionSpheres keep every index inside spheres, and
            // Project relies on that.
            KitVector<uint32_t> capsules;
            // Groups of four: three particle indices, then an index into virtualWeights. These are
            // not checked when set; Project skips a group with an index out of range.
            KitVector<uint32_t> virtualIndices;
            KitVector<btVector3> virtualWeights;
            ParticleDataImpl lock;
            bool locked = false;

            btTransform Frame() const { return ToBt(pose); }
            void ApplyMaterials();
            // Turns the damping, averaged over its three axes and clamped to 0..1, into a share
            // per pass that compounds to the same loss whatever the pass length. For 0.2 and h =
            // 1/240 the exponent is 0.25, so kDP = 1 - 0.8^0.25, about 0.054, and four such passes
            // leave 0.8 of the velocity. Full damping is taken apart so that it stays 1 at any h.
            void ApplyPassDamping(float h)
            {
                const float d = std::max(0.0f, std::min(1.0f, (damping.x + damping.y + damping.z) / 3.0f));
                body->m_cfg.kDP = d >= 1.0f ? 1.0f : 1.0f - std::pow(1.0f - d, h * 60.0f);
            }
            void Project(const KitVector<btVector3>& before, float h);
        };
    }

    namespace
    {
        // Pushes p out of the sphere (c, r); true when it was inside. With a previous position
        // outside, a swept contact stops at the entry point instead.
        bool PushOut(btVector3& p, const btVector3& previous, const btVector3& c, float r, bool swept)
        {
            // A point exactly on the surface counts as outside, so a particle already pushed there
            // is not reported as touching again unless rounding puts it back in.
            const btVector3 d = p - c;
            const btScalar d2 = d.length2();
            if (d2 >= btScalar(r) * r)
                return false;
            const btVector3 travel = p - previous;
            if (swept && (previous - c).length2() > btScalar(r) * r && travel.length2() > 1e-12f)
            {
                // |previous + t travel - c| = r, the first root.
                const btVector3 f = previous - c;
                // Squaring the distance gives a t² + b t + k = 0. With r = 1, the centre at 0,
                // previous at x = 3 and p at x = 0.5: a = 6.25, b = -15, k = 8, disc = 25, so t =
                // 10 / 12.5 = 0.8 and p stops at x = 1. Since a is positive, the minus sign picks
                // the entry and not the exit.
                const btScalar a = travel.dot(travel), b = 2.0f * f.dot(travel), k = f.dot(f) - r * r;
                const btScalar disc = b * b - 4.0f * a * k;
                if (disc >= 0.0f)
                {
                    const btScalar t = (-b - std::sqrt(disc)) / (2.0f * a);
                    // A start outside and an end inside put the root in this range; if rounding
                    // pushes it out, the code falls through to the radial push below.
                    if (t >= 0.0f && t <= 1.0f)
                    {
                        p = previous + travel * t;
                        return true;
                    }
                }
            }
            const btScalar length = std::sqrt(d2);
            // Scales the offset to length r, so p leaves by the shortest way. At the very centre
            // there is no direction to scale, and dividing by the length would fail, so p goes out
            // along +y of the cloth's frame.
            p = length > 1e-9f ? c + d * (r / length) : c + btVector3(0, r, 0);
            return true;
        }

        // The point of capsule (c0, r0)-(c1, r1) nearest to p, as a sphere.
        void CapsuleSphere(const btVector3& p, const ClothSphere& s0, const ClothSphere& s1, btVector3& centre, float& radius)
        {
            const btVector3 a(s0.x, s0.y, s0.z), b(s1.x, s1.y, s1.z);
            const btVector3 axis = b - a;
            const btScalar length2 = axis.length2();
            btScalar t = length2 > 1e-12f ? (p - a).dot(axis) / length2 : 0.0f;
            t = std::min<btScalar>(1.0f, std::max<btScalar>(0.0f, t));
            centre = a + axis * t;
            radius = float(s0.radius + (s1.radius - s0.radius) * t);
        }

        // An unchecked downcast: the Cloth must really be a ClothImpl, as those made by
        // CreateCloth are.
        ClothImpl* ImplOfCloth(Cloth* cloth) { return static_cast<ClothImpl*>(cloth); }
        const ClothImpl* ImplOfCloth(const Cloth* cloth) { return static_cast<const ClothImpl*>(cloth); }
    }

    namespace Internal
    {
        // Copies the stretch settings into the two Bullet materials, clamped to 0..1. Entries 0
        // and 1 are averaged, so 1.0 and 0.5 give 0.75, and entry 2 drives the bending links. It
        // needs both materials and the body, so CreateCloth calls it only after making them.
        void ClothImpl::ApplyMaterials()
        {
            // The vertical and horizontal phases are the edges of one stretch material.
            stretchMaterial->m_kLST = std::max(0.0f, std::min(1.0f, stretch[0].stiffness * 0.5f + stretch[1].stiffness * 0.5f));
            bendMaterial->m_kLST = std::max(0.0f, std::min(1.0f, stretch[2].stiffness));
            // The damping is the share of velocity lost per 1/60 s; ApplyPassDamping turns it
            // into the share per pass.
            body->m_cfg.kDP = 0.0f;
        }

        // Runs once per pass after the world step and moves particles directly in the cloth's
        // frame. The stages run in order and none is repeated, so a later one wins: a collision
        // may push a particle back out of its motion sphere. The before positions are world
        // positions from the start of the same pass and must match the nodes in number.
        void ClothImpl::Project(const KitVector<btVector3>& before, float h)
        {
            const btTransform frame = Frame();
            const btTransform inverse = frame.inverse();
            const int count = body->m_nodes.size();
            KitVector<btVector3> local(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i)
                local[size_t(i)] = inverse * body->m_nodes[i].m_x;
            const bool swept = (clothFlags & eCLOTH_SWEPT_CONTACT) != 0;
            // Marks particles moved by a sphere, capsule or virtual particle. Tethers and
            // constraints leave it alone, so friction applies only to collision contacts.
            KitVector<uint8_t> touched(static_cast<size_t>(count), 0);

            if (tether.stiffness > 0.0f)
                for (size_t i = 0; i < local.size(); ++i)
                {
                    const uint32_t anchor = fabric->tetherAnchor[i];
                    // Two separate tests: the anchor comes from the fabric's inverse masses, the
                    // node's from the cloth's current ones. A particle fixed later through the
                    // cloth still has an anchor but must not be pulled.
                    if (anchor == 0xFFFFFFFFu || body->m_nodes[int(i)].m_im == 0.0f)
                        continue;
                    const btVector3 d = local[i] - local[anchor];
                    const float limit = fabric->tetherLength[i] * tether.stretchLimit;
                    const btScalar length = d.length();
                    // Acts only when overstretched, pulling the particle back by the excess times
                    // the stiffness. With a limit of 2.2 and a length of 2.75 the factor is 1 -
                    // 0.8 = 0.2, so full stiffness moves it 0.55, exactly to the limit, and half
                    // stiffness moves it 0.275.
                    if (length > limit && length > 0.0f)
                        local[i] -= d * ((1.0f - limit / length) * std::min(1.0f, tether.stiffness));
                }
            if (!motion.empty())
                for (size_t i = 0; i < local.size(); ++i)
                {
                    const ClothSphere& m = motion[i];
                    const btVector3 c(m.x, m.y, m.z);
                    // A zero or negative radius pins the particle to the centre. Fixed particles
                    // are not skipped in this loop, so motion constraints can also drive them.
                    if (m.radius <= 0.0f)
                    {
                        local[i] = c;
                        continue;
                    }
                    const btVector3 d = local[i] - c;
                    if (d.length2() > btScalar(m.radius) * m.radius)
                        local[i] = c + d * (m.radius / d.length());
                }
            if (!separation.empty())
                for (size_t i = 0; i < local.size(); ++i)
                {
                    const ClothSphere& s = separation[i];
                    // Separation keeps the particle outside its sphere, the reverse of a motion
                    // constraint. Passing the particle as its own previous position is fine
                    // because the swept branch is off.
                    if (s.radius > 0.0f && s.radius < kNoLimit)
                        PushOut(local[i], local[i], btVector3(s.x, s.y, s.z), s.radius, false);
                }
            // Capsules are made of the spheres, and virtual particles only collide with these
            // shapes, so with no spheres the whole block can be skipped.
            if (!spheres.empty())
            {
                KitVector<btVector3> previous(static_cast<size_t>(count));
                // The start positions go through the current frame's inverse, the same as local,
                // so the swept path has both ends in one space.
                for (int i = 0; i < count; ++i)
                    previous[size_t(i)] = inverse * before[size_t(i)];
                for (size_t i = 0; i < local.size(); ++i)
                {
                    if (body->m_nodes[int(i)].m_im == 0.0f)
                        continue;
                    // Shapes are handled one after another on the already moved position, so with
                    // overlapping shapes the last one has the final say.
                    for (const ClothSphere& s : spheres)
                        touched[i] |= PushOut(local[i], previous[i], btVector3(s.x, s.y, s.z), s.radius, swept) ? 1 : 0;
                    for (size_t c = 0; c + 1 < capsules.size(); c += 2)
                    {
                        btVector3 centre;
                        float radius;
                        // The nearest sphere depends on where the particle is now, so it is worked
                        // out again for each capsule and not once per particle.
                        CapsuleSphere(local[i], spheres[capsules[c]], spheres[capsules[c + 1]], centre, radius);
                        touched[i] |= PushOut(local[i], previous[i], centre, radius, swept) ? 1 : 0;
                    }
                }
                // A virtual particle inside a shape moves its triangle's particles by its weights.
                for (size_t v = 0; v + 3 < virtualIndices.size(); v += 4)
                {
                    const uint32_t i0 = virtualIndices[v], i1 = virtualIndices[v + 1], i2 = virtualIndices[v + 2], wi = virtualIndices[v + 3];
                    if (i0 >= local.size() || i1 >= local.size() || i2 >= local.size() || wi >= virtualWeights.size())
                        continue;
                    const btVector3 w = virtualWeights[wi];
                    const btVector3 point = local[i0] * w.x() + local[i1] * w.y() + local[i2] * w.z();
                    btVector3 moved = point;
                    for (const ClothSphere& s : spheres)
                        PushOut(moved, moved, btVector3(s.x, s.y, s.z), s.radius, false);
                    for (size_t c = 0; c + 1 < capsules.size(); c += 2)
                    {
                        btVector3 centre;
                        float radius;
                        CapsuleSphere(moved, spheres[capsules[c]], spheres[capsules[c + 1]], centre, radius);
                        PushOut(moved, moved, centre, radius, false);
                    }
                    const btVector3 correction = moved - point;
                    const btScalar norm = w.length2();
                    if (correction.fuzzyZero() || norm <= 0.0f)
                        continue;
                    const uint32_t ids[3] = { i0, i1, i2 };
                    for (int k = 0; k < 3; ++k)
                        if (body->m_nodes[int(ids[k])].m_im != 0.0f)
                        {
                            // Dividing by the squared length of the weights makes the virtual
                            // point itself move by the full correction. For weights 0.5, 0.25,
                            // 0.25 the norm is 0.375 and the corners move by 1.33, 0.67 and 0.67
                            // of it; weighted again, that sums to 0.67 + 0.17 + 0.17 = 1. A fixed
                            // corner keeps its place and its share is dropped, so the point then
                            // moves less.
                            local[ids[k]] += correction * (w[k] / norm);
                            touched[ids[k]] = 1;
                        }
                }
            }
            // A zero-length pass still corrects positions but adds no velocity, which avoids
            // dividing by zero.
            const btScalar inverseStep = h > 0.0f ? 1.0f / h : 0.0f;
            for (int i = 0; i < count; ++i)
            {
                btSoftBody::Node& node = body->m_nodes[i];
                const btVector3 world = frame * local[size_t(i)];
                // The velocity must take in the correction too, or the next pass would carry the
                // particle back along its old path. A push of 0.01 with h = 1/60 adds 0.6 per
                // second. It has to be computed before m_x is overwritten.
                node.m_v += (world - node.m_x) * inverseStep;
                node.m_x = world;
                if (touched[size_t(i)] != 0 && friction > 0.0f)
                    node.m_v *= std::max(0.0f, 1.0f - friction);
            }
        }

        // Steps every cloth of the scene together, since they share one world. Damping and target
        // poses are settled first, then each pass takes a snapshot, steps the world and projects
        // each cloth.
        void StepClothWorld(SceneImpl& scene, float dt)
        {
            float frequency = 1.0f;
            for (ClothImpl* cloth : scene.cloths)
                frequency = std::max(frequency, cloth->solverFrequency);
            // Rounds up so that no pass is longer than the solver asks for, until the cap applies.
            // The small subtraction absorbs float error: 1/60 s at 240 may come out just above 4
            // and would otherwise give 5 passes. At 0.5 s and 240 the 120 passes are cut to 64,
            // each then 1/128 s long. A zero step still runs one pass.
            const int passes = std::max(1, std::min(kMaxPassesPerStep, int(std::ceil(dt * frequency - 1e-4f))));
            const float h = dt / float(passes);
            for (ClothImpl* cloth : scene.cloths)
                cloth->ApplyPassDamping(h);
            // The frame moves to its target over the step; particles feel it by the inertia scale.
            for (ClothImpl* cloth : scene.cloths)
            {
                if (!cloth->hasTarget)
                    continue;
                const btTransform from = cloth->Frame(), to = ToBt(cloth->target);
                // The rigid motion that takes world positions attached to the old frame to the
                // same place in the new one.
                const btTransform delta = to * from.inverse();
                const btVector3 keep = ToBt(cloth->linearInertia);
                for (int i = 0; i < cloth->body->m_nodes.size(); ++i)
                {
                    btSoftBody::Node& node = cloth->body->m_nodes[i];
                    const btVector3 carried = delta * node.m_x;
                    const btVector3 shift = carried - node.m_x;
                    // Fixed particles follow the frame completely. Free ones are carried by 1 -
                    // scale on each world axis and left behind for the rest: a shift of 4 with
                    // scale 0.25 carries 3, while a scale of 1 carries nothing and the cloth feels
                    // the whole move.
                    const btVector3 moved = node.m_im == 0.0f ? shift : shift * (btVector3(1, 1, 1) - keep);
                    node.m_x += moved;
                    // Shifting the previous position by the same amount keeps the carried part of
                    // the move from appearing as velocity.
                    node.m_q += moved;
                }
                // The pose changes before the first pass, so all passes of this step project
                // constraints and shapes in the new frame.
                cloth->pose = cloth->target;
                cloth->hasTarget = false;
            }
            KitVector<KitVector<btVector3>> before(scene.cloths.size());
            for (int pass = 0; pass < passes; ++pass)
            {
                for (size_t c = 0; c < scene.cloths.size(); ++c)
                {
                    ClothImpl& cloth = *scene.cloths[c];
                    before[c].resize(size_t(cloth.body->m_nodes.size()));
                    // Taken after the frame move and renewed for each pass, so a swept contact
                    // covers only the motion of that pass.
                    for (int i = 0; i < cloth.body->m_nodes.size(); ++i)
                        before[c][size_t(i)] = cloth.body->m_nodes[i].m_x;
                    if ((cloth.actorFlags & eDISABLE_GRAVITY) != 0)
                        for (int i = 0; i < cloth.body->m_nodes.size(); ++i)
                            if (cloth.body->m_nodes[i].m_im > 0.0f)
                                cloth.body->addForce(-scene.world->getGravity() / cloth.body->m_nodes[i].m_im, i);
                }
                // With zero substeps allowed Bullet advances by exactly h in one step and keeps no
                // leftover time, so the h given to Project matches the motion just made.
                scene.world->stepSimulation(h, 0, h);
                for (size_t c = 0; c < scene.cloths.size(); ++c)
                    scene.cloths[c]->Project(before[c], h);
                ++ClothPassCounter();
            }
        }

        // Takes the cloths out without deleting them; they stay usable and can join another scene.
        // The loop ends because RemoveCloth erases the entry it is given.
        void DetachCloths(SceneImpl& scene)
        {
            while (!scene.cloths.empty())
                RemoveCloth(scene, *scene.cloths.back());
        }

        void SetClothWorldGravity(SceneImpl& scene, const Vec3& gravity)
        {
            // Soft bodies read gravity from the world info and not from the world's own setting,
            // so it has to be set here as well. The cast requires a scene whose world is a
            // soft-body world.
            static_cast<btSoftRigidDynamicsWorld*>(scene.world)->getWorldInfo().m_gravity = ToBt(gravity);
        }
    }

    uint32_t ClothFabric::getNbParticles() const { return uint32_t(static_cast<const FabricImpl*>(this)->points.size()); }
    uint32_t ClothFabric::getNbStretchEdges() const { return uint32_t(static_cast<const FabricImpl*>(this)->edges.size()); }
    uint32_t ClothFabric::getNbBendingPairs() const { return uint32_t(static_cast<const FabricImpl*>(this)->bending.size()); }

    uint32_t ClothFabric::getNbTethers() const
    {
        const FabricImpl* self = static_cast<const FabricImpl*>(this);
        // Fixed particles and those that reach no fixed one hold the marker value, so only free,
        // tethered particles are counted.
        return uint32_t(std::count_if(self->tetherAnchor.begin(), self->tetherAnchor.end(), [](uint32_t a) { return a != 0xFFFFFFFFu; }));
    }

    // Frees the fabric at once without looking for cloths that still point to it; release those
    // first.
    void ClothFabric::release() { Delete(static_cast<FabricImpl*>(this)); }

    // Copies everything out of the descriptor, so the caller's arrays may go away afterwards.
    // Returns null when points or triangles are missing, when allocation fails or when a triangle
    // index is out of range.
    ClothFabric* ClothFabricCreate(Physics&, const ClothMeshDesc& desc, const Vec3&, bool useGeodesicTether)
    {
        if (desc.points == nullptr || desc.pointCount == 0 || desc.triangles == nullptr || desc.triangleCount == 0)
        {
            Report(eINVALID_PARAMETER, "ClothFabricCreate: a fabric needs points and triangles", __FILE__, __LINE__);
            return nullptr;
        }
        FabricImpl* fabric = New<FabricImpl>();
        if (fabric == nullptr)
            return nullptr;
        const uint8_t* points = static_cast<const uint8_t*>(desc.points);
        const uint8_t* masses = static_cast<const uint8_t*>(desc.invMasses);
        fabric->points.resize(desc.pointCount);
        // Without a mass array every particle is free with inverse mass 1, and so the fabric gets
        // no tethers.
        fabric->invMasses.assign(desc.pointCount, 1.0f);
        for (uint32_t i = 0; i < desc.pointCount; ++i)
        {
            const float* p = reinterpret_cast<const float*>(points + size_t(i) * desc.pointStride);
            fabric->points[i] = btVector3(p[0], p[1], p[2]);
            if (masses != nullptr)
                fabric->invMasses[i] = *reinterpret_cast<const float*>(masses + size_t(i) * desc.invMassStride);
        }
        const uint8_t* triangles = static_cast<const uint8_t*>(desc.triangles);
        const bool shortIndices = (desc.flags & e16_BIT_INDICES) != 0;
        fabric->triangles.resize(size_t(desc.triangleCount) * 3);
        for (uint32_t t = 0; t < desc.triangleCount; ++t)
            for (uint32_t k = 0; k < 3; ++k)
            {
                const uint8_t* at = triangles + size_t(t) * desc.triangleStride;
                // The triangle stride is in bytes and separate from the index width, so triangles
                // may be interleaved with other data.
                const uint32_t index = shortIndices ? reinterpret_cast<const uint16_t*>(at)[k] : reinterpret_cast<const uint32_t*>(at)[k];
                if (index >= desc.pointCount)
                {
                    Report(eINVALID_PARAMETER, "ClothFabricCreate: a triangle names a point past the points", __FILE__, __LINE__);
                    // The fabric is already allocated here, so this exit has to free it.
                    Delete(fabric);
                    return nullptr;
                }
                fabric->triangles[size_t(t) * 3 + k] = index;
            }

        // Edges once each, with the triangles' third corners across them for bending.
        struct EdgeUse
        {
            // Both indices in one number, the smaller in the high half, so the edge 5-2 and the
            // edge 2-5 get the same key and sort next to each other.
            uint64_t key;
            uint32_t opposite;
        };
        KitVector<EdgeUse> uses;
        uses.reserve(fabric->triangles.size());
        for (size_t t = 0; t < fabric->triangles.size(); t += 3)
            for (int k = 0; k < 3; ++k)
            {
                const uint32_t a = fabric->triangles[t + size_t(k)], b = fabric->triangles[t + size_t((k + 1) % 3)], c = fabric->triangles[t + size_t((k + 2) % 3)];
                // A triangle that repeats a corner has a side of no length, which would give a
                // link from a particle to itself.
                if (a == b)
                    continue;
                uses.push_back(EdgeUse{ (uint64_t(std::min(a, b)) << 32) | std::max(a, b), c });
            }
        // Brings all uses of an edge together, which the loop below needs as it compares
        // neighbours only. Ordering by the opposite corner too puts repeated triangles side by
        // side and makes the result independent of triangle order.
        std::sort(uses.begin(), uses.end(), [](const EdgeUse& x, const EdgeUse& y) { return x.key < y.key || (x.key == y.key && x.opposite < y.opposite); });
        for (size_t i = 0; i < uses.size(); ++i)
        {
            const uint32_t a = uint32_t(uses[i].key >> 32), b = uint32_t(uses[i].key);
            // The first use of a key makes the edge and each later one a bending pair. Triangles
            // 0-1-2 and 2-1-3 give six uses but five edges, and the shared edge 1-2 gives the pair
            // 0-3. A border edge has one use and no pair, and a triangle listed twice adds none
            // because its opposite corner is the same.
            if (i == 0 || uses[i - 1].key != uses[i].key)
                fabric->edges.push_back(Pair{ a, b, float(fabric->points[a].distance(fabric->points[b])) });
            else if (uses[i - 1].opposite != uses[i].opposite)
            {
                const uint32_t p = uses[i - 1].opposite, q = uses[i].opposite;
                fabric->bending.push_back(Pair{ p, q, float(fabric->points[p].distance(fabric->points[q])) });
            }
        }

        // Tethers: every free particle to its nearest fixed one, along the edges or straight.
        const uint32_t n = desc.pointCount;
        fabric->tetherAnchor.assign(n, 0xFFFFFFFFu);
        fabric->tetherLength.assign(n, 0.0f);
        // The geodesic way is a shortest-path search started from all fixed particles at once, so
        // each particle ends up with the nearest one along the edges. It follows folds in the rest
        // shape, where a straight tether would be shorter than the cloth between its ends.
        if (useGeodesicTether)
        {
            KitVector<KitVector<std::pair<uint32_t, float>>> adjacency(n);
            for (const Pair& e : fabric->edges)
            {
                adjacency[e.a].push_back({ e.b, e.rest });
                adjacency[e.b].push_back({ e.a, e.rest });
            }
            KitVector<float> distance(n, kNoLimit);
            typedef std::pair<float, uint32_t> Entry;
            // std::greater turns the queue into a min-heap; the distance comes first in the entry
            // so that it decides the order.
            std::priority_queue<Entry, KitVector<Entry>, std::greater<Entry>> open;
            for (uint32_t i = 0; i < n; ++i)
                if (fabric->invMasses[i] == 0.0f)
                {
                    distance[i] = 0.0f;
                    fabric->tetherAnchor[i] = i;
                    open.push({ 0.0f, i });
                }
            while (!open.empty())
            {
                const Entry top = open.top();
                open.pop();
                // A shorter path was found after this entry was queued. The queue cannot update
                // entries in place, so outdated ones are dropped here.
                if (top.first > distance[top.second])
                    continue;
                for (const auto& next : adjacency[top.second])
                {
                    const float d = top.first + next.second;
                    if (d < distance[next.first])
                    {
                        distance[next.first] = d;
                        // The anchor travels along with the distance, so each particle inherits
                        // the fixed particle its shortest path started from.
                        fabric->tetherAnchor[next.first] = fabric->tetherAnchor[top.second];
                        open.push({ d, next.first });
                    }
                }
            }
            for (uint32_t i = 0; i < n; ++i)
                fabric->tetherLength[i] = distance[i] < kNoLimit ? distance[i] : 0.0f;
        }
        else
        {
            for (uint32_t i = 0; i < n; ++i)
                for (uint32_t j = 0; j < n; ++j)
                    if (fabric->invMasses[j] == 0.0f)
                    {
                        const float d = float(fabric->points[i].distance(fabric->points[j]));
                        // The marker test must come first: lengths start at 0 and no distance is
                        // below that. On a tie the lower index stays. This compares every pair, so
                        // the cost grows with the square of the particle count.
                        if (fabric->tetherAnchor[i] == 0xFFFFFFFFu || d < fabric->tetherLength[i])
                        {
                            fabric->tetherAnchor[i] = j;
                            fabric->tetherLength[i] = d;
                        }
                    }
        }
        for (uint32_t i = 0; i < n; ++i)
            if (fabric->invMasses[i] == 0.0f)
                fabric->tetherAnchor[i] = 0xFFFFFFFFu;
        return fabric;
    }

    // Needs one particle per fabric point, given in the frame of globalPose. The cloth starts
    // outside any scene and only borrows the fabric. Returns null for missing particles, an empty
    // fabric or a failed allocation.
    Cloth* CreateCloth(Physics&, const Transform& globalPose, ClothFabric& fabric, const ClothParticle* particles, uint32_t flags)
    {
        FabricImpl& impl = static_cast<FabricImpl&>(fabric);
        if (particles == nullptr || impl.points.empty())
            return nullptr;
        ClothImpl* cloth = New<ClothImpl>();
        if (cloth == nullptr)
            return nullptr;
        cloth->fabric = &impl;
        cloth->pose = globalPose;
        cloth->clothFlags = flags;
        const btTransform frame = ToBt(globalPose);
        const int count = int(impl.points.size());
        KitVector<btVector3> x(static_cast<size_t>(count));
        KitVector<btScalar> m(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            x[size_t(i)] = frame * btVector3(particles[i].x, particles[i].y, particles[i].z);
            // Bullet's constructor takes masses, not inverse masses, and reads a mass of 0 as a
            // fixed node. An inverse weight of 4 becomes mass 0.25, and 0 or less becomes fixed.
            m[size_t(i)] = particles[i].invWeight > 0.0f ? 1.0f / particles[i].invWeight : 0.0f;
        }
        cloth->body = New<btSoftBody>(&cloth->ownInfo, count, x.data(), m.data());
        if (cloth->body == nullptr)
        {
            Delete(cloth);
            return nullptr;
        }
        btSoftBody& body = *cloth->body;
        // Collisions are our projections; the solver only keeps the edges.
        body.m_cfg.collisions = 0;
        body.m_cfg.piterations = 2;
        cloth->stretchMaterial = body.appendMaterial();
        cloth->bendMaterial = body.appendMaterial();
        for (const Pair& e : impl.edges)
            body.appendLink(int(e.a), int(e.b), cloth->stretchMaterial);
        for (const Pair& e : impl.bending)
            body.appendLink(int(e.a), int(e.b), cloth->bendMaterial);
        for (size_t t = 0; t < impl.triangles.size(); t += 3)
            body.appendFace(int(impl.triangles[t]), int(impl.triangles[t + 1]), int(impl.triangles[t + 2]));
        cloth->ApplyMaterials();
        cloth->lock.owner = cloth;
        return cloth;
    }

    // The scene test comes before the downcast of the world, since only a cloth scene is taken to
    // have a soft-body world.
    bool AddCloth(Scene& scene, Cloth& cloth)
    {
        SceneImpl& self = static_cast<SceneImpl&>(scene);
        ClothImpl& impl = *ImplOfCloth(&cloth);
        if (!self.desc.cloth || impl.scene != nullptr)
        {
            Report(eINVALID_OPERATION, "addCloth: only a cloth scene takes cloth, and a cloth one scene at a time", __FILE__, __LINE__);
            return false;
        }
        btSoftRigidDynamicsWorld& world = *static_cast<btSoftRigidDynamicsWorld*>(self.world);
        // The body reads gravity through this pointer, so it must refer to the scene's info while
        // the cloth is in the scene. RemoveCloth points it back.
        impl.body->m_worldInfo = &world.getWorldInfo();
        world.addSoftBody(impl.body);
        impl.scene = &self;
        self.cloths.push_back(&impl);
        return true;
    }

    // Does nothing for a cloth that is not in this scene. Otherwise it undoes AddCloth and leaves
    // the cloth intact and free to be added again.
    void RemoveCloth(Scene& scene, Cloth& cloth)
    {
        SceneImpl& self = static_cast<SceneImpl&>(scene);
        ClothImpl& impl = *ImplOfCloth(&cloth);
        auto found = std::find(self.cloths.begin(), self.cloths.end(), &impl);
        if (found == self.cloths.end())
            return;
        self.cloths.erase(found);
        static_cast<btSoftRigidDynamicsWorld*>(self.world)->removeSoftBody(impl.body);
        // The old info belongs to the scene's world, so keeping the pointer would leave the body
        // tied to a world that may be destroyed first.
        impl.body->m_worldInfo = &impl.ownInfo;
        impl.scene = nullptr;
    }

    // Fills out from the given start, so a long list can be read in parts; returns the number
    // written, which is 0 when start is past the end.
    uint32_t GetClothActors(const Scene& scene, Cloth** out, uint32_t size, uint32_t start)
    {
        const SceneImpl& self = static_cast<const SceneImpl&>(scene);
        uint32_t written = 0;
        for (size_t i = start; i < self.cloths.size() && written < size; ++i)
            out[written++] = self.cloths[i];
        return written;
    }

    ClothFabric* Cloth::getFabric() const { return ImplOfCloth(this)->fabric; }
    Scene* Cloth::getScene() const { return ImplOfCloth(this)->scene; }
    uint32_t Cloth::getNbParticles() const { return uint32_t(ImplOfCloth(this)->body->m_nodes.size()); }
    void Cloth::setActorFlag(ActorFlag flag, bool value)
    {
        uint32_t& flags = ImplOfCloth(this)->actorFlags;
        flags = value ? (flags | flag) : (flags & ~uint32_t(flag));
    }
    uint32_t Cloth::getActorFlags() const { return ImplOfCloth(this)->actorFlags; }

    // Box around the nodes in world space, scaled about its centre, so inflation 1 is the exact
    // box. For 0 to 2 on an axis with inflation 1.5, the centre is 1 and the half size 1.5, giving
    // -0.5 to 2.5.
    void Cloth::getWorldBounds(float inflation, Vec3& outMin, Vec3& outMax) const
    {
        const btSoftBody& body = *ImplOfCloth(this)->body;
        btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), high = -low;
        for (int i = 0; i < body.m_nodes.size(); ++i)
        {
            low.setMin(body.m_nodes[i].m_x);
            high.setMax(body.m_nodes[i].m_x);
        }
        // With no nodes the limits would still be the huge starting values, so the box collapses
        // to the origin.
        if (body.m_nodes.size() == 0)
            low = high = btVector3(0, 0, 0);
        const btVector3 centre = (low + high) * 0.5f, extent = (high - low) * (0.5f * inflation);
        outMin = FromBt(centre - extent);
        outMax = FromBt(centre + extent);
    }

    // Copies current and previous positions into the cloth's frame along with the inverse masses.
    // Only one lock can be open; a second call returns null until unlock.
    ClothParticleData* Cloth::lockParticleData()
    {
        ClothImpl* self = ImplOfCloth(this);
        if (self->locked)
            return nullptr;
        const btTransform inverse = self->Frame().inverse();
        const int count = self->body->m_nodes.size();
        self->lock.current.resize(size_t(count));
        self->lock.previous.resize(size_t(count));
        for (int i = 0; i < count; ++i)
        {
            const btSoftBody::Node& node = self->body->m_nodes[i];
            const btVector3 x = inverse * node.m_x, q = inverse * node.m_q;
            self->lock.current[size_t(i)] = ClothParticle{ float(x.x()), float(x.y()), float(x.z()), float(node.m_im) };
            self->lock.previous[size_t(i)] = ClothParticle{ float(q.x()), float(q.y()), float(q.z()), float(node.m_im) };
        }
        self->lock.currentAtLock = self->lock.current;
        self->lock.previousAtLock = self->lock.previous;
        // Set after the resizes, which may move the storage. The caller edits these buffers
        // directly, and nothing reaches the body before unlock.
        self->lock.particles = self->lock.current.data();
        self->lock.previousParticles = self->lock.previous.data();
        self->locked = true;
        return &self->lock;
    }

    // Writes back what the caller changed; a second call does nothing. Positions go through the
    // frame as it is now, so if the pose changed during the lock, edited particles land relative
    // to the new one.
    void ClothParticleData::unlock()
    {
        ParticleDataImpl* self = static_cast<ParticleDataImpl*>(this);
        ClothImpl* cloth = self->owner;
        if (!cloth->locked)
            return;
        cloth->locked = false;
        const btTransform frame = cloth->Frame();
        // Exact comparison works because both sides started as copies of the same floats. It also
        // spares untouched particles the rounding of a trip to the local frame and back.
        auto same = [](const ClothParticle& a, const ClothParticle& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.invWeight == b.invWeight; };
        for (int i = 0; i < cloth->body->m_nodes.size() && size_t(i) < self->current.size(); ++i)
        {
            btSoftBody::Node& node = cloth->body->m_nodes[i];
            const ClothParticle& p = self->current[size_t(i)];
            if (!same(p, self->currentAtLock[size_t(i)]))
            {
                node.m_x = frame * btVector3(p.x, p.y, p.z);
                // The mass is set only when it changed, so merely moving a particle does not touch
                // it.
                if (p.invWeight != self->currentAtLock[size_t(i)].invWeight)
                    cloth->body->setMass(i, p.invWeight > 0.0f ? 1.0f / p.invWeight : 0.0f);
            }
            const ClothParticle& q = self->previous[size_t(i)];
            if (!same(q, self->previousAtLock[size_t(i)]))
                node.m_q = frame * btVector3(q.x, q.y, q.z);
        }
    }

    // Overwrites all particles at once, so current, and previous if given, must hold one entry per
    // node in the cloth's frame.
    void Cloth::setParticles(const ClothParticle* current, const ClothParticle* previous)
    {
        ClothImpl* self = ImplOfCloth(this);
        if (current == nullptr)
            return;
        const btTransform frame = self->Frame();
        const btScalar rate = self->solverFrequency;
        for (int i = 0; i < self->body->m_nodes.size(); ++i)
        {
            btSoftBody::Node& node = self->body->m_nodes[i];
            const ClothParticle& p = current[i];
            node.m_x = frame * btVector3(p.x, p.y, p.z);
            node.m_q = previous != nullptr ? frame * btVector3(previous[i].x, previous[i].y, previous[i].z) : node.m_x;
            // Previous is taken to be one solver period earlier: a move of 0.01 at 60 gives 0.6
            // per second. Without previous positions m_q equals m_x and the cloth starts at rest.
            node.m_v = (node.m_x - node.m_q) * rate;
            self->body->setMass(i, p.invWeight > 0.0f ? 1.0f / p.invWeight : 0.0f);
        }
    }

    Transform Cloth::getGlobalPose() const { return ImplOfCloth(this)->pose; }

    // A teleport: positions and previous positions move rigidly with the frame, so the cloth feels
    // nothing of it and the inertia scales play no part.
    void Cloth::setGlobalPose(const Transform& pose)
    {
        ClothImpl* self = ImplOfCloth(this);
        const btTransform delta = ToBt(pose) * self->Frame().inverse();
        for (int i = 0; i < self->body->m_nodes.size(); ++i)
        {
            btSoftBody::Node& node = self->body->m_nodes[i];
            node.m_x = delta * node.m_x;
            node.m_q = delta * node.m_q;
            // Velocities are directions, so they take the rotation but not the translation.
            node.m_v = delta.getBasis() * node.m_v;
        }
        self->pose = pose;
        // An older target would pull the cloth away from the new pose in the next step.
        self->hasTarget = false;
    }

    // Only records the pose; getGlobalPose returns the old one until the next step of the scene
    // applies it. A second call before that replaces the first.
    void Cloth::setTargetPose(const Transform& pose)
    {
        ClothImpl* self = ImplOfCloth(this);
        self->target = pose;
        self->hasTarget = true;
    }

    // Goes to a waiting target at once as a teleport, so particles are carried along fully instead
    // of by the inertia scale.
    void Cloth::clearInterpolation()
    {
        ClothImpl* self = ImplOfCloth(this);
        if (self->hasTarget)
            setGlobalPose(self->target);
    }

    ClothStretchConfig Cloth::getStretchConfig(ClothFabricPhaseType type) const { return ImplOfCloth(this)->stretch[int(type) & 3]; }

    void Cloth::setStretchConfig(ClothFabricPhaseType type, const ClothStretchConfig& config)
    {
        ClothImpl* self = ImplOfCloth(this);
        // The mask keeps the index within the four entries.
        self->stretch[int(type) & 3] = config;
        self->ApplyMaterials();
    }

    ClothTetherConfig Cloth::getTetherConfig() const { return ImplOfCloth(this)->tether; }
    void Cloth::setTetherConfig(const ClothTetherConfig& config) { ImplOfCloth(this)->tether = config; }

    void Cloth::setDampingCoefficient(const Vec3& damping)
    {
        ClothImpl* self = ImplOfCloth(this);
        self->damping = damping;
        // Resets kDP to 0; the new damping reaches the body when the next step calls
        // ApplyPassDamping.
        self->ApplyMaterials();
    }

    Vec3 Cloth::getDampingCoefficient() const { return ImplOfCloth(this)->damping; }
    void Cloth::setLinearInertiaScale(const Vec3& scale) { ImplOfCloth(this)->linearInertia = scale; }
    void Cloth::setAngularInertiaScale(const Vec3& scale) { ImplOfCloth(this)->angularInertia = scale; }
    Vec3 Cloth::getLinearInertiaScale() const { return ImplOfCloth(this)->linearInertia; }
    void Cloth::setFrictionCoefficient(float friction) { ImplOfCloth(this)->friction = friction; }
    float Cloth::getFrictionCoefficient() const { return ImplOfCloth(this)->friction; }
    void Cloth::setCollisionMassScale(float scale) { ImplOfCloth(this)->collisionMassScale = scale; }
    float Cloth::getCollisionMassScale() const { return ImplOfCloth(this)->collisionMassScale; }

    void Cloth::setClothFlag(ClothFlag flag, bool value)
    {
        uint32_t& flags = ImplOfCloth(this)->clothFlags;
        flags = value ? (flags | flag) : (flags & ~uint32_t(flag));
    }

    uint32_t Cloth::getClothFlags() const { return ImplOfCloth(this)->clothFlags; }

    // Replaces the whole set. indices holds four values per virtual particle, and null for either
    // array leaves that part empty, so Project then has nothing to move.
    void Cloth::setVirtualParticles(uint32_t count, const uint32_t* indices, uint32_t weightCount, const Vec3* weights)
    {
        ClothImpl* self = ImplOfCloth(this);
        self->virtualIndices.clear();
        self->virtualWeights.clear();
        if (indices != nullptr)
            self->virtualIndices.assign(indices, indices + size_t(count) * 4);
        for (uint32_t i = 0; weights != nullptr && i < weightCount; ++i)
            self->virtualWeights.push_back(ToBt(weights[i]));
    }

    uint32_t Cloth::getNbVirtualParticles() const { return uint32_t(ImplOfCloth(this)->virtualIndices.size() / 4); }
    void Cloth::setSolverFrequency(float frequency) { ImplOfCloth(this)->solverFrequency = std::max(1.0f, frequency); }
    float Cloth::getSolverFrequency() const { return ImplOfCloth(this)->solverFrequency; }
    void Cloth::setSleepLinearVelocity(float threshold) { ImplOfCloth(this)->sleepVelocity = threshold; }
    float Cloth::getSleepLinearVelocity() const { return ImplOfCloth(this)->sleepVelocity; }

    // Copies one constraint per node from the array, so it must be at least that long; null
    // removes them all.
    void Cloth::setMotionConstraints(const ClothParticleMotionConstraint* constraints)
    {
        ClothImpl* self = ImplOfCloth(this);
        if (constraints == nullptr)
            self->motion.clear();
        else
            self->motion.assign(constraints, constraints + self->body->m_nodes.size());
    }

    // out needs room for getNbMotionConstraints entries. When there are none it returns false and
    // leaves out untouched.
    bool Cloth::getMotionConstraints(ClothParticleMotionConstraint* out) const
    {
        const ClothImpl* self = ImplOfCloth(this);
        if (self->motion.empty())
            return false;
        std::copy(self->motion.begin(), self->motion.end(), out);
        return true;
    }

    uint32_t Cloth::getNbMotionConstraints() const { return uint32_t(ImplOfCloth(this)->motion.size()); }

    void Cloth::setSeparationConstraints(const ClothParticleSeparationConstraint* constraints)
    {
        ClothImpl* self = ImplOfCloth(this);
        if (constraints == nullptr)
            self->separation.clear();
        else
            self->separation.assign(constraints, constraints + self->body->m_nodes.size());
    }

    uint32_t Cloth::getNbSeparationConstraints() const { return uint32_t(ImplOfCloth(this)->separation.size()); }

    void Cloth::setCollisionSpheres(const ClothCollisionSphere* spheres, uint32_t count)
    {
        ClothImpl* self = ImplOfCloth(this);
        // A null array counts as empty whatever count says.
        self->spheres.assign(spheres, spheres + (spheres != nullptr ? count : 0));
        KitVector<uint32_t> kept;
        // Capsules name spheres by index, so those past the new end must go or Project would read
        // outside the array. With capsules 0-1 and 2-3 and three new spheres, only 0-1 stays, now
        // using the new spheres at those places.
        for (size_t c = 0; c + 1 < self->capsules.size(); c += 2)
            if (self->capsules[c] < self->spheres.size() && self->capsules[c + 1] < self->spheres.size())
            {
                kept.push_back(self->capsules[c]);
                kept.push_back(self->capsules[c + 1]);
            }
        self->capsules.swap(kept);
    }

    uint32_t Cloth::getNbCollisionSpheres() const { return uint32_t(ImplOfCloth(this)->spheres.size()); }

    void Cloth::getCollisionSpheres(ClothCollisionSphere* out) const
    {
        const ClothImpl* self = ImplOfCloth(this);
        std::copy(self->spheres.begin(), self->spheres.end(), out);
    }

    // The spheres have to be set first; an index past them is reported and nothing is added.
    void Cloth::addCollisionCapsule(uint32_t first, uint32_t second)
    {
        ClothImpl* self = ImplOfCloth(this);
        if (first >= self->spheres.size() || second >= self->spheres.size())
        {
            Report(eINVALID_PARAMETER, "addCollisionCapsule: a capsule names a sphere past the spheres", __FILE__, __LINE__);
            return;
        }
        self->capsules.push_back(first);
        self->capsules.push_back(second);
    }

    uint32_t Cloth::getNbCollisionCapsules() const { return uint32_t(ImplOfCloth(this)->capsules.size() / 2); }

    // Later capsules move down by one, so indices the caller holds beyond this one change. An
    // index past the end does nothing.
    void Cloth::removeCollisionCapsule(uint32_t index)
    {
        KitVector<uint32_t>& capsules = ImplOfCloth(this)->capsules;
        if (size_t(index) * 2 + 1 < capsules.size())
            capsules.erase(capsules.begin() + std::ptrdiff_t(index) * 2, capsules.begin() + std::ptrdiff_t(index) * 2 + 2);
    }

    void Cloth::release()
    {
        ClothImpl* self = ImplOfCloth(this);
        // The world must let go of the body before it is freed. RemoveCloth also points the body
        // back at ownInfo, which is still alive while the body is deleted. The fabric is not freed
        // here.
        if (self->scene != nullptr)
            RemoveCloth(*self->scene, *self);
        Delete(self->body);
        Delete(self);
    }
}
