#pragma once

#include "dsp/framework/dly/DelayLineReadInterface.h"

namespace mfx::dsp::dly
{

// Reads blocks from a delay line at a delay that may change at any moment without a click. A
// change glides (the delay moves linearly over the requested length, bending the pitch like a
// tape) when the read speed that takes stays within the allowed range, and otherwise crossfades
// linearly from the old delay to the new one over a fixed length. A request that arrives while
// a crossfade runs waits for its end; a newer one replaces it.
class GlideDelayReader
{
public:
    static constexpr int defaultCrossfadeLen = 256;

    // Not owned; must outlive the reader.
    void setDelayLine(const DelayLineReadInterface& line) { this->line = &line; }
    // The owner's buffer for the old-delay signal of a crossfade; bounds its pieces.
    void setTmpBuffer(float* buf, int len);
    void setReadSpeedRange(double minSpeed, double maxSpeed);
    void setCrossfadeLen(int len);

    // Starts a transition to `time` (s) over `len` samples at once.
    void setDelayTime(double time, int len);
    // The owners' form: waits for a running crossfade to end, otherwise setDelayTime.
    void requestDelayTime(double time, int len);
    // nbrSpl samples; the line is written after the reads of a block (position 0 is the first
    // sample of the block about to be written).
    void readBlock(float dst[], int nbrSpl);
    // Keeps every stored time within the line's range, after its rate changed.
    void clipTimes();
    // Ends every transition at its target (or at the queued request).
    void jumpToTarget();

    double getCurrentTime() const { return timeCur; }
    double getTargetTime() const { return timeTarget; }
    bool isTransitioning() const { return pos >= 0; }
    bool isCrossfading() const { return pos >= 0 && crossfade; }
    bool isRequestPending() const { return pendingLen >= 0; }
    int getTransitionLen() const { return transLen; }

private:
    const DelayLineReadInterface* line = nullptr;
    float* tmp = nullptr;
    int tmpLen = 0;
    double speedMin = -4.0;
    double speedMax = 4.0;
    double timeCur = 0;
    double timePrev = 0; // at the start of the transition
    double timeTarget = 0;
    double timePending = 0;
    int transLen = 0;
    int pos = -1;        // position in the transition; -1: none
    int pendingLen = -1; // -1: nothing queued
    int xfadeLen = defaultCrossfadeLen;
    bool crossfade = false;
};

} // namespace mfx::dsp::dly
