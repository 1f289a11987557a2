// One interface pointer per optional engine module; null while the module is absent, so core code
// calls a module only when it is there.
#pragma once

class IAnimation;
class IEnlighten;
class IIMGUI;
class IPhysics2D;
class IPhysics;
class IRaycast;
class IAudio;
class IParticleSystem;
namespace TextRendering
{
    class ITextRendering;
}

IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* module);
IEnlighten* GetIEnlighten();
void SetIEnlighten(IEnlighten* module);
IIMGUI* GetIIMGUI();
void SetIIMGUI(IIMGUI* module);
IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* module);
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* module);
TextRendering::ITextRendering* GetITextRendering();
void SetITextRendering(TextRendering::ITextRendering* module);
IRaycast* GetRaycastModule();
void SetRaycastModule(IRaycast* module);
IAudio* GetIAudio();
void SetIAudio(IAudio* module);
IParticleSystem* GetIParticleSystem();
void SetIParticleSystem(IParticleSystem* module);
