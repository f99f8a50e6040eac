#pragma once

namespace mfx::piapi
{

class PluginEvent;

// Everything one call of PluginInterface::process needs.
class ProcInfo
{
public:
    float* const* dst = nullptr;       // one output buffer per destination channel
    float* const* dstAux = nullptr;    // callers pass null; effects ignore it
    const float* const* src = nullptr; // one input buffer per source channel
    // The signal array: null from the effect adapter, one buffer from the freeze machine, in
    // which its capture instance may leave a value. The freeze effects neither read nor write it.
    float* const* srcAux = nullptr;
    int nbrSrcChn = 0;
    // Channels of the side-chain pin, whose entries follow the nbrSrcChn entries of src, for an
    // effect with a second input pin; -1 (or 0): no side chain is supplied.
    int reserved0 = -1;
    int nbrDstChn = 0;
    int reserved1 = -1;
    int reserved2 = 0;
    int nbrSpl = 0;                             // 1 .. the maxBlockLen given to reset
    const PluginEvent* const* events = nullptr; // applied in this order
    int nbrEvents = 0;
};

} // namespace mfx::piapi
