// Script classes in images other than the engine's, for the script manager's lookup order and the
// methods run at load.
#pragma once

#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicObject.h"

namespace ManagerTest
{
    // The calls the methods below made, in order.
    std::vector<std::string>& CallLog();

    // Shares its names with a core-library class: lookups must still find the core one.
    struct ShadowString : TarmicObject
    {
        TARMIC_CLASS(ShadowString, TarmicObject, "System", "String")
    };

    // One name in two assemblies; which one is found depends on the assembly order.
    struct TwinInGame : TarmicObject
    {
        TARMIC_CLASS(TwinInGame, TarmicObject, "Game", "Twin")
    };
    struct TwinInPlugin : TarmicObject
    {
        TARMIC_CLASS(TwinInPlugin, TarmicObject, "Game", "Twin")
    };

    struct EngineHooks : TarmicObject
    {
        TARMIC_CLASS(EngineHooks, TarmicObject, "OrvixEngine", "EngineHooks")
        TARMIC_METHOD(BeforeScene)
        TARMIC_METHOD(AfterScene)

        static void BeforeScene() { CallLog().push_back("engine.before"); }
        static void AfterScene() { CallLog().push_back("engine.after"); }
    };

    struct GameHooks : TarmicObject
    {
        TARMIC_CLASS(GameHooks, TarmicObject, "Game", "GameHooks")
        TARMIC_METHOD(First)
        TARMIC_METHOD(Second)
        TARMIC_METHOD(Throws)
        TARMIC_METHOD(Instance)
        TARMIC_METHOD(WithParameter)
        // An overload without parameters after one with: the one that can be invoked is chosen.
        TARMIC_METHOD_NAMED("Overloaded", OverloadedWithParameter)
        TARMIC_METHOD_NAMED("Overloaded", OverloadedPlain)

        static void First() { CallLog().push_back("game.first"); }
        static void Second() { CallLog().push_back("game.second"); }
        static void Throws();
        void Instance() { CallLog().push_back("game.instance"); }
        static void WithParameter(int32_t value) { CallLog().push_back("game.parameter " + std::to_string(value)); }
        static void OverloadedWithParameter(int32_t) { CallLog().push_back("game.overloaded(int)"); }
        static void OverloadedPlain() { CallLog().push_back("game.overloaded()"); }
    };

    // The game's hooks derive from this one; a method found on the base runs too.
    struct DerivedGameHooks : GameHooks
    {
        TARMIC_CLASS(DerivedGameHooks, GameHooks, "Game", "DerivedGameHooks")
    };
}
