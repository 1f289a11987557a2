// The rink's layout and pieces, made of the kit's boxes.
#include "tools/DefaultData/Game/RinkContent.h"

#include <cmath>

#include "Platform/Tarmic/TarmicArray.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Menus/DistanceLabel.h"
#include "Scripts/Game/Menus/RandomRotator.h"
#include "Scripts/Game/Play/CharacterAnimator.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Rink/EnemyController.h"
#include "Scripts/Game/Rink/EnemyPiece.h"
#include "Scripts/Game/Rink/GoaliePiece.h"
#include "Scripts/Game/Rink/HazardProps.h"
#include "Scripts/Game/Rink/LevelPiece.h"
#include "Scripts/Game/Rink/LoopingProps.h"
#include "Scripts/Game/Rink/MovingSoundSource.h"
#include "Scripts/Game/Rink/PieceFactory.h"
#include "Scripts/Game/Tween/TweenPath.h"
#include "tools/DefaultData/Game/CharacterContent.h"
#include "tools/DefaultData/Game/GameTextures.h"

namespace RinkShapes
{
    namespace GT = GameTexts;

    // The character's layers: walls it cannot steer into, coins, contact targets.
    constexpr uint32_t kWallLayer = 8;
    constexpr uint32_t kCoinLayer = 9;
    constexpr uint32_t kRinkContactTargetLayer = 10;
    // Three lanes each side, two units apart; the ice spans them with a margin.
    constexpr float kLaneWidth = 2.0f;
    constexpr float kIceWidth = 14.0f;

    const unsigned char kIce[3] = { 225, 240, 255 };
    const unsigned char kBoard[3] = { 250, 250, 250 };
    const unsigned char kBoardTrim[3] = { 230, 200, 40 };
    const unsigned char kCoin[3] = { 255, 200, 30 };
    const unsigned char kCone[3] = { 255, 120, 20 };
    const unsigned char kPuck[3] = { 15, 15, 18 };
    const unsigned char kHole[3] = { 20, 40, 80 };
    const unsigned char kStand[3] = { 90, 100, 130 };
    const unsigned char kThreat[3] = { 200, 30, 160 };
    // The resurfacer's paint, its snow tank, its driver's jacket and face, its tyres, its blade
    // and its beacon.
    const unsigned char kVehicle[3] = { 40, 110, 200 };
    const unsigned char kVehicleTank[3] = { 235, 238, 242 };
    const unsigned char kVehicleDriver[3] = { 250, 140, 30 };
    const unsigned char kVehicleFace[3] = { 240, 200, 170 };
    const unsigned char kVehicleTyre[3] = { 30, 30, 34 };
    const unsigned char kVehicleBlade[3] = { 150, 155, 165 };
    const unsigned char kVehicleBeacon[3] = { 255, 190, 0 };

    struct Materials
    {
        Orvix::Material *ice = nullptr, *board = nullptr, *trim = nullptr, *coin = nullptr, *cone = nullptr, *puck = nullptr, *hole = nullptr,
                        *stand = nullptr, *threat = nullptr;
        Texture2D* iceTexture = nullptr;

        bool Make(CharacterKit& kit)
        {
            iceTexture = MakeGameTexture(GameTexture::Ice, kit.assets);
            ice = kit.FlatMaterial("RinkIce", kIce, iceTexture);
            board = kit.FlatMaterial("RinkBoard", kBoard, MakeGameTexture(GameTexture::Boards, kit.assets));
            trim = kit.FlatMaterial("RinkTrim", kBoardTrim);
            coin = kit.FlatMaterial("RinkCoin", kCoin);
            cone = kit.FlatMaterial("RinkCone", kCone);
            puck = kit.FlatMaterial("RinkPuck", kPuck);
            hole = kit.FlatMaterial("RinkHole", kHole);
            stand = MakeGameMaterial(kit.shader, "RinkStand", GameTexture::Stands, 8.0f / 9.6f, 0.6f / 4.8f, kit.assets);
            threat = kit.FlatMaterial("RinkThreat", kThreat);
            return ice && board && trim && coin && cone && puck && hole && stand && threat;
        }
    };

