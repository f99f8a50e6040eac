#include "engine/modules/DistortionModule.h"

#include "engine/shapes/CurveTable.h"
#include "engine/shapes/Shape.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

using modules::clampNan;

namespace
{
// The crossfade lasts rate x 500 / 44100 samples, rate x 16 / 44100 with "HQ".
constexpr float crossfadeSamplesPerHz = 0.011337869f;
constexpr float hqCrossfadeSamplesPerHz = 0.00036281178f;
// The meters fall by rate / (44100 x 256) per block until a re-rate, by rate / (44100 x 64) after.
constexpr float peakDecayDivisor = 11289600.0f;
constexpr float reRatedPeakDecayDivisor = 2822400.0f;
// Above this many segments times SP times 2, each display tile is one summary segment.
constexpr float summaryThreshold = 512.0f;
constexpr int inputPeakWord = 4;
constexpr int outputPeakWord = 5;
constexpr int displaySpWord = 6;

// The larger magnitude of two samples; a sample that is not finite does not reach the meters.
inline float peakOf(float a, float b)
{
    const float x = std::fabs(a) <= FLT_MAX ? std::fabs(a) : 0.0f;
    const float y = std::fabs(b) <= FLT_MAX ? std::fabs(b) : 0.0f;
    return std::max(x, y);
}

void reserveFor(Shape& s, size_t segments)
{
    if (s.segments.capacity() < segments)
        s.segments.reserve(segments);
}

std::unique_ptr<Shape> makeReserved(size_t segments)
{
    auto s = std::make_unique<Shape>();
    s->segments.reserve(segments);
    return s;
}

size_t displayCapacity(size_t sourceSegments)
{
    return std::max(size_t(DistortionModule::summaryDisplaySegments),
                    size_t(DistortionModule::displaySegments(int32_t(sourceSegments))));
}

// Segment j of the tile for phase q: the source copy (or summary) mirrored in x for q = 1 and 3
// (read from the end), flipped in y for q = 2 and 3.
ShapeSegment tileSegment(const Shape& source, bool summary, const ShapeSegment& summarySegment,
                         size_t m, size_t j, int q)
{
    const bool mirror = q == 1 || q == 3;
    const bool flip = q >= 2;
    ShapeSegment s = summary ? summarySegment : source.segments[mirror ? m - 1 - j : j];
    if (mirror)
    {
        const float x0 = 1.0f - s.x1;
        const float x1 = 1.0f - s.x0;
        std::swap(s.y0, s.y1);
        s.x0 = std::min(x0, x1);
        s.x1 = std::max(x0, x1);
        s.cx = 1.0f - s.cx;
        s.cy = 1.0f - s.cy;
    }
    if (flip)
    {
        s.y0 = 1.0f - s.y0;
        s.y1 = 1.0f - s.y1;
    }
    return s;
}
} // namespace

void makeStrengthShape(Shape& out, const Shape& source, float s)
{
    out.segments.clear();
    // The bend goes with the ends: a control point on the chord (cy = cx) is a straight segment.
    for (const ShapeSegment& g : source.segments)
        out.segments.emplace_back(g.x0, (1.0f - s) * g.x0 + s * g.y0, g.cx,
                                  g.cx + s * (g.cy - g.cx), g.x1, (1.0f - s) * g.x1 + s * g.y1);
    out.LI = source.LI;
    out.ST = source.ST;
    out.SP = source.SP;
    std::copy(source.spare, source.spare + Shape::kSpareWords, out.spare);
    out.cachedIndex = 0;
}

