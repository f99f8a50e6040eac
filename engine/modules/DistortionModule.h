#pragma once

#include "engine/modules/ModuleContract.h"

#include <cstdint>
#include <memory>

class CurveTable;
class Shape;

// Effect type 2, "Distortion": a wavefolding waveshaper whose transfer curve is the current shape
// of the generator that "WS 1" is linked to. Inside [0, 1] the output is the shape's value at the
// input; beyond 1 the input folds back (mirrored at 1, negated from 2 to 4, period 4), and the
// curve is odd, so more drive folds the waveform instead of clipping it. The shape's SP is the
// input gain and its ST the bend of a warp of the lower half; "STRENGTH" blends every curve
// towards the straight line. Each new current shape crossfades in (500 samples at 44.1 kHz, 16
// with "HQ") and yields a display curve, the transfer function over the inputs -1 to 1, that the
// unit hands to the generator for the editor. Mixed by the two-segment law inside the on/off fade.
//
// Storage: the two curve slots and the display curves are reserved at construction for shapes of
// up to `reservedSegments` segments (twice the 512 steps of the longest recording), so that a new
// shape costs no allocation. A larger shape grows them once, on the block that brings it.
//
// Parameters in order: 0 "Gain", 1 "Level", 2 "Color", 3 "WS 1", 4 "WS 2", 5 "Grid X On",
// 6 "Grid X Size", 7 "Grid X  Stiff", 8 "ST.SHIFT", 9 "STRENGTH", 10 "HQ", (11 "P7" and 12 "P8"
// are not passed), 13 "Dry/Wet", 14 "On". Of them only WS 1, STRENGTH, HQ, Dry/Wet and On are
// read; the others have no effect.
class DistortionModule
{
public:
    static constexpr int32_t reservedSegments = 1024;
    // A display of a source of n segments has at most 128 segments when it is summarised, else
    // at most 512 + 2n.
    static constexpr int32_t summaryDisplaySegments = 128;
    static constexpr int32_t displaySegments(int32_t n) { return 512 + 2 * n; }

    DistortionModule(double sampleRate, CurveTable* curves);
    ~DistortionModule();
    DistortionModule(const DistortionModule&) = delete;
    DistortionModule& operator=(const DistortionModule&) = delete;

    // Nothing for the stored rate; otherwise the crossfade step and a meter decay four times the
    // constructor's (per block, rate / 2822400).
    void setSampleRate(double rate);

    // In place. Returns the display curve built in this block, or null; the module keeps it until
    // handOverDisplay (or the next block that builds one). Without a WS 1 shape (or a curve table)
    // the block passes untouched and nothing moves.
    Shape* process(float* left, float* right, const float* gain, int32_t gainVaries,
                   const float* level, int32_t levelVaries, const float* color, int32_t colorVaries,
                   Shape* firstCurve, Shape* secondCurve, bool gridOn, int32_t gridSize,
                   float stiff, float stShift, float strength, bool highQuality,
                   const float* dryWet, int32_t dryWetVaries, bool on, int32_t count);

    // Moves the display curve of the last block into target (a generator's pending shape)
    // without allocating or freeing: target takes the module's curve, and the module keeps what
    // target held as storage for a later curve.
    void handOverDisplay(std::unique_ptr<Shape>& target);

    // The transfer function: the shape inside [0, 1] (its lower half bent by w unless w is 0.5),
    // mirrored, negated and repeated outside it; odd, period 4. A non-finite input gives 0.
    float foldedWaveform(float x, float w, Shape& shape);

    double getSampleRate() const { return rate; }
    float getCrossfadeStep() const { return crossfadeStep; }
    float getCrossfade() const { return crossfade; }
    bool isCrossfading() const { return crossfading; }
    int32_t getCurrentSlot() const { return currentSlot; }
    float getPeakDecay() const { return peakDecay; }
    float getInputPeak() const { return inputPeak; }
    float getOutputPeak() const { return outputPeak; }
    float getFadeValue() const { return fade.value(); }
    const Shape* slot(int i) const { return slotFilled[i] ? slots[i].get() : nullptr; }

private:
    static constexpr int32_t displayPool = 2;

    Shape& displayStorage();
    void setCrossfadeStep();
    void processChunk(float* left, float* right, Shape& source, float strength, bool hq,
                      const float* dryWet, int32_t dryWetVaries, bool on, int32_t count,
                      Shape*& display);

    double rate;
    CurveTable* curveTable;
    std::unique_ptr<Shape> slots[2];
    bool slotFilled[2] = {false, false};
    // Display curves: the one built last is the first present entry.
    std::unique_ptr<Shape> displays[displayPool];
    float crossfade = 0.0f;
    float crossfadeStep;
    int32_t currentSlot = 0;
    bool crossfading = false;
    float inputPeak = 0.0f;
    float outputPeak = 0.0f;
    float peakDecay;
    bool highQuality = false;
    modules::OnOffFade fade;
    float dryLeft[modules::maxModuleBlock] = {};
    float dryRight[modules::maxModuleBlock] = {};
};

// The curve-building steps of the module, each into storage that the caller keeps.

// out = source with every y moved towards the diagonal, y = (1 - s) x + s y, and every bend
// towards the chord in the same measure (s = 1 gives the source, s = 0 the straight line y = x);
// LI, ST, SP and the spare words copied.
void makeStrengthShape(Shape& out, const Shape& source, float s);
// out = the transfer function F(SP u) for u from -1 to 1 drawn into the unit square (x = (u +
// 1) / 2, y = (F + 1) / 2), as tiles of the source mirrored and flipped in turn; the warp is not
// drawn. LI, ST, SP and the spare words come from the source. When the source has so many
// segments that segments x SP x 2 exceeds 512, each tile is one straight summary segment from the
// lowest segment start to the highest segment end.
void buildTransferCurve(Shape& out, const Shape& source, float s);
