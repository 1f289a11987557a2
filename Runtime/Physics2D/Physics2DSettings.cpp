// The 2D settings: defaults, clamps, the layer matrix, what they push into the world and the
// solver's tunables, and the registration of the 2D classes.
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <box2d/box2d.h>

#include <cmath>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettingsTransfer.h"
#include "Runtime/Core/Transfer/FieldRenames.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    // Holds the 2D settings, repairs bad values and publishes them to two places: gravity goes to
    // the Box2D world, the solver tunables to one shared record that GetPhysics2DTunables hands
    // out. Loading and the plain setters change only the fields; ApplyToWorld and ApplyTunables
    // carry them out, and AwakeFromLoad runs both. The layer matrix stays in the object and is
    // read one bit at a time. Registration ties the start and stop of the whole 2D module to the
    // settings class.
    constexpr float kDegreesToRadians = 0.017453292f;
    Physics2DTunables s_Tunables;

    // A non-finite value takes its default; a finite one is held to the range.
    void ClampSetting(float& value, float defaultValue, float upper)
    {
        // The default goes in before the clamp because fmax drops a NaN operand: a NaN threshold
        // would otherwise come out as 0.0001 instead of 1. Zero and negative values also end at
        // 0.0001.
        if (!std::isfinite(value))
            value = defaultValue;
        value = std::fmin(std::fmax(value, 0.0001f), upper);
    }
}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(Physics2DSettings)

const Physics2DTunables& GetPhysics2DTunables()
{
    // A caller that keeps this reference sees later ApplyTunables calls. Before the first one, the
    // record holds the struct's own initialisers.
    return s_Tunables;
}

// The layer matrix starts empty. Reset or a reading Transfer gives it 32 rows, and one of them
// must run before the layer accessors, which index it without looking at its size.
Physics2DSettings::Physics2DSettings(MemLabelId label)
    : GlobalGameManager(label)
    , m_Gravity(0.0f, -9.81f)
    , m_VelocityIterations(8)
    , m_PositionIterations(3)
    , m_VelocityThreshold(1.0f)
    , m_MaxLinearCorrection(0.2f)
    , m_MaxAngularCorrection(8.0f)
    , m_MaxTranslationSpeed(100.0f)
    , m_MaxRotationSpeed(360.0f)
    , m_MinPenetrationForPenalty(0.01f)
    , m_BaumgarteScale(0.2f)
    , m_BaumgarteTimeOfImpactScale(0.75f)
    , m_TimeToSleep(0.5f)
    , m_LinearSleepTolerance(0.01f)
    , m_AngularSleepTolerance(2.0f)
    , m_QueriesHitTriggers(true)
    , m_QueriesStartInColliders(true)
    , m_ChangeStopsCallbacks(false)
{
}

Physics2DSettings::~Physics2DSettings() = default;

int32_t Physics2DSettings::GetClassIDVirtual() const
{
    return kClassID;
}

void Physics2DSettings::Reset()
{
    Super::Reset();
    // A set bit means the two layers collide, so every pair starts out colliding.
    m_LayerCollisionMatrix.assign(kLayerCount, 0xFFFFFFFFu);
    m_DefaultMaterial = PhysicsMaterial2DReference();
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_MinPenetrationForPenalty = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_QueriesHitTriggers = true;
    m_QueriesStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    // Gravity is not published here; it reaches the world at the next ApplyToWorld.
    ApplyTunables();
}

void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_VelocityIterations = std::max(m_VelocityIterations, 1);
    m_PositionIterations = std::max(m_PositionIterations, 1);
    constexpr float kUpper = 1000000.0f;
    ClampSetting(m_VelocityThreshold, 1.0f, kUpper);
    ClampSetting(m_MaxLinearCorrection, 0.2f, kUpper);
    ClampSetting(m_MaxAngularCorrection, 8.0f, kUpper);
    ClampSetting(m_MaxTranslationSpeed, 100.0f, kUpper);
    ClampSetting(m_MaxRotationSpeed, 360.0f, kUpper);
    ClampSetting(m_MinPenetrationForPenalty, 0.01f, 1.0f);
    ClampSetting(m_BaumgarteScale, 0.2f, kUpper);
    ClampSetting(m_BaumgarteTimeOfImpactScale, 0.75f, kUpper);
    ClampSetting(m_TimeToSleep, 0.5f, kUpper);
    ClampSetting(m_LinearSleepTolerance, 0.01f, kUpper);
    ClampSetting(m_AngularSleepTolerance, 2.0f, kUpper);
    // One bad component resets both, so a NaN x also discards a valid y.
    if (!std::isfinite(m_Gravity.x) || !std::isfinite(m_Gravity.y))
        m_Gravity = Vector2f(0.0f, -9.81f);
}

void Physics2DSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ApplyToWorld();
    ApplyTunables();
}