void buildTransferCurve(Shape& out, const Shape& source, float s)
{
    out.segments.clear();
    out.LI = source.LI;
    out.ST = source.ST;
    out.SP = source.SP;
    std::copy(source.spare, source.spare + Shape::kSpareWords, out.spare);
    out.cachedIndex = 0;

    const size_t n = source.segments.size();
    const bool summary = float(n) * source.SP * 2.0f > summaryThreshold;
    ShapeSegment summarySegment(0.0f, 1.0f, 0.5f, 0.5f, 1.0f, 0.0f);
    if (summary)
        for (const ShapeSegment& g : source.segments)
        {
            summarySegment.y0 = std::min(summarySegment.y0, g.y0);
            summarySegment.y1 = std::max(summarySegment.y1, g.y1);
        }
    const size_t m = summary ? 1 : n;

    // SP input periods fill the display: e tiles of width f on each side of the centre, starting
    // at the phase that ends on the unmirrored tile at u = 0.
    const float d = clampNan(source.SP, 1.0f, 64.0f);
    const int e = int(std::ceil(d));
    const float f = 0.5f / d;
    int q = ((-e) % 4 + 4) % 4;
    float h = 0.5f - float(e) * f;
    for (int tile = 0; tile < 2 * e; ++tile)
    {
        const float l = q < 2 ? 0.5f : 0.0f;
        for (size_t j = 0; j < m; ++j)
        {
            ShapeSegment g = tileSegment(source, summary, summarySegment, m, j, q);
            const float X0 = f * g.x0 + h;
            const float X1 = f * g.x1 + h;
            const float Y0 = 0.5f * g.y0 + l;
            const float Y1 = 0.5f * g.y1 + l;
            if (X1 < 0.0f || X0 >= 1.0f)
                continue;
            g.set(X0, Y0, g.cx, g.cy, X1, Y1);
            // Clipped along the chord.
            if (X0 < 0.0f)
            {
                g.x0 = 0.0f;
                g.y0 = Y0 + (Y1 - Y0) * (0.0f - X0) / (X1 - X0);
            }
            if (X1 > 1.0f)
            {
                g.x1 = 1.0f;
                g.y1 = Y0 + (Y1 - Y0) * (1.0f - X0) / (X1 - X0);
            }
            out.segments.push_back(g);
        }
        q = (q + 1) % 4;
        h += f;
    }
    if (!out.segments.empty())
    {
        out.segments.front().x0 = 0.0f;
        out.segments.back().x1 = 1.0f;
    }
    if (s < 1.0f)
        for (ShapeSegment& g : out.segments)
        {
            g.y0 = (1.0f - s) * g.x0 + s * g.y0;
            g.y1 = (1.0f - s) * g.x1 + s * g.y1;
            g.cy = g.cx + s * (g.cy - g.cx);
        }
}

DistortionModule::DistortionModule(double sampleRate, CurveTable* curves)
    : rate(double(float(sampleRate))), curveTable(curves),
      peakDecay(float(sampleRate) / peakDecayDivisor)
{
    for (auto& s : slots)
        s = makeReserved(reservedSegments);
    for (auto& s : displays)
        s = makeReserved(displayCapacity(reservedSegments));
    setCrossfadeStep();
}

DistortionModule::~DistortionModule() = default;

void DistortionModule::setCrossfadeStep()
{
    const float perHz = highQuality ? hqCrossfadeSamplesPerHz : crossfadeSamplesPerHz;
    crossfadeStep = 1.0f / (float(rate) * perHz);
}

void DistortionModule::setSampleRate(double r)
{
    if (r == rate)
        return;
    peakDecay = float(r) / reRatedPeakDecayDivisor;
    rate = r;
    setCrossfadeStep();
}

Shape& DistortionModule::displayStorage()
{
    for (auto& s : displays)
        if (s)
            return *s;
    // Every display curve went to the editor and none came back: one more.
    displays[0] = makeReserved(displayCapacity(reservedSegments));
    return *displays[0];
}

void DistortionModule::handOverDisplay(std::unique_ptr<Shape>& target)
{
    for (auto& s : displays)
        if (s)
        {
            s.swap(target);
            return;
        }
}

float DistortionModule::foldedWaveform(float x, float w, Shape& shape)
{
    if (!(std::fabs(x) <= FLT_MAX))
        return 0.0f; // NaN would fail every range test below, and infinity folds to NaN
    float sign = 1.0f;
    if (x < 0.0f)
    {
        x = -x;
        sign = -1.0f;
    }
    if (x > 4.0f)
        x = 4.0f * (x / 4.0f - std::floor(x / 4.0f));
    if (x > 2.0f)
    {
        x -= 2.0f;
        sign = -sign;
    }
    if (x > 1.0f)
        x = 2.0f - x;
    // Only the lower half is bent: for the upper half the same evaluation lies on the diagonal.
    if (w != 0.5f && x < 0.5f)
        x = 0.5f * curveTable->evaluate(2.0f * x, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f - w, w, 1.0f, 1.0f);
    return sign * shape.valueAt(x, *curveTable);
}

