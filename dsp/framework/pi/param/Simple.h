#pragma once

#include "dsp/framework/pi/param/TplLin.h"

namespace mfx::pi::param
{

// An amount from 0 to 1 shown in percent.
class Simple : public TplLin
{
public:
    explicit Simple(const std::string& name);
};

} // namespace mfx::pi::param