    struct Builder
    {
        CharacterKit& kit;
        Materials& materials;
        std::vector<GameObject*>& made;
        bool ok = true;

        // A piece root with its level piece (of the piece type); the main pieces also get their slab
        // of ice.
        template<class PieceType = Game::LevelPiece>
        GameObject* Piece(const char* name, int32_t bucket, float length, int32_t gap, bool ice)
        {
            GameObject* root = Node(name, nullptr, Vector3f(0.0f, 0.0f, 0.0f), made);
            Game::LevelPiece* piece = root != nullptr ? AddBehaviour<PieceType>(kit, *root) : nullptr;
            if (piece == nullptr)
            {
                ok = false;
                return nullptr;
            }
            piece->bucketIndex = bucket;
            piece->pieceLength = length;
            piece->reuseGap = gap;
            if (ice)
                Shape(root, "Ice", Vector3f(0.0f, -0.05f, 0.0f), Vector3f(length, 0.1f, kIceWidth),
                    length == 8.0f ? materials.ice : MakeTiledMaterial(kit.shader, "RinkIce", materials.iceTexture, 1.0f, length / 8.0f, kit.assets));
            return root;
        }

        GameObject* Shape(GameObject* parent, const char* name, const Vector3f& at, const Vector3f& size, Orvix::Material* material)
        {
            GameObject* box = parent != nullptr ? Box(kit, name, parent, at, size, material, made) : nullptr;
            ok = ok && box != nullptr;
            return box;
        }

        // A box on a layer with a collider of its size; a trigger for coins and contact targets.
        GameObject* Solid(GameObject* parent, const char* name, const Vector3f& at, const Vector3f& size, Orvix::Material* material, uint32_t layer, bool trigger)
        {
            GameObject* box = Shape(parent, name, at, size, material);
            if (box == nullptr)
                return nullptr;
            box->SetLayer(layer);
            // The collider in the box's own units: its scale makes it the box's size.
            ok = ok && (trigger ? AddTrigger(*box, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f))
                                : AddGameComponent(*box, BoxCollider::kClassID) != nullptr);
            return box;
        }

        // A contact target of the kind; a prop's behaviour when given its type.
        template<class TargetType = Game::ContactTarget>
        GameObject* Target(GameObject* parent, const char* name, const Vector3f& at, const Vector3f& size, Orvix::Material* material, Game::ContactKind kind,
            TargetType** prop = nullptr)
        {
            GameObject* box = Solid(parent, name, at, size, material, kRinkContactTargetLayer, true);
            TargetType* target = box != nullptr ? AddBehaviour<TargetType>(kit, *box) : nullptr;
            ok = ok && target != nullptr;
            if (target != nullptr)
                target->kind = static_cast<int32_t>(kind);
            if (prop != nullptr)
                *prop = target;
            return box;
        }

        // An empty child of the parent for a prop to move.
        GameObject* Holder(GameObject* parent, const char* name, const Vector3f& at)
        {
            GameObject* node = parent != nullptr ? Node(name, parent, at, made) : nullptr;
            ok = ok && node != nullptr;
            return node;
        }

