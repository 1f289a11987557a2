// The player loop's table of optional module hooks. It lives in the core so that modules below the
// player can fill their slots at start-up.
#pragma once

// One global table of plain function pointers that optional modules fill at their start-up; the
// loop calls a slot only when it is not null. The order of the slots is fixed: the player loop's
// phases run in it, and each module's step relies on the ones before it having run that frame.
struct PlayerLoopCallbacks
{
    typedef void (*Hook)();

    Hook PhysicsFixedUpdate = nullptr;
    Hook PhysicsInterpolation = nullptr;
    Hook PhysicsPaused = nullptr;
    Hook PhysicsDeformableMeshUpdate = nullptr;
    Hook PhysicsResetInterpolation = nullptr;
    Hook Physics2DUpdate = nullptr;
    Hook Physics2DFixedUpdate = nullptr;
    Hook UIBeforeJobsComplete = nullptr;
    Hook UIAfterJobsComplete = nullptr;
    Hook UIAfterCameras = nullptr;
    Hook UICanvasUpdate = nullptr;
    Hook UICanvasLateUpdate = nullptr;
    Hook UIWillRenderCanvases = nullptr;
    Hook TextUpdate = nullptr;
    Hook ParticlesUpdate = nullptr;
    Hook ParticlesLateUpdate = nullptr;
    Hook DirectorPhase2 = nullptr;
    Hook DirectorPhase5 = nullptr;
    Hook DirectorPhase0 = nullptr;
    Hook DirectorPhase3 = nullptr;
    Hook DirectorPhase4 = nullptr;
    Hook DirectorPhase1 = nullptr;
    Hook DirectorPhase6 = nullptr;
    Hook DirectorBeginFrame = nullptr;
    Hook DirectorBeginFixedStep = nullptr;
    Hook VegetationWindUpdate = nullptr;
    Hook GIUpdate = nullptr;
    Hook IMGUIRepaint = nullptr;
    Hook IMGUIUpdate = nullptr;
};

PlayerLoopCallbacks& GetPlayerLoopCallbacks();