bool Physics2DSettings::GetIgnoreLayerCollision(int32_t a, int32_t b) const
{
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
    {
        ErrorString(Format("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1));
        return false;
    }
    // Only row a is read, so the answer relies on both rows of a pair agreeing. For a = 3 and b =
    // 5, row 3 is tested against 0x20, and a clear bit means ignored.
    return (m_LayerCollisionMatrix[static_cast<size_t>(a)] & (1u << b)) == 0;
}

void Physics2DSettings::SetIgnoreLayerCollision(int32_t a, int32_t b, bool ignore)
{
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
        return;
    // Each pair is stored twice to keep the matrix symmetric: ignoring 3 and 5 clears bit 5 of row
    // 3, then bit 3 of row 5. With a equal to b, both passes write the same bit.
    for (int pass = 0; pass < 2; ++pass)
    {
        uint32_t& word = m_LayerCollisionMatrix[static_cast<size_t>(pass == 0 ? a : b)];
        const uint32_t bit = 1u << (pass == 0 ? b : a);
        word = ignore ? (word & ~bit) : (word | bit);
    }
}

void Physics2DSettings::ApplyToWorld()
{
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    world->SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
    // Box2D does not integrate sleeping bodies, so one at rest under the old gravity would ignore
    // the new one until woken. Zero gravity brings no pull to wake for.
    if (m_Gravity.x == 0.0f && m_Gravity.y == 0.0f)
        return;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f)
            body->SetAwake(true);
    }
}

void Physics2DSettings::ApplyTunables()
{
    Physics2DTunables& t = s_Tunables;
    t.polygonRadius = m_MinPenetrationForPenalty;
    t.velocityThreshold = m_VelocityThreshold;
    t.maxLinearCorrection = m_MaxLinearCorrection;
    t.maxAngularCorrection = m_MaxAngularCorrection * kDegreesToRadians;
    t.maxTranslation = m_MaxTranslationSpeed;
    t.maxTranslationSquared = m_MaxTranslationSpeed * m_MaxTranslationSpeed;
    t.maxRotation = m_MaxRotationSpeed * kDegreesToRadians;
    // Squared from the converted value, so it must follow the line above: 360 degrees give about
    // 6.283, and a square of about 39.48.
    t.maxRotationSquared = t.maxRotation * t.maxRotation;
    t.baumgarte = m_BaumgarteScale;
    t.toiBaumgarte = m_BaumgarteTimeOfImpactScale;
    t.timeToSleep = m_TimeToSleep;
    t.linearSleepTolerance = m_LinearSleepTolerance;
    t.angularSleepTolerance = m_AngularSleepTolerance * kDegreesToRadians;

    // The library compiles its solver constants in; only the velocity threshold can be applied
    // per contact. Any other value away from the library's constant is said once.
    static bool s_Reported = false;
    const Physics2DTunables defaults;
    // The angular settings are compared in degrees. A default of 360 converts to about 6.28 while
    // the record's initial maxRotation is 157.08, so comparing radians would report unchanged
    // settings.
    const bool differs = t.polygonRadius != defaults.polygonRadius || t.maxLinearCorrection != defaults.maxLinearCorrection
        || m_MaxAngularCorrection != 8.0f || t.maxTranslation != defaults.maxTranslation || m_MaxRotationSpeed != 360.0f
        || t.baumgarte != defaults.baumgarte || t.toiBaumgarte != defaults.toiBaumgarte || t.timeToSleep != defaults.timeToSleep
        || t.linearSleepTolerance != defaults.linearSleepTolerance || m_AngularSleepTolerance != 2.0f;
    if (differs && !s_Reported)
    {
        s_Reported = true;
        WarningString("2D physics solver settings other than the velocity threshold are not applied; the solver keeps its built-in values");
    }
}

void Physics2DSettings::InitializeClass()
{
    RegisterFieldRename(kClassName, "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    InitializePhysics2D();
}

void Physics2DSettings::CleanupClass()
{
    CleanupPhysics2D();
}

Physics2DSettings* GetPhysics2DSettingsPtr()
{
    Object* manager = GetManagerPtrFromContext(kPhysics2DSettingsSlot);
    // The class ID is checked before the cast, so a manager of another class in the slot gives
    // null, just as an empty slot does.
    return manager != nullptr && manager->GetClassIDVirtual() == Physics2DSettings::kClassID ? static_cast<Physics2DSettings*>(manager) : nullptr;
}

namespace
{
    template<class T>
    void RegisterClassOf(ClassRegistry& registry)
    {
        RegisterObjectClass<T>(registry);
    }
}

void RegisterPhysics2DClasses(ClassRegistry& registry)
{
    // These hooks carry InitializePhysics2D and CleanupPhysics2D, so the module's lifetime follows
    // this registration; Collider2D passes null in the cleanup position.
    registry.RegisterClassCallback(Physics2DSettings::kClassID, &RegisterClassOf<Physics2DSettings>, &Physics2DSettings::InitializeClass, nullptr, &Physics2DSettings::CleanupClass);
    registry.RegisterClassCallback(Collider2D::kClassID, &RegisterClassOf<Collider2D>, &Collider2D::InitializeClass, nullptr, nullptr);
}