        // A skater of the kit's shape standing on the ice under a contact target of the kind, its
        // model's animator handed to the enemy behaviour.
        template<class EnemyType>
        EnemyType* Opponent(GameObject* parent, const char* name, const Vector3f& at, Game::ContactKind kind)
        {
            GameObject* node = Holder(parent, name, at);
            SkaterSettings shape;
            shape.behaviours = false;
            shape.sway = 0.0f;
            shape.look.skin = "red";
            GameObject* model = node != nullptr ? MakeSkater(kit, shape, made) : nullptr;
            EnemyType* enemy = model != nullptr ? AddBehaviour<EnemyType>(kit, *node) : nullptr;
            if (enemy == nullptr || !AddTrigger(*node, Vector3f(0.0f, 0.8f, 0.0f), Vector3f(0.6f, 1.6f, 0.6f)))
            {
                ok = false;
                return nullptr;
            }
            // The model goes with its piece, not as a root of its own.
            made.pop_back();
            TransformOf(model)->SetParent(TransformOf(node), kWorldPositionStays);
            TransformOf(model)->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
            node->SetLayer(kRinkContactTargetLayer);
            enemy->kind = static_cast<int32_t>(kind);
            enemy->animator = Wrap<OrvixEngine::Animator>(model->FindComponentExact(Animator::kClassID));
            // The duel poses an opponent through an animator driver on its model.
            Game::CharacterAnimator* driver = AddBehaviour<Game::CharacterAnimator>(kit, *model);
            if (driver != nullptr)
                driver->animator = enemy->animator;
            ok = ok && enemy->animator != nullptr && driver != nullptr;
            return enemy;
        }

        // A path source whose nodes are the offsets, under the parent.
        Game::TweenPath* Patrol(GameObject* parent, std::initializer_list<Vector3f> offsets)
        {
            GameObject* holder = Holder(parent, "Patrol", Vector3f(0.0f, 0.0f, 0.0f));
            Game::TweenPath* source = holder != nullptr ? AddBehaviour<Game::TweenPath>(kit, *holder) : nullptr;
            ok = ok && source != nullptr;
            if (source == nullptr)
                return nullptr;
            source->nodes = Tarmic::Array<OrvixEngine::Transform*>::New(static_cast<uint32_t>(offsets.size()));
            uint32_t i = 0;
            for (const Vector3f& offset : offsets)
            {
                GameObject* node = Holder(holder, "Node", offset);
                source->nodes->Data()[i++] = node != nullptr ? Wrap<OrvixEngine::Transform>(TransformOf(node)) : nullptr;
            }
            return source;
        }

        void Coin(GameObject* parent, float x, float z, float y = 0.5f)
        {
            Solid(parent, "Coin", Vector3f(x, y, z), Vector3f(0.4f, 0.4f, 0.1f), materials.coin, kCoinLayer, true);
        }
    };
}

using namespace RinkShapes;

const std::string& GetDefaultLevelLayout()
{
    // Rows whose envelopes rise through the buckets: a gentle first row, then harder ones on a
    // raised base; the last one holds for ever.
    static const std::string s_Layout = R"({"firstTimeBonus": 100, "levelValues": [0, 20, 40], "threatSpacing": 60, "spare": 3, "bonusMin": 10,
  "bonusMax": 50, "rows": [
  {"count": 150, "envelope": {"peak": 30}},
  {"count": 300, "envelope": {"peak": 55, "base": 10, "sustainLevel": 0.8}},
  {"count": 600, "envelope": {"peak": 70, "base": 25, "margin": 0.3, "attack": 0.2}}
]})";
    return s_Layout;
}

