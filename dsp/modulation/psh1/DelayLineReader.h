#pragma once

#include "dsp/framework/dly/DelayLineReadInterface.h"

namespace mfx::pi::psh1
{

// Reads a delay line with two heads. A plain delay change glides the active head when the
// implied pitch stays within the glide bounds, and otherwise jumps with a crossfade to the other
// head. In shift mode the heads take turns continuously: each starts at the requested delay and
// sweeps it at the rate that gives the pitch ratio, fading in over one crossfade length and out
// over the next.
class DelayLineReader
{
public:
    struct Tap
    {
        float delay = 0;    // s
        float endDelay = 0; // s
        float step = 0;     // s per sample
        int elapsed = -1;
        int rampLen = 0; // below 1: steady

        bool isRamping() const { return rampLen >= 1; }
    };

    void setLine(const dsp::dly::DelayLineReadInterface& line);
    // The owner's buffer for the head that fades out; bounds the crossfade chunks.
    void setTmpBuffer(float* buf, int len);
    // Delays and limits are fetched from the line again at the next read.
    void resetLimits();

    // Reads nbrSpl samples into dst; pos is the position of the first one relative to the
    // line's write position (-nbrSpl after writing the block).
    void readBlock(float dst[], int nbrSpl, int pos);

    // The pitch-shifter's request: delay, pitch ratio, mode, crossfade table (null: linear) and
    // length. A crossfade in progress keeps the fraction it has run.
    void request(float delay, float ratio, bool shift, const float* table, int xfadeLen);
    // No request pending, no crossfade, head 0 steady at the last (or pending) delay.
    void clearBuffers();

    void setRatioBounds(float lo, float hi)
    {
        ratioMin = lo;
        ratioMax = hi;
    }

    bool isShifting() const { return shiftMode; }
    bool isCrossfading() const { return xfadePos >= 0; }
    const Tap& getTap(int i) const { return taps[i]; }
    int getActiveTap() const { return active; }

private:
    void update();
    void readTap(Tap& tap, float dst[], int g, int pos);
    int xfadeLen() const { return shiftMode ? xfadeLenShift : xfadeLenPlain; }

    const dsp::dly::DelayLineReadInterface* line = nullptr;
    double sampleFreq = 44100;
    float minDelay = -1;
    float maxDelay = -1;
    const float* tablePlain = nullptr;
    const float* tableShift = nullptr;
    float* tmp = nullptr;
    int maxChunk = 0;
    Tap taps[2];
    float ratio = 1;
    float ratioMin = -2;
    float ratioMax = 2;
    float lastDelay = 0;
    float reqDelay = 0;
    int pending = -1; // countdown in samples; -1: none
    int xfadeLenPlain = 64;
    int xfadeLenShift = 4096;
    int xfadePos = -1;
    int active = 0;
    bool shiftMode = false;
};

} // namespace mfx::pi::psh1
