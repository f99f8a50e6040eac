#pragma once

namespace mfx::dsp::dly
{

// Splits a run of samples over one or more ring positions into chunks that never cross the
// ring's end. Owners read chunkLen and pos directly.
class RingBufVectorizer
{
public:
    static constexpr int maxPos = 16;

    explicit RingBufVectorizer(int bufLen);
    virtual ~RingBufVectorizer() = default;

    void start(int nbrSpl, int pos0);
    void start(int nbrSpl, int pos0, int pos1);
    // Recomputes chunkLen after the owner set positions or nbrPos itself.
    void computeChunk();
    // Advances past the current chunk; returns the next chunk's length, 0 when done.
    int next();

    int bufLen;
    int pos[maxPos] = {};
    int remaining = 0;
    int chunkLen = 0;
    int nbrPos = 1;
};

} // namespace mfx::dsp::dly
