/*
 * Builds a pyramid of halved-rate copies of one sample, each level filtered from the one before
 * it. prepareSample allocates the levels and loads the coefficients, fillSample copies the input
 * into level 0, and the copy that completes it triggers finishSample, which fills the margins and
 * builds the other levels. The loop flag is read only at that point, so setLoop has to come before
 * the completing fillSample.
 */
#include "engine/modules/rsplold/MipMapFlt.h"

#include <algorithm>

namespace rsplold
{

// Gain 1.0024 at 0 Hz, -3.2 dB at 0.24 and below -90 dB from 0.28 of the level's rate.
const double MipMapFlt::levelFilter[filterHalfLen + 1] = {
    0.4900273874,      0.3176382757,     0.009908930771,   -0.1041018935,   -0.009719550593,
    0.06037160312,     0.009411374397,   -0.04095867041,   -0.008993687303, 0.02971806374,
    0.008479591244,    -0.02225965965,   -0.007884756779,  0.01690351872,   0.007226610031,
    -0.01286996135,    -0.006524811739,  0.009746961422,   0.00579846115,   -0.007294029088,
    -0.005067457982,   0.005358361364,   0.004347045423,   -0.003838234309, -0.003657747155,
    0.002655276516,    0.003009892088,   -0.001750193532,  -0.00241732264,  0.001076466716,
    0.001886374043,    -0.0005903598292, -0.001427331739,  0.0002618629784, 0.001043007134,
    -0.00005638448426, -0.0007641618462, -0.0000520770713, 0.0007321838627, 0.000652681315,
    0.0001991612514,
};

bool MipMapFlt::prepareSample(int32_t pre, int32_t post)
{
    filter.assign(std::begin(levelFilter), std::end(levelFilter));
    sampleLen = sampleLength;
    filled = 0;
    nbrTables = nbrLevels;
    // An open level's outermost value, at j = -20, reads the previous level from 2 * -20 - 40 =
    // -80, so a margin below 80 would put that read outside the storage.
    lenPre = std::max(pre, minMargin);
    lenPost = std::max(post, minMargin);
    levels.assign(size_t(nbrTables), Level());
    for (int32_t l = 0; l < nbrTables; ++l)
    {
        Level& lv = levels[size_t(l)];
        lv.storage.assign(size_t(lenPre + getLevelLen(l) + lenPost), 0.0f);
        // Points into the level's own storage, past the front margin, so that negative indices
        // reach that margin.
        lv.data = lv.storage.data() + lenPre;
    }
    if (filled >= sampleLen)
        finishSample();
    return filled < sampleLen;
}

bool MipMapFlt::fillSample(const float* src)
{
    // False is also the answer before prepareSample and after clearSample, so it doesn't prove
    // that a sample is complete; isComplete does.
    if (sampleLen <= 0 || filled >= sampleLen)
        return false;
    // prepareSample sets sampleLen to 1024, so the first call takes everything and src must hold
    // 1024 values.
    const int32_t n = std::min(sampleLen - filled, sampleLength);
    std::copy(src, src + n, levels[0].data + filled);
    filled += n;
    if (filled >= sampleLen)
        finishSample();
    return filled < sampleLen;
}

void MipMapFlt::clearSample()
{
    sampleLen = -1;
    lenPre = 0;
    lenPost = 0;
    filled = 0;
    nbrTables = 0;
    levels.clear();
    levels.shrink_to_fit();
    filter.clear();
    filter.shrink_to_fit();
}

void MipMapFlt::finishSample()
{
    if (loop)
    {
        float* d = levels[0].data;
        // The double modulo keeps the index in range even for a margin longer than the sample;
        // with lenPre 80, d[-80] takes d[944].
        for (int32_t i = 0; i < lenPre; ++i)
            d[-lenPre + i] = d[((sampleLen - lenPre + i) % sampleLen + sampleLen) % sampleLen];
        for (int32_t i = 0; i < lenPost; ++i)
            d[sampleLen + i] = d[i % sampleLen];
    }
    // Ascending order matters, as each level reads the finished one before it.
    for (int32_t l = 1; l < nbrTables; ++l)
        buildLevel(l);
    filter.clear();
    filter.shrink_to_fit();
}

void MipMapFlt::buildLevel(int32_t level)
{
    const float* x = levels[size_t(level - 1)].data;
    float* y = levels[size_t(level)].data;
    const int32_t prevLen = getLevelLen(level - 1);
    const int32_t len = getLevelLen(level);
    float c[filterHalfLen + 1];
    for (int32_t i = 0; i <= filterHalfLen; ++i)
        c[i] = float(filter[size_t(i)]);

    // A looped sample fills the whole storage, margins included, and wraps every read that
    // would leave the previous level's data (read here from a wrapped copy of it); an open one
    // fills its data and 20 values on either side, whose reads fall in the previous level's
    // margins.
    if (loop)
    {
        // The span covers every read of the filter: for level 1 with margins of 80, lo is -200 and
        // hi is 2 * 591 + 40 = 1222.
        const int32_t lo = -2 * lenPre - filterHalfLen;
        const int32_t hi = 2 * (len + lenPost - 1) + filterHalfLen;
        std::vector<float> wrapped(size_t(hi - lo + 1));
        for (int32_t k = lo; k <= hi; ++k)
            wrapped[size_t(k - lo)] = x[((k % prevLen) + prevLen) % prevLen];
        // Subtracting the negative lo makes index 0 of the passed pointer the previous level's
        // first sample.
        filterLevel(wrapped.data() - lo, y, c, -lenPre, len + lenPost);
    }
    else
        filterLevel(x, y, c, -filterHalfLen / 2, len + filterHalfLen / 2);
}

void MipMapFlt::filterLevel(const float* x, float* y, const float* c, int32_t first, int32_t end)
{
    for (int32_t j = first; j < end; ++j)
    {
        const int32_t m = 2 * j;
        float sum = c[0] * x[m];
        for (int32_t i = 1; i <= filterHalfLen; ++i)
            sum += c[i] * (x[m - i] + x[m + i]);
        y[j] = sum;
    }
}

} // namespace rsplold