Shape* DistortionModule::process(float* left, float* right, const float*, int32_t, const float*,
                                 int32_t, const float*, int32_t, Shape* firstCurve, Shape*, bool,
                                 int32_t, float, float, float strength, bool hq,
                                 const float* dryWet, int32_t dryWetVaries, bool on, int32_t count)
{
    if (firstCurve == nullptr || curveTable == nullptr)
        return nullptr;
    Shape* display = nullptr;
    for (int32_t done = 0; done < count; done += modules::maxModuleBlock)
    {
        const int32_t n = std::min(count - done, modules::maxModuleBlock);
        processChunk(left + done, right + done, *firstCurve, strength, hq,
                     dryWet + done * dryWetVaries, dryWetVaries, on, n, display);
    }
    return display;
}

void DistortionModule::processChunk(float* left, float* right, Shape& source, float s, bool hq,
                                    const float* dryWet, int32_t dryWetVaries, bool on,
                                    int32_t count, Shape*& display)
{
    if (fade.idle(on))
        return;
    fade.start(on);
    const bool fading = fade.active(on);
    std::copy(left, left + count, dryLeft);
    std::copy(right, right + count, dryRight);

    if (hq != highQuality)
    {
        highQuality = hq;
        setCrossfadeStep();
    }
    inputPeak = std::max(inputPeak, peakOf(left[0], right[0]));

    // A source beyond the reserve grows the storage (and only then allocates).
    const size_t n = source.segments.size();
    Shape* built = nullptr;
    for (int i = 0; i < 2; ++i)
        if (!slotFilled[i])
        {
            reserveFor(*slots[i], n);
            makeStrengthShape(*slots[i], source, s);
            slots[i]->spare[Shape::kFreshnessWord] = 0.0f;
            slotFilled[i] = true;
            if (i == 0)
            {
                built = &displayStorage();
                reserveFor(*built, displayCapacity(n));
                buildTransferCurve(*built, source, s);
            }
        }
    // A new shape that arrives during a crossfade keeps its marker until the crossfade ends.
    if (!crossfading && source.spare[Shape::kFreshnessWord] == 1.0f)
    {
        source.spare[Shape::kFreshnessWord] = 0.0f;
        crossfading = true;
        crossfade = 0.0f;
        Shape& other = *slots[(currentSlot + 1) % 2];
        reserveFor(other, n);
        makeStrengthShape(other, source, s);
        built = &displayStorage();
        reserveFor(*built, displayCapacity(n));
        buildTransferCurve(*built, source, s);
    }

    Shape& S = *slots[currentSlot];
    if (!crossfading)
    {
        const float g = S.SP;
        const float w = clampNan((s * S.ST + 1.0f) * 0.5f, 0.0f, 1.0f);
        for (int32_t k = 0; k < count; ++k)
        {
            left[k] = foldedWaveform(g * left[k], w, S);
            right[k] = foldedWaveform(g * right[k], w, S);
        }
    }
    else
    {
        Shape& T = *slots[(currentSlot + 1) % 2];
        // Each blend is written as a + c (b - a), which is exact when both ends agree, so that a
        // crossfade between equal curves changes nothing whatever the sub-block length.
        const float c = crossfade;
        const float g = S.SP + c * (T.SP - S.SP);
        const float w = clampNan(((S.ST + c * (T.ST - S.ST)) * s + 1.0f) * 0.5f, 0.0f, 1.0f);
        for (int32_t k = 0; k < count; ++k)
        {
            const float a = foldedWaveform(g * left[k], w, S);
            const float b = foldedWaveform(g * right[k], w, S);
            const float a2 = foldedWaveform(g * left[k], w, T);
            const float b2 = foldedWaveform(g * right[k], w, T);
            left[k] = a + crossfade * (a2 - a);
            right[k] = b + crossfade * (b2 - b);
            crossfade = std::min(1.0f, crossfade + crossfadeStep);
        }
        if (crossfade == 1.0f)
        {
            crossfading = false;
            crossfade = 0.0f;
            currentSlot = (currentSlot + 1) % 2;
        }
    }

    if (built != nullptr)
    {
        built->spare[inputPeakWord] = inputPeak;
        built->spare[outputPeakWord] = outputPeak;
        built->spare[displaySpWord] = built->SP;
        display = built;
    }
    outputPeak = std::max(outputPeak, peakOf(left[0], right[0])) - peakDecay;
    inputPeak -= peakDecay;
    if (outputPeak <= 0.0f)
        outputPeak = 0.0f;
    if (inputPeak <= 0.0f)
        inputPeak = 0.0f;

    modules::mixTwoSegment(left, right, dryLeft, dryRight, dryWet, dryWetVaries, count);
    if (fading)
        fade.crossfade(left, right, dryLeft, dryRight, count, on);
}
