/*
 * Runs four direct-form biquads side by side, each lane computing y = b1 x1 + b2 x2 - a1 y1 - a2
 * y2 + b0 x. The histories sit in two slots shared by all lanes, and index names the newer one. A
 * full vector step overwrites the older slot and flips index, while a single-lane step shifts that
 * lane's values and leaves index alone. The series and two-stage modes use single-lane steps to
 * fill and drain a pipeline around the vector steps, so that every lane has seen the whole block
 * on return.
 */
#include "dsp/framework/iir/Biquad4Simd.h"

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
#include <xmmintrin.h>
#define MFX_BQ4_HAS_SSE 1
#else
#define MFX_BQ4_HAS_SSE 0
#endif

namespace mfx::dsp::iir
{

Biquad4Simd::Biquad4Simd()
{
    for (int k = 0; k < nbrLanes; ++k)
    {
        b0.v[k] = 1;
        b1.v[k] = b2.v[k] = a0.v[k] = a1.v[k] = a2.v[k] = 0;
    }
    clearBuffers();
}

void Biquad4Simd::setLaneCoefs(int lane, const float b[3], const float a[3])
{
    b0.v[lane] = b[0];
    b1.v[lane] = b[1];
    b2.v[lane] = b[2];
    a1.v[lane] = a[1];
    a2.v[lane] = a[2];
}

void Biquad4Simd::getLaneCoefs(int lane, float b[3], float a[3]) const
{
    b[0] = b0.v[lane];
    b[1] = b1.v[lane];
    b[2] = b2.v[lane];
    a[0] = 1;
    a[1] = a1.v[lane];
    a[2] = a2.v[lane];
}

// Reading relative to index makes the order independent of the slot in use, so a lane's state can
// move to a group whose index differs.
void Biquad4Simd::getLaneMem(int lane, float mem[4]) const
{
    mem[0] = xMem[index].v[lane];
    mem[1] = xMem[1 - index].v[lane];
    mem[2] = yMem[index].v[lane];
    mem[3] = yMem[1 - index].v[lane];
}

void Biquad4Simd::setLaneMem(int lane, const float mem[4])
{
    xMem[index].v[lane] = mem[0];
    xMem[1 - index].v[lane] = mem[1];
    yMem[index].v[lane] = mem[2];
    yMem[1 - index].v[lane] = mem[3];
}

void Biquad4Simd::clearBuffers()
{
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < nbrLanes; ++k)
            xMem[s].v[k] = yMem[s].v[k] = 0;
    index = 0;
}

// in and out may be the same array, since the whole input is read before out is written.
void Biquad4Simd::vectorStep(const float in[nbrLanes], float out[nbrLanes])
{
    const int n1 = index;
    const int n2 = 1 - index;
#if MFX_BQ4_HAS_SSE
    const __m128 x = _mm_loadu_ps(in);
    // The aligned loads rely on the object itself lying on a 16-byte boundary; in and out come
    // from callers and use unaligned access.
    const __m128 x1 = _mm_load_ps(xMem[n1].v);
    const __m128 x2 = _mm_load_ps(xMem[n2].v);
    const __m128 y1 = _mm_load_ps(yMem[n1].v);
    const __m128 y2 = _mm_load_ps(yMem[n2].v);
    const __m128 fwd =
        _mm_add_ps(_mm_mul_ps(_mm_load_ps(b1.v), x1), _mm_mul_ps(_mm_load_ps(b2.v), x2));
    const __m128 back =
        _mm_add_ps(_mm_mul_ps(_mm_load_ps(a1.v), y1), _mm_mul_ps(_mm_load_ps(a2.v), y2));
    const __m128 y = _mm_add_ps(_mm_sub_ps(fwd, back), _mm_mul_ps(_mm_load_ps(b0.v), x));
    // The older values were loaded above and are no longer needed, so overwriting their slot
    // replaces a shift of the histories.
    _mm_store_ps(xMem[n2].v, x);
    _mm_store_ps(yMem[n2].v, y);
    _mm_storeu_ps(out, y);
#else
    float y[nbrLanes];
    for (int k = 0; k < nbrLanes; ++k)
    {
        const float fwd = b1.v[k] * xMem[n1].v[k] + b2.v[k] * xMem[n2].v[k];
        const float back = a1.v[k] * yMem[n1].v[k] + a2.v[k] * yMem[n2].v[k];
        y[k] = (fwd - back) + b0.v[k] * in[k];
    }
    for (int k = 0; k < nbrLanes; ++k)
    {
        xMem[n2].v[k] = in[k];
        yMem[n2].v[k] = y[k];
        out[k] = y[k];
    }
#endif
    index = n2;
}

// index is common to the four lanes, so flipping it here would swap the history of the other
// three. The older slot must be filled before the newer one is overwritten.
float Biquad4Simd::laneStep(int k, float x)
{
    const int n1 = index;
    const int n2 = 1 - index;
    const float fwd = b1.v[k] * xMem[n1].v[k] + b2.v[k] * xMem[n2].v[k];
    const float back = a1.v[k] * yMem[n1].v[k] + a2.v[k] * yMem[n2].v[k];
    const float y = (fwd - back) + b0.v[k] * x;
    xMem[n2].v[k] = xMem[n1].v[k];
    yMem[n2].v[k] = yMem[n1].v[k];
    xMem[n1].v[k] = x;
    yMem[n1].v[k] = y;
    return y;
}