bool MakeRinkPrefabs(CharacterKit& kit, Object* font, std::vector<RinkPrefab>& prefabs, std::vector<GameObject*>& made)
{
    Materials materials;
    if (!materials.Make(kit))
        return false;
    Builder b{ kit, materials, made };
    const std::string main = std::string(GT::kMainPieceFolder) + "/";
    auto add = [&prefabs](const std::string& path, GameObject* root) { prefabs.push_back({ path, root }); };

    add(main + "OpenIce", b.Piece("OpenIce", 0, 8.0f, 0, true));
    GameObject* line = b.Piece("CoinLine", 8, 8.0f, 6, true);
    for (int i = 0; line != nullptr && i < 6; ++i)
        b.Coin(line, -3.0f + 1.2f * static_cast<float>(i), 0.0f);
    add(main + "CoinLine", line);
    GameObject* arc = b.Piece("CoinArc", 18, 8.0f, 10, true);
    for (int i = 0; arc != nullptr && i < 7; ++i)
        b.Coin(arc, -3.0f + static_cast<float>(i), kLaneWidth * 2.0f, 0.5f + 1.2f * std::sin(static_cast<float>(i) / 6.0f * 3.14159265f));
    add(main + "CoinArc", arc);
    GameObject* cones = b.Piece("Cones", 25, 8.0f, 8, true);
    for (int lane = -2; cones != nullptr && lane <= 2; lane += 2)
        b.Target(cones, "Cone", Vector3f(0.0f, 0.35f, kLaneWidth * static_cast<float>(lane)), Vector3f(0.5f, 0.7f, 0.5f), materials.cone, Game::ContactKind::Obstacle);
    add(main + "Cones", cones);
    GameObject* boards = b.Piece("BoardsAcross", 35, 10.0f, 12, true);
    if (boards != nullptr)
    {
        b.Solid(boards, "Board", Vector3f(0.0f, 0.5f, -kLaneWidth * 2.0f), Vector3f(0.3f, 1.0f, kLaneWidth * 2.0f + 0.5f), materials.board, kWallLayer, false);
        b.Solid(boards, "Board", Vector3f(0.0f, 0.5f, kLaneWidth * 2.0f), Vector3f(0.3f, 1.0f, kLaneWidth * 2.0f + 0.5f), materials.board, kWallLayer, false);
        b.Coin(boards, 0.0f, 0.0f);
    }
    add(main + "BoardsAcross", boards);
    GameObject* pucks = b.Piece("LoosePucks", 45, 8.0f, 10, true);
    for (int i = 0; pucks != nullptr && i < 4; ++i)
        b.Target(pucks, "LoosePuck", Vector3f(-2.5f + 1.7f * static_cast<float>(i), 0.04f, kLaneWidth * static_cast<float>(i % 3 - 1)),
            Vector3f(0.3f, 0.08f, 0.3f), materials.puck, Game::ContactKind::StumblingObstacle);
    add(main + "LoosePucks", pucks);
    GameObject* hole = b.Piece("Hole", 60, 8.0f, 20, true);
    if (hole != nullptr)
        b.Target(hole, "HoleInTheIce", Vector3f(0.0f, 0.01f, kLaneWidth * -1.0f), Vector3f(2.0f, 0.02f, 1.8f), materials.hole, Game::ContactKind::Hole);
    add(main + "Hole", hole);
    // The goal at the far end of its piece, facing the oncoming skater.
    // Its piece puts the goalie back and the goal's colliders on again each time it is reused.
    GameObject* goalPiece = b.Piece<Game::ChildColliderToggler>("GoaliePiece", 80, 16.0f, 60, true);
    auto placeGoal = [&kit, &made, &b](GameObject* piece, float x) {
        GameObject* goal = piece != nullptr ? MakeGoal(kit, nullptr, made) : nullptr;
        if (goal != nullptr)
        {
            made.pop_back();
            TransformOf(goal)->SetParent(TransformOf(piece), kWorldPositionStays);
            TransformOf(goal)->SetLocalPosition(Vector3f(x, 0.0f, 0.0f));
        }
        b.ok = b.ok && goal != nullptr;
    };
    placeGoal(goalPiece, 6.0f);
    add(main + "GoaliePiece", goalPiece);
    // The hazard: a slider coming down the middle lane, sounded when its piece is reused; its body
    // spins, and now and then the rare variant shows instead.
    GameObject* hazard = b.Piece<Game::DelayedSound>("Hazard", 50, 10.0f, 15, true);
    Game::RandomSpinner* spinner = nullptr;
    GameObject* slider = b.Target(hazard, "Slider", Vector3f(4.0f, 0.3f, 0.0f), Vector3f(0.8f, 0.6f, 0.8f), materials.puck, Game::ContactKind::Obstacle, &spinner);
    if (spinner != nullptr)
    {
        GameObject* body = b.Holder(slider, "Spin", Vector3f(0.0f, 0.0f, 0.0f));
        GameObject* rare = b.Holder(slider, "Rare", Vector3f(0.0f, 0.0f, 0.0f));
        b.ok = b.ok && body != nullptr && rare != nullptr && AddBehaviour<Game::RandomRotator>(kit, *body) != nullptr;
        spinner->body = Wrap<OrvixEngine::GameObject>(body);
        spinner->rareVariant = Wrap<OrvixEngine::GameObject>(rare);
    }
    add(main + "Hazard", hazard);
    // An enemy patrolling a loop across the near lanes: meeting it starts a duel.
    GameObject* enemyPiece = b.Piece<Game::EnemyPiece>("EnemyPiece", 40, 12.0f, 25, true);
    Game::EnemyController* enemy = enemyPiece != nullptr ? b.Opponent<Game::EnemyController>(enemyPiece, "Enemy", Vector3f(2.0f, 0.0f, -kLaneWidth), Game::ContactKind::Enemy) : nullptr;
    if (enemy != nullptr)
        enemy->pathSource = b.Patrol(enemyPiece, { Vector3f(0.0f, 0.0f, 0.0f), Vector3f(-3.0f, 0.0f, 0.0f), Vector3f(-3.0f, 0.0f, 2.0f * kLaneWidth),
                                                     Vector3f(0.0f, 0.0f, 2.0f * kLaneWidth), Vector3f(0.0f, 0.0f, 0.0f) });
    add(main + "EnemyPiece", enemyPiece);
    // A skater waiting beside the ice who crosses it as the character comes near: running into it
    // knocks the character down.
    GameObject* skaterPiece = b.Piece<Game::SkaterPiece>("CrossingSkater", 55, 10.0f, 20, true);
    if (skaterPiece != nullptr)
        b.Opponent<Game::AnimatedProp>(skaterPiece, "Crosser", Vector3f(2.0f, 0.0f, kIceWidth / 2.0f - 1.0f), Game::ContactKind::Obstacle);
    add(main + "CrossingSkater", skaterPiece);

    // Set B and C: along the sides of the ice.
    GameObject* side = b.Piece("SideBoards", 0, 6.0f, 0, false);
    if (side != nullptr)
    {
        b.Solid(side, "Board", Vector3f(0.0f, 0.5f, kIceWidth / 2.0f), Vector3f(6.0f, 1.0f, 0.2f), materials.board, kWallLayer, false);
        b.Shape(side, "Trim", Vector3f(0.0f, 1.02f, kIceWidth / 2.0f), Vector3f(6.0f, 0.05f, 0.25f), materials.trim);
        // Three pennants on the boards sway one after another.
        Game::TweenBackAndForth* sway = AddBehaviour<Game::TweenBackAndForth>(kit, *side);
        b.ok = b.ok && sway != nullptr;
        if (sway != nullptr)
        {
            sway->items = Tarmic::Array<OrvixEngine::GameObject*>::New(3);
            for (uint32_t i = 0; i < 3; ++i)
                sway->items->Data()[i] = Wrap<OrvixEngine::GameObject>(
                    b.Shape(side, "Pennant", Vector3f(-2.0f + 2.0f * static_cast<float>(i), 1.4f, kIceWidth / 2.0f + 0.2f), Vector3f(0.4f, 0.3f, 0.05f), materials.cone));
        }
    }
    add(std::string(GT::kSetBPieceFolder) + "/SideBoards", side);
    GameObject* stands = b.Piece("Stands", 0, 8.0f, 0, false);
    for (int row = 0; stands != nullptr && row < 3; ++row)
        b.Shape(stands, "Step", Vector3f(0.0f, 0.4f + 0.6f * static_cast<float>(row), -kIceWidth / 2.0f - 1.0f - 0.8f * static_cast<float>(row)),
            Vector3f(8.0f, 0.6f, 0.8f), materials.stand);
    // A mascot walks its square on the top step beside a bobbing puck.
    Game::LoopingPropMover* mascot = stands != nullptr ? AddBehaviour<Game::LoopingPropMover>(kit, *stands) : nullptr;
    b.ok = b.ok && (stands == nullptr || mascot != nullptr);
    if (mascot != nullptr)
    {
        mascot->kind = static_cast<int32_t>(Game::ContactKind::Scenery);
        GameObject* walk = b.Holder(stands, "MascotSquare", Vector3f(0.0f, 2.0f, -kIceWidth / 2.0f - 2.6f));
        mascot->walker = Wrap<OrvixEngine::GameObject>(b.Shape(walk, "Mascot", Vector3f(0.0f, 0.4f, 0.0f), Vector3f(0.4f, 0.8f, 0.4f), materials.coin));
        mascot->hoverer = Wrap<OrvixEngine::GameObject>(b.Shape(stands, "BobbingPuck", Vector3f(2.0f, 0.0f, -kIceWidth / 2.0f - 2.6f), Vector3f(0.3f, 0.08f, 0.3f), materials.puck));
    }
    add(std::string(GT::kSetCPieceFolder) + "/Stands", stands);

    // The first play's piece, a short tour of what a run holds, all on the centre lane: an easy
    // line of coins, a row of loose pucks the tutorial's evade step points at, an enemy waiting for
    // the skater, then a goal. The enemy comes before the goal: the shield a won encounter grants
    // lets the skater pass an enemy, never a goal.
    GameObject* firstRun = b.Piece("FirstRun", 0, kFirstRunLength, 0, true);
    const float start = -0.5f * kFirstRunLength;
    for (int i = 0; firstRun != nullptr && i < 4; ++i)
        b.Coin(firstRun, start + kFirstRunCoins + 1.4f * static_cast<float>(i), 0.0f);
    for (int lane = -1; firstRun != nullptr && lane <= 1; ++lane)
        b.Target(firstRun, "LoosePuck", Vector3f(start + kFirstRunPucks, 0.0f, kLaneWidth * static_cast<float>(lane)), Vector3f(0.3f, 0.08f, 0.3f),
            materials.puck, Game::ContactKind::StumblingObstacle);
    if (firstRun != nullptr)
        b.Opponent<Game::EnemyController>(firstRun, "Enemy", Vector3f(start + kFirstRunEnemy, 0.0f, 0.0f), Game::ContactKind::Enemy);
    placeGoal(firstRun, start + kFirstRunGoal);
    add(GT::kFirstRunPiecePath, firstRun);

    // The threat: an obstacle dropped in a free lane ahead.
    GameObject* threat = Node("Threat", nullptr, Vector3f(0.0f, 0.0f, 0.0f), made);
    if (threat != nullptr)
        b.Target(threat, "Barrier", Vector3f(0.0f, 0.5f, 0.0f), Vector3f(0.6f, 1.0f, 1.2f), materials.threat, Game::ContactKind::Obstacle);
    b.ok = b.ok && threat != nullptr;
    add(GT::kThreatPath, threat);

    // The factory's prefab and the friend marker it hands out.
    // The marker's level piece is its distance label, a pole at the side of the ice.
    GameObject* marker = Node("FriendMarker", nullptr, Vector3f(0.0f, 0.0f, 0.0f), made);
    Game::DistanceLabel* label = marker != nullptr ? AddBehaviour<Game::DistanceLabel>(kit, *marker) : nullptr;
    if (label != nullptr)
        b.Shape(marker, "Pole", Vector3f(0.0f, 1.0f, kIceWidth / 2.0f + 0.5f), Vector3f(0.1f, 2.0f, 0.1f), materials.trim);
    if (label != nullptr)
    {
        label->pieceLength = 0.0f;
        // The shadow sits a little behind and below the label.
        label->labelText = MakeTextMesh("Label", marker, Vector3f(0.0f, 2.4f, kIceWidth / 2.0f + 0.5f), ColorRGBA32(20, 40, 120, 255), font);
        label->shadowText = MakeTextMesh("Shadow", marker, Vector3f(0.03f, 2.37f, kIceWidth / 2.0f + 0.52f), ColorRGBA32(0, 0, 0, 160), font);
    }
    b.ok = b.ok && label != nullptr && label->labelText != nullptr && label->shadowText != nullptr;
    add(std::string(GT::kPieceFactoryPath) + "Marker", marker);
    GameObject* factoryHost = Node("PieceFactory", nullptr, Vector3f(0.0f, 0.0f, 0.0f), made);
    Game::PieceFactory* factory = factoryHost != nullptr ? AddBehaviour<Game::PieceFactory>(kit, *factoryHost) : nullptr;
    if (factory != nullptr)
        factory->marker = Wrap<OrvixEngine::GameObject>(marker);
    b.ok = b.ok && factory != nullptr;
    add(GT::kPieceFactoryPath, factoryHost);
    if (!b.ok)
        ErrorString("The rink's pieces cannot be made");
    return b.ok;
}

