/*
 * Displays a linear 0 to 1 amount multiplied by 100.
 */
#include "dsp/framework/pi/param/Simple.h"

namespace mfx::pi::param
{

Simple::Simple(const std::string& name) : TplLin(0, 1, name, "%", 0, "%5.1f")
{
    useDisplay().setPreset(1);
}

} // namespace mfx::pi::param
