#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rsplold
{

// A 1024-sample sample at its own rate (level 0) and at eleven successively halved rates, each
// level with margins before and after its data. Made with prepareSample, then fillSample until
// it is complete; a looped sample holds the wrapped signal in every margin.
class MipMapFlt
{
public:
    static constexpr int32_t sampleLength = 1024;
    static constexpr int32_t nbrLevels = 12;
    static constexpr int32_t minMargin = 80;
    // The symmetric 81-tap half-band filter between levels: centre, then one side.
    static constexpr int32_t filterHalfLen = 40;
    static const double levelFilter[filterHalfLen + 1];

    MipMapFlt() = default;
    virtual ~MipMapFlt() = default;

    void setLoop() { loop = true; }
    bool isLoop() const { return loop; }

    // Allocates the zeroed levels for a 1024-sample sample with at least the given margins.
    // Returns true while more samples are needed.
    bool prepareSample(int32_t lenPre, int32_t lenPost);
    // Appends up to the missing samples from src; builds the levels once the sample is complete.
    // Returns true while more samples are needed.
    bool fillSample(const float* src);
    void clearSample();

    bool isComplete() const { return sampleLen > 0 && filled >= sampleLen; }
    int32_t getSampleLen() const { return sampleLen; }
    int32_t getNbrTables() const { return nbrTables; }
    int32_t getLenPre() const { return lenPre; }
    int32_t getLenPost() const { return lenPost; }
    // Samples of level L: the level-0 length halved L times, rounded up.
    int32_t getLevelLen(int32_t level) const { return (sampleLen + (1 << level) - 1) >> level; }
    // Data of a level; valid from -lenPre to getLevelLen + lenPost - 1.
    const float* getLevelData(int32_t level) const { return levels[size_t(level)].data; }

private:
    struct Level
    {
        std::vector<float> storage;
        float* data = nullptr;
    };

    void finishSample();
    void buildLevel(int32_t level);
    // y[j] for j in [first, end) from the 81 taps around x[2j].
    static void filterLevel(const float* x, float* y, const float* c, int32_t first, int32_t end);

    std::vector<Level> levels;
    std::vector<float> filter;
    int32_t sampleLen = -1;
    int32_t lenPre = 0;
    int32_t lenPost = 0;
    int32_t filled = 0;
    int32_t nbrTables = 0;
    bool loop = false;
};

} // namespace rsplold
