// The GUI clip material and the mask its shader cuts drawing with: a 16x16 alpha texture, 0 on its
// border texels and 255 inside, sampled through the GUI clip texture matrix.
#pragma once

namespace Orvix
{
class Material;
}
class Texture2D;

// Made on first use from the built-in clip shader, with the mask bound as "_GUIClipTexture"; null
// while the shader cannot be found.
Orvix::Material* GetGUIClipMaterial();
// The mask, made with the material.
Texture2D* GetGUIClipMask();