GameObject* MakeVehicle(CharacterKit& kit, std::vector<GameObject*>& made)
{
    using namespace RinkShapes;
    struct Part
    {
        const char* name;
        const unsigned char* rgb;
        Vector3f at, size;
    };
    // Along +x, the way it drives: the body on four tyres, the snow tank over the front, the driver
    // on the seat behind it, the conditioner's blade trailing at the back and a beacon on the tank.
    const Part parts[] = {
        { "Body", kVehicle, Vector3f(0.0f, 0.6f, 0.0f), Vector3f(2.6f, 0.7f, 1.6f) },
        { "Tank", kVehicleTank, Vector3f(0.45f, 1.2f, 0.0f), Vector3f(1.4f, 0.5f, 1.5f) },
        { "Driver", kVehicleDriver, Vector3f(-0.55f, 1.3f, 0.0f), Vector3f(0.4f, 0.7f, 0.5f) },
        { "DriverHead", kVehicleFace, Vector3f(-0.55f, 1.8f, 0.0f), Vector3f(0.28f, 0.28f, 0.28f) },
        { "Blade", kVehicleBlade, Vector3f(-1.5f, 0.2f, 0.0f), Vector3f(0.3f, 0.3f, 1.9f) },
        { "Beacon", kVehicleBeacon, Vector3f(0.9f, 1.55f, 0.0f), Vector3f(0.2f, 0.2f, 0.2f) },
        { "TyreFrontLeft", kVehicleTyre, Vector3f(0.8f, 0.25f, 0.85f), Vector3f(0.5f, 0.5f, 0.2f) },
        { "TyreFrontRight", kVehicleTyre, Vector3f(0.8f, 0.25f, -0.85f), Vector3f(0.5f, 0.5f, 0.2f) },
        { "TyreBackLeft", kVehicleTyre, Vector3f(-0.8f, 0.25f, 0.85f), Vector3f(0.5f, 0.5f, 0.2f) },
        { "TyreBackRight", kVehicleTyre, Vector3f(-0.8f, 0.25f, -0.85f), Vector3f(0.5f, 0.5f, 0.2f) },
    };
    GameObject* vehicle = Node("Vehicle", nullptr, Vector3f(0.0f, 0.0f, 0.0f), made);
    bool ok = vehicle != nullptr;
    for (const Part& part : parts)
    {
        Orvix::Material* material = ok ? kit.FlatMaterial((std::string("Vehicle") + part.name).c_str(), part.rgb) : nullptr;
        ok = material != nullptr && Box(kit, part.name, vehicle, part.at, part.size, material, made) != nullptr;
    }
    // A contact target that moves: its trigger spans the body and the tank, carried by a kinematic
    // body.
    Game::MovingSoundSource* resurfacer = ok ? AddBehaviour<Game::MovingSoundSource>(kit, *vehicle) : nullptr;
    ok = resurfacer != nullptr && AddTrigger(*vehicle, Vector3f(0.0f, 0.75f, 0.0f), Vector3f(2.9f, 1.5f, 1.6f)) && AddKinematicBody(*vehicle);
    if (!ok)
    {
        ErrorString("The vehicle cannot be made");
        return nullptr;
    }
    vehicle->SetLayer(kRinkContactTargetLayer);
    resurfacer->kind = static_cast<int32_t>(Game::ContactKind::Obstacle);
    return vehicle;
}