void Biquad4Simd::processBlockSerial(float dst[], const float src[], int nbrSpl)
{
    if (nbrSpl < 5)
    {
        // Too short for the pipeline: each sample through the four lanes in turn.
        for (int n = 0; n < nbrSpl; ++n)
        {
            const int n1 = index;
            const int n2 = 1 - index;
            float in[nbrLanes];
            float out[nbrLanes];
            float x = src[n];
            for (int k = 0; k < nbrLanes; ++k)
            {
                in[k] = x;
                const float fwd = b1.v[k] * xMem[n1].v[k] + b2.v[k] * xMem[n2].v[k];
                const float back = a1.v[k] * yMem[n1].v[k] + a2.v[k] * yMem[n2].v[k];
                x = (fwd - back) + b0.v[k] * x;
                out[k] = x;
            }
            // The memories are stored only after the four lanes have run, followed by one flip of
            // index for all of them.
            for (int k = 0; k < nbrLanes; ++k)
            {
                xMem[n2].v[k] = in[k];
                yMem[n2].v[k] = out[k];
            }
            index = n2;
            dst[n] = x;
        }
        return;
    }

    // Diagonal pipeline: at step n lane k works on sample n - k. Lead-in: samples 0 to 3 enter.
    for (int s = 0; s < 4; ++s)
    {
        // Sample 0 goes through lanes 0 to 3, sample 1 through 0 to 2, sample 2 through 0 and 1,
        // sample 3 through lane 0 only. Each lane then lags its predecessor by one sample.
        float x = src[s];
        for (int k = 0; k < nbrLanes - s; ++k)
            x = laneStep(k, x);
    }
    // Body: lane 3's newest output is the result of sample n - 4.
    float in[nbrLanes];
    float out[nbrLanes];
    for (int n = 4; n < nbrSpl; ++n)
    {
        // The output must be fetched before vectorStep replaces it. Writing four samples behind
        // the read position is what lets dst equal src.
        dst[n - 4] = newestOut(3);
        in[0] = src[n];
        in[1] = newestOut(0);
        in[2] = newestOut(1);
        in[3] = newestOut(2);
        vectorStep(in, out);
    }
    // Tail: the last three samples leave the pipeline.
    dst[nbrSpl - 4] = newestOut(3);
    // The oldest sample goes first, because the later lanes must receive samples in order. With
    // nbrSpl = 5, sample 2 needs lane 3, sample 3 lanes 2 and 3, and sample 4 lanes 1 to 3.
    for (int s = 3; s >= 1; --s)
    {
        float x = newestOut(s - 1);
        for (int k = s; k < nbrLanes; ++k)
            x = laneStep(k, x);
        dst[nbrSpl - s] = x;
    }
}

void Biquad4Simd::processBlockParallel(float dst[], const float src[], int nbrFrames)
{
    for (int f = 0; f < nbrFrames; ++f)
        vectorStep(src + 4 * f, dst + 4 * f);
}

// nbrFrames must be at least 1, as the first frame is read unconditionally.
void Biquad4Simd::processBlock2x2(float dst[], const float src[], int nbrFrames)
{
    float in[nbrLanes];
    float out[nbrLanes];
    if (nbrFrames == 1)
    {
        const int n1 = index;
        const int n2 = 1 - index;
        in[0] = src[0];
        in[1] = src[1];
        for (int k = 0; k < nbrLanes; ++k)
        {
            // Lanes 0 and 1 have finished by now, so the second stage can take their outputs
            // within the same frame.
            if (k >= 2)
                in[k] = out[k - 2];
            const float fwd = b1.v[k] * xMem[n1].v[k] + b2.v[k] * xMem[n2].v[k];
            const float back = a1.v[k] * yMem[n1].v[k] + a2.v[k] * yMem[n2].v[k];
            out[k] = (fwd - back) + b0.v[k] * in[k];
        }
        for (int k = 0; k < nbrLanes; ++k)
        {
            xMem[n2].v[k] = in[k];
            yMem[n2].v[k] = out[k];
        }
        index = n2;
        dst[0] = out[2];
        dst[1] = out[3];
        return;
    }
    // Only the first stage sees frame 0 here; from then on the second stage works one frame
    // behind.
    laneStep(0, src[0]);
    laneStep(1, src[1]);
    for (int f = 1; f < nbrFrames; ++f)
    {
        in[0] = src[2 * f];
        in[1] = src[2 * f + 1];
        in[2] = newestOut(0);
        in[3] = newestOut(1);
        vectorStep(in, out);
        dst[2 * f - 2] = out[2];
        dst[2 * f - 1] = out[3];
    }
    // Drains the final frame through the second stage. With 3 frames the loop wrote dst[0] to
    // dst[3], and last = 4 completes dst[4] and dst[5].
    const int last = 2 * (nbrFrames - 1);
    dst[last] = laneStep(2, newestOut(0));
    dst[last + 1] = laneStep(3, newestOut(1));
}

// Between calls the newest first-stage output still awaits the second stage. Switching to or from
// processBlock2x2 without clearing would therefore skip that frame or filter it twice.
void Biquad4Simd::processBlock2x2Pipelined(float dst[], const float src[], int nbrFrames)
{
    float in[nbrLanes];
    float out[nbrLanes];
    for (int f = 0; f < nbrFrames; ++f)
    {
        in[0] = src[2 * f];
        in[1] = src[2 * f + 1];
        in[2] = newestOut(0);
        in[3] = newestOut(1);
        vectorStep(in, out);
        dst[2 * f] = out[2];
        dst[2 * f + 1] = out[3];
    }
}

} // namespace mfx::dsp::iir
