#pragma once

namespace mfx::dsp::dyn
{

// A one-pole attack/release follower on NL lanes of interleaved frames. Its input is the level
// to follow (a power or a magnitude, not rectified here): the state moves toward the input by
// the attack coefficient while the input is above it, by the release coefficient otherwise.
// Both coefficients start at 1 (the follower copies its input) until the owner sets them.
template <int NL> class alignas(16) EnvFollowerARHelper
{
    static_assert(NL >= 1, "at least one lane");

public:
    static constexpr int nbrLanes = NL;

    EnvFollowerARHelper()
    {
        for (int l = 0; l < NL; ++l)
            atk[l] = rls[l] = 1.0f;
    }

    void setAtkCoef(int lane, float c) { atk[lane] = c; }
    void setRlsCoef(int lane, float c) { rls[lane] = c; }
    float getAtkCoef(int lane) const { return atk[lane]; }
    float getRlsCoef(int lane) const { return rls[lane]; }
    float getState(int lane) const { return state[lane]; }
    void clearBuffers()
    {
        for (float& s : state)
            s = 0;
    }

    // nbrFrames frames of NL floats; dst may equal src.
    void processBlock(float dst[], const float src[], int nbrFrames)
    {
        for (int l = 0; l < NL; ++l)
        {
            float s = state[l];
            const float a = atk[l];
            const float r = rls[l];
            for (int i = 0; i < nbrFrames; ++i)
            {
                const float gap = src[i * NL + l] - s;
                s += gap * ((gap > 0) ? a : r);
                dst[i * NL + l] = s;
            }
            state[l] = s;
        }
    }

private:
    float state[NL] = {};
    float atk[NL];
    float rls[NL];
};

} // namespace mfx::dsp::dyn
