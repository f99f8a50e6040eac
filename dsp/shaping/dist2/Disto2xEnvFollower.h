#pragma once

namespace mfx::pi::dist2
{

// Two-stage follower on four lanes of interleaved frames. Stage 1 rises with the lane's rise
// coefficient and, after a rise, holds its level for the lane's hold length of falling frames
// before it falls; stage 2 follows stage 1 with plain rise and fall. Coefficients start at 1 and
// holds at 0: the follower then passes its input.
class Disto2xEnvFollower
{
public:
    static constexpr int nbrLanes = 4;

    void setLane(int lane, float rise, float fall, int hold);
    void clearBuffers();
    // dst may equal src; both hold nbrFrames frames of four floats.
    void followEnvelope(float dst[], const float src[], int nbrFrames);

private:
    float f[nbrLanes] = {};           // first stage
    float e[nbrLanes] = {};           // output
    float a[nbrLanes] = {1, 1, 1, 1}; // rise
    float b[nbrLanes] = {1, 1, 1, 1}; // fall
    int c[nbrLanes] = {};             // hold length
    int d[nbrLanes] = {};             // hold counter
};

} // namespace mfx::pi::dist2
