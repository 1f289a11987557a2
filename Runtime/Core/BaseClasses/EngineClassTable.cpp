// The 79 classes this engine registers, with their bases and class hooks.
#include "Runtime/Core/BaseClasses/EngineClassTable.h"

namespace
{
    const EngineClassRow kEngineClassRows[] = {
        { 1, "GameObject", 18, false, kClassHookInit | kClassHookCleanup },
        { 2, "Component", 18, false, 0 },
        { 3, "LevelGameManager", 9, true, 0 },
        { 4, "Transform", 2, false, 0 },
        { 5, "TimeManager", 6, false, 0 },
        { 6, "GlobalGameManager", 9, true, 0 },
        { 8, "Behaviour", 2, true, kClassHookInit | kClassHookCleanup },
        { 9, "GameManager", 0, true, 0 },
        { 11, "AudioManager", 6, false, kClassHookInit | kClassHookCleanup },
        { 13, "InputManager", 6, false, kClassHookInit | kClassHookCleanup },
        { 18, "EditorExtension", 0, false, 0 },
        { 19, "Physics2DSettings", 6, false, kClassHookInit | kClassHookCleanup },
        { 20, "Camera", 8, false, kClassHookInit | kClassHookCleanup },
        { 21, "Material", 130, false, kClassHookInit | kClassHookCleanup },
        { 23, "MeshRenderer", 25, false, kClassHookInit },
        { 25, "Renderer", 2, true, kClassHookInit | kClassHookGraphics | kClassHookCleanup },
        { 27, "Texture", 130, true, kClassHookInit | kClassHookCleanup },
        { 28, "Texture2D", 27, false, kClassHookInit | kClassHookCleanup },
        { 30, "GraphicsSettings", 6, false, kClassHookInit | kClassHookCleanup },
        { 33, "MeshFilter", 2, false, kClassHookInit | kClassHookCleanup },
        { 43, "Mesh", 130, false, 0 },
        { 45, "Skybox", 8, false, 0 },
        { 47, "QualitySettings", 6, false, kClassHookInit | kClassHookCleanup },
        { 48, "Shader", 49, false, 0 },
        { 49, "TextAsset", 130, false, 0 },
        { 53, "Collider2D", 8, true, kClassHookInit | kClassHookCleanup },
        { 54, "Rigidbody", 2, false, kClassHookInit | kClassHookCleanup },
        { 55, "PhysicsManager", 6, false, kClassHookInit | kClassHookCleanup },
        { 56, "Collider", 2, true, kClassHookInit | kClassHookCleanup },
        { 65, "BoxCollider", 56, false, 0 },
        { 74, "AnimationClip", 207, false, kClassHookInit | kClassHookCleanup },
        { 78, "TagManager", 6, false, 0 },
        { 81, "AudioListener", 180, false, kClassHookInit | kClassHookCleanup },
        { 82, "AudioSource", 180, false, kClassHookInit | kClassHookCleanup },
        { 83, "AudioClip", 271, false, kClassHookInit | kClassHookCleanup },
        { 84, "RenderTexture", 27, false, 0 },
        { 89, "Cubemap", 28, false, 0 },
        { 90, "Avatar", 130, false, 0 },
        { 91, "AnimatorController", 93, false, kClassHookInit | kClassHookCleanup },
        { 92, "GUILayer", 8, false, kClassHookInit | kClassHookCleanup },
        { 93, "RuntimeAnimatorController", 130, true, 0 },
        { 94, "ScriptMapper", 6, false, 0 },
        { 95, "Animator", 320, false, kClassHookInit | kClassHookCleanup },
        { 98, "DelayedCallManager", 6, false, 0 },
        { 102, "TextMesh", 2, false, kClassHookInit | kClassHookCleanup },
        { 104, "RenderSettings", 3, false, kClassHookInit | kClassHookGraphics | kClassHookCleanup },
        { 108, "Light", 8, false, kClassHookInit | kClassHookCleanup },
        { 114, "TarmicBehaviour", 8, false, kClassHookInit | kClassHookCleanup },
        { 115, "TarmicScript", 49, false, 0 },
        { 116, "TarmicManager", 6, false, 0 },
        { 117, "Texture3D", 27, false, 0 },
        { 124, "FlareLayer", 8, false, 0 },
        { 128, "Font", 130, false, kClassHookInit | kClassHookCleanup },
        { 129, "PlayerSettings", 6, false, kClassHookInit | kClassHookGraphics | kClassHookCleanup },
        { 130, "NamedObject", 18, true, 0 },
        { 131, "GUITexture", 133, false, kClassHookInit | kClassHookCleanup },
        { 132, "GUIText", 133, false, 0 },
        { 133, "GUIElement", 8, true, 0 },
        { 141, "BuildSettings", 6, false, 0 },
        { 142, "AssetBundle", 130, false, 0 },
        { 147, "ResourceManager", 6, false, 0 },
        { 149, "NetworkManager", 6, false, kClassHookInit | kClassHookCleanup },
        { 150, "PreloadData", 130, false, 0 },
        { 155, "MasterServerInterface", 6, false, 0 },
        { 157, "LightmapSettings", 3, false, 0 },
        { 180, "AudioBehaviour", 8, true, 0 },
        { 198, "ParticleSystem", 2, false, kClassHookInit | kClassHookCleanup },
        { 199, "ParticleSystemRenderer", 25, false, kClassHookInit },
        { 207, "Motion", 130, true, 0 },
        { 212, "SpriteRenderer", 25, false, kClassHookInit | kClassHookCleanup },
        { 213, "Sprite", 130, false, 0 },
        { 222, "CanvasRenderer", 2, false, kClassHookInit | kClassHookCleanup },
        { 223, "Canvas", 8, false, kClassHookInit | kClassHookCleanup },
        { 224, "RectTransform", 4, false, kClassHookInit | kClassHookCleanup },
        { 225, "CanvasGroup", 8, false, kClassHookInit | kClassHookCleanup },
        { 258, "LightProbes", 130, false, kClassHookInit | kClassHookCleanup },
        { 271, "SampleClip", 130, false, kClassHookInit | kClassHookCleanup },
        { 300, "RuntimeInitializeOnLoadManager", 6, false, 0 },
        { 320, "DirectorPlayer", 8, true, 0 },
    };
}

const EngineClassRow* GetEngineClassRows()
{
    return kEngineClassRows;
}

size_t GetEngineClassRowCount()
{
    return sizeof(kEngineClassRows) / sizeof(kEngineClassRows[0]);
}

const EngineClassRow* FindEngineClassRow(int32_t classID)
{
    for (const EngineClassRow& row : kEngineClassRows)
        if (row.classID == classID)
            return &row;
    return nullptr;
}
