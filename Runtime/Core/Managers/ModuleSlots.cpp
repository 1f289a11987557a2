// The module slots: plain pointers set by each module's start-up and clean-up functions.
#include "Runtime/Core/Managers/ModuleSlots.h"

namespace
{
    // Each slot is one raw pointer with a getter and a setter, which lets code call a module
    // through its interface without linking it. All slots start null by constant initialisation,
    // so a module that sets its slot from a static constructor is not overwritten later. The slots
    // own nothing and take no lock.
    IAnimation* s_Animation = nullptr;
    IEnlighten* s_Enlighten = nullptr;
    IIMGUI* s_IMGUI = nullptr;
    IPhysics2D* s_Physics2D = nullptr;
    IPhysics* s_Physics = nullptr;
    TextRendering::ITextRendering* s_TextRendering = nullptr;
    IRaycast* s_Raycast = nullptr;
    IAudio* s_Audio = nullptr;
    IParticleSystem* s_ParticleSystem = nullptr;
}

IAnimation* GetIAnimation() { return s_Animation; }
// As with the other setters, the old module is neither deleted nor told. A module must set null
// here before it is destroyed, or later getters return a dangling pointer.
void SetIAnimation(IAnimation* module) { s_Animation = module; }
IEnlighten* GetIEnlighten() { return s_Enlighten; }
void SetIEnlighten(IEnlighten* module) { s_Enlighten = module; }
IIMGUI* GetIIMGUI() { return s_IMGUI; }
void SetIIMGUI(IIMGUI* module) { s_IMGUI = module; }
IPhysics2D* GetIPhysics2D() { return s_Physics2D; }
void SetIPhysics2D(IPhysics2D* module) { s_Physics2D = module; }
IPhysics* GetIPhysics() { return s_Physics; }
void SetIPhysics(IPhysics* module) { s_Physics = module; }
TextRendering::ITextRendering* GetITextRendering() { return s_TextRendering; }
void SetITextRendering(TextRendering::ITextRendering* module) { s_TextRendering = module; }
IRaycast* GetRaycastModule() { return s_Raycast; }
void SetRaycastModule(IRaycast* module) { s_Raycast = module; }
IAudio* GetIAudio() { return s_Audio; }
void SetIAudio(IAudio* module) { s_Audio = module; }
IParticleSystem* GetIParticleSystem() { return s_ParticleSystem; }
void SetIParticleSystem(IParticleSystem* module) { s_ParticleSystem = module; }
