// The material UI graphics draw with when they have none of their own: made once, on first use,
// from the "UI/Default" shader, hidden and never saved.
#pragma once

namespace Orvix
{
class Material;
}

namespace UI
{
Orvix::Material* GetDefaultUIMaterial();
} // namespace UI
