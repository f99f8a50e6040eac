/*
 * Computes the 39 oscillator tables once and then hands out pointers to them. The first call of
 * wavetable() constructs the static WavetableSet, whose constructor runs buildWavetables for each
 * slot with the kind listed in wavetableKinds and one CurveTable shared by all builds.
 * buildWavetables works in two passes over the same 1024 floats: a generator writes a base
 * waveform, then a shaping function may bend it in place. Drawn, product and pulse kinds leave
 * after the first pass.
 */
#include "engine/modules/Wavetables.h"

#include "engine/shapes/CurveTable.h"
#include "engine/shapes/Shape.h"

#include <algorithm>
#include <cmath>

namespace modules
{

// The index is the slot and the value is the kind, so reordering entries changes which sound a
// slot plays. The groups add up to 6 + 9 + 6 + 7 + 7 + 4 = 39; a missing entry would be filled
// with 0 and silently become a plain sine.
const int8_t wavetableKinds[wavetableCount] = {
    0,  1,  2,  4,  5,  6,              // "Sin 1" to "Tri 3"
    42, 43, 44, 45, 46, 47, 48, 49, 50, // "FM 1" to "FM 9"
    30, 31, 32, 39, 40, 41,             // "Log 1" to "Ell 3"
    7,  8,  9,  10, 11, 12, 13,         // "Saw 1" to "Saw 7"
    18, 19, 20, 14, 15, 16, 17,         // "Squ 1" to "Squ 7"
    21, 22, 23, 27,                     // "Pul 1" to "Pul 4"
};

namespace
{
constexpr double twoPi = 6.2831853078;

// The pulse kinds have no enumerator here; they reach the default branch of buildWavetables. The
// first and last markers also serve as index bases and as the size of drawnKinds, so a new drawn
// kind has to extend the range without a gap.
enum Kind : int32_t
{
    sine = 0,
    sinePower = 1,
    sineRoot = 2,
    triangle = 4,
    trianglePower = 5,
    triangleRoot = 6,
    saw = 7,
    sawSquare = 8,
    sawRoot = 9,
    firstDrawn = 10,
    lastDrawn = 17,
    quarterCircle = 30,
    quarterCirclePower = 31,
    quarterCircleAbsRoot = 32,
    dome = 39,
    domePower = 40,
    domeSquare = 41,
    firstProduct = 42,
    lastProduct = 50,
};

// Low samples of the pulse kinds 18 to 23, then 27.
int32_t pulseLow(int32_t kind)
{
    switch (kind)
    {
    case 18:
        return 512;
    case 19:
        return 256;
    case 20:
        return 128;
    case 21:
        return 64;
    case 22:
        return 32;
    case 23:
        return 16;
    case 27:
        return 4;
    default:
        // Tells the caller that the kind is no pulse; buildWavetables raises it to 0 low samples.
        return -1;
    }
}

// (e, f, g) of the sine products 42 to 50.
constexpr int8_t productTriples[9][3] = {{1, 1, 2}, {1, 2, 4}, {1, 1, 5}, {0, 2, 3}, {0, 2, 5},
                                         {0, 3, 4}, {1, 3, 5}, {1, 3, 7}, {1, 3, 8}};

// The drawn kinds 10 to 17: (x0 * 64, y0 * 100000, cx * 100000, cy * 100000, x1 * 64,
// y1 * 100000) per segment.
struct Step
{
    // In the tables below each segment starts at the point where the one before it ended, and the
    // last one ends at x = 64 on the y of the first. That keeps the curve joined inside the cycle
    // and across the wrap from sample 1023 to 0.
    double v[6];
};
const Step kind10[] = {{{0, 50000, 23499, 79491, 37.813633, 96201}},
                       {{37.813633, 96201, 50000, 50000, 39.094025, 92765}},
                       {{39.094025, 92765, 50000, 50000, 39.723057, 98562}},
                       {{39.723057, 98562, 50000, 50000, 40.556389, 0}},
                       {{40.556389, 0, 40285, 0, 41.197979, 7501}},
                       {{41.197979, 7501, 28191, 100000, 42.481972, 4621}},
                       {{42.481972, 4621, 54086, 23160, 64, 50000}}};
const Step kind11[] = {{{0, 50167, 40659, 74354, 41.311966, 93306}},
                       {{41.311966, 93306, 45195, 57520, 41.888855, 99178}},
                       {{41.888855, 99178, 36319, 50000, 42.226257, 93609}},
                       {{42.226257, 93609, 50000, 50000, 42.813156, 98872}},
                       {{42.813156, 98872, 50000, 50000, 43.293186, 94585}},
                       {{43.293186, 94585, 50000, 50000, 43.9771, 98297}},
                       {{43.9771, 98297, 50000, 50000, 44.583092, 1547}},
                       {{44.583092, 1547, 66987, 77849, 64, 50167}}};
const Step kind12[] = {{{0, 50167, 98262, 100000, 32.649536, 100000}},
                       {{32.649536, 100000, 31395, 0, 33.843071, 4711}},
                       {{33.843071, 4711, 50000, 50000, 34.412498, 8609}},
                       {{34.412498, 8609, 50000, 50000, 35.167274, 5097}},
                       {{35.167274, 5097, 38864, 87260, 36.282215, 1447}},
                       {{36.282215, 1447, 26193, 1863, 45.12582, 17490}},
                       {{45.12582, 17490, 50000, 50000, 46.980228, 17575}},
                       {{46.980228, 17575, 50000, 50000, 64, 50167}}};
const Step kind13[] = {{{0, 49832, 50000, 50000, 39.861794, 1489}},
                       {{39.861794, 1489, 49842, 100000, 41.78614, 76479}},
                       {{41.78614, 76479, 10431, 0, 64, 49832}}};
const Step kind14[] = {{{0, 49715, 50000, 50000, 0.405157, 1960}},
                       {{0.405157, 1960, 50000, 50000, 0.766752, 9873}},
                       {{0.766752, 9873, 50000, 50000, 1.233104, 924}},
                       {{1.233104, 924, 50000, 50000, 1.804525, 8289}},
                       {{1.804525, 8289, 50000, 50000, 2.485639, 4482}},
                       {{2.485639, 4482, 52058, 71724, 31.741936, 26028}},
                       {{31.741936, 26028, 7536, 59845, 32.405155, 98039}},
                       {{32.405155, 98039, 50000, 50000, 32.76675, 90126}},
                       {{32.76675, 90126, 50000, 50000, 33.233105, 99075}},
                       {{33.233105, 99075, 50000, 50000, 33.804523, 91710}},
                       {{33.804523, 91710, 50000, 50000, 34.485638, 95517}},
                       {{34.485638, 95517, 33649, 79216, 63.421432, 62746}},
                       {{63.421432, 62746, 50000, 50000, 64, 49715}}};
// The fifth segment starts and ends at x = 31.870144, so it is a vertical drop from 0.72946 to
// 0.02198.
const Step kind15[] = {{{0, 49715, 8537, 100000, 1.867223, 98013}},
                       {{1.867223, 98013, 35085, 0, 5.221287, 94990}},
                       {{5.221287, 94990, 29578, 45670, 31.183342, 69693}},
                       {{31.183342, 69693, 50000, 50000, 31.870144, 72946}},
                       {{31.870144, 72946, 50000, 50000, 31.870144, 2198}},
                       {{31.870144, 2198, 50000, 50000, 32.410019, 4526}},
                       {{32.410019, 4526, 51976, 83336, 62.871593, 26864}},
                       {{62.871593, 26864, 50000, 50000, 63.125057, 23568}},
                       {{63.125057, 23568, 50000, 50000, 63.39843, 27305}},
                       {{63.39843, 27305, 50000, 50000, 63.792095, 25329}},
                       {{63.792095, 25329, 50000, 50000, 64, 49715}}};
const Step kind16[] = {{{0, 49715, 50000, 50000, 0.919008, 80566}},
                       {{0.919008, 80566, 61916, 100000, 5.137308, 97603}},
                       {{5.137308, 97603, 50000, 50000, 28.346214, 97045}},
                       {{28.346214, 97045, 70211, 0, 31.501057, 44577}},
                       {{31.501057, 44577, 23877, 22717, 31.954197, 12844}},
                       {{31.954197, 12844, 50000, 50000, 32.308693, 16270}},
                       {{32.308693, 16270, 8490, 93716, 33.966549, 2156}},
                       {{33.966549, 2156, 50000, 50000, 41.905296, 4172}},
                       {{41.905296, 4172, 43276, 3, 44.166222, 1598}},
                       {{44.166222, 1598, 50000, 50000, 59.350838, 3696}},
                       {{59.350838, 3696, 77753, 66, 64, 49715}}};
const Step kind17[] = {{{0, 49715, 24024, 100000, 3.185773, 97816}},
                       {{3.185773, 97816, 50000, 50000, 30.234869, 97045}},
                       {{30.234869, 97045, 62031, 0, 31.6731, 9470}},
                       {{31.6731, 9470, 5900, 100000, 37.206917, 3274}},
                       {{37.206917, 3274, 50683, 0, 60.915939, 4760}},
                       {{60.915939, 4760, 83010, 2366, 64, 49715}}};

// Points into one of the static segment arrays and owns nothing.
struct DrawnKind
{
    const Step* steps;
    int32_t count;
};
// N is deduced from the array, so the count follows when segments are added or removed.
template <size_t N> constexpr DrawnKind drawn(const Step (&s)[N])
{
    return {s, int32_t(N)};
}
// Indexed by kind - firstDrawn, so the order must follow the kind numbers: kind 12 reads entry 2.
const DrawnKind drawnKinds[lastDrawn - firstDrawn + 1] = {
    drawn(kind10), drawn(kind11), drawn(kind12), drawn(kind13),
    drawn(kind14), drawn(kind15), drawn(kind16), drawn(kind17)};

float clampUnit(float v)
{
    // A NaN comes out as -1, because std::max keeps its first argument when the comparison fails.
    return std::min(1.0f, std::max(-1.0f, v));
}
// Maps -1..1 to 0..1 and clamps, so that shapeRoot never takes the root of a negative number.
float half01(float v)
{
    return std::min(1.0f, std::max(0.0f, (v + 1.0f) / 2.0f));
}
// The fourth power pulls the middle down and leaves both ends in place: 0 becomes 0.5, then
// 0.0625, then -0.875.
float shapePower(float v)
{
    const float m = half01(v);
    return clampUnit(2.0f * m * m * m * m - 1.0f);
}
// The counterpart of shapePower: the fourth root lifts the middle, so 0 becomes about 0.68 while
// -1 and 1 stay.
float shapeRoot(float v)
{
    return clampUnit(2.0f * std::sqrt(std::sqrt(half01(v))) - 1.0f);
}
// The sign is lost, so both halves of the input fold together: 0 gives -1, 0.5 and -0.5 give -0.5,
// and both ends give 1.
float shapeSquare(float v)
{
    return clampUnit(2.0f * v * v - 1.0f);
}
// Folds like shapeSquare but rises faster from zero: 0 gives -1, 0.25 already gives 0.
float shapeAbsRoot(float v)
{
    return clampUnit(2.0f * std::sqrt(std::fabs(v)) - 1.0f);
}

void buildSine(float* v)
{
    double phi = 0.0;
    for (int32_t i = 0; i < wavetableLen; ++i, phi += twoPi / 1024.0)
        v[i] = float(std::sin(phi));
}
void buildTriangle(float* v)
{
    // h runs from -1 towards 3 and is mirrored above 1. Sample 256 is 0, sample 512 is the peak 1,
    // and sample 768 has h = 2 and is 0 again.
    double h = -1.0;
    for (int32_t i = 0; i < wavetableLen; ++i, h += 4.0 / 1024.0)
        v[i] = float(h <= 1.0 ? h : 2.0 - h);
}
void buildSaw(float* v)
{
    // Sample 512 is 0 and the last one is 1 - 2/1024; the value 1 is left out because the next
    // cycle starts at -1.
    double h = -1.0;
    for (int32_t i = 0; i < wavetableLen; ++i, h += 2.0 / 1024.0)
        v[i] = float(h);
}
void buildQuarterCircle(float* v)
{
    // The step is a power of two, so the sum is exact and s stops at 1023/1024, which keeps the
    // root's argument positive. The curve rises from -1 through about -0.73 at sample 512 to about
    // 0.91.
    double s = 0.0;
    for (int32_t i = 0; i < wavetableLen; ++i, s += 1.0 / 1024.0)
        v[i] = 1.0f - 2.0f * std::sqrt(float(1.0 - s * s));
}
void buildDome(float* v)
{
    // h stays exactly within -1..1, so the root never sees a negative argument. The table starts
    // at -1 and peaks at 1 at sample 512.
    double h = -1.0;
    for (int32_t i = 0; i < wavetableLen; ++i, h += 2.0 / 1024.0)
        v[i] = float(2.0 * std::sqrt(1.0 - h * h) - 1.0);
}
void buildProduct(float* v, int32_t kind)
{
    const int8_t* t = productTriples[kind - firstProduct];
    // A triple entry counts half cycles per table: 1 gives half a cycle, 5 gives two and a half.
    // Each factor that is used therefore sits at a zero of its sine at both ends of the table, and
    // the product wraps without a jump.
    const double de = t[0] * 0.5 * twoPi / 1024.0;
    const double df = t[1] * 0.5 * twoPi / 1024.0;
    const double dg = t[2] * 0.5 * twoPi / 1024.0;
    double pe = 0.0, pf = 0.0, pg = 0.0;
    for (int32_t i = 0; i < wavetableLen; ++i, pe += de, pf += df, pg += dg)
    {
        const double sg = std::sin(pg);
        // With a first entry of 0, sin(pe) would be 0 throughout and silence the table, so these
        // kinds use the third sine squared instead.
        v[i] = float(t[0] == 1 ? std::sin(pf) * std::sin(pe) * sg : std::sin(pf) * sg * sg);
    }
}
void buildDrawn(float* v, int32_t kind, CurveTable& curves)
{
    const DrawnKind& d = drawnKinds[kind - firstDrawn];
    // The shape lives only for this build; the segments are appended in table order, left to
    // right.
    Shape shape;
    for (int32_t s = 0; s < d.count; ++s)
    {
        const double* x = d.steps[s].v;
        appendWavetableStep(shape, x[0], x[1], x[2], x[3], x[4], x[5]);
    }
    for (int32_t i = 0; i < wavetableLen; ++i)
    {
        const float s = shape.valueAt(float(i) / 1024.0f, curves);
        // Maps the curve's 0..1 to -1..1. The result is then limited and squared with its sign
        // kept: 0.75 becomes 0.5 and is stored as 0.25, while 0.25 is stored as -0.25.
        const float u = 2.0f * s - 1.0f;
        if (u < -1.0f)
            v[i] = -1.0f;
        else
        {
            const float w = std::min(u, 1.0f);
            v[i] = w >= 0.0f ? w * w : -(w * w);
        }
    }
}

void applyShaping(float* v, float (*shaping)(float))
{
    for (int32_t i = 0; i < wavetableLen; ++i)
        v[i] = shaping(v[i]);
}

struct WavetableSet
{
    WavetableSet()
    {
        // Needed only during construction; the finished tables hold plain samples and keep no
        // reference to it.
        CurveTable curves;
        for (int32_t s = 0; s < wavetableCount; ++s)
            buildWavetables(tables[s], wavetableKinds[s], curves);
    }
    float tables[wavetableCount][wavetableLen];
};
} // namespace

void appendWavetableStep(Shape& shape, double x0, double y0, double cx, double cy, double x1,
                         double y1)
{
    if (!shape.hasSegmentList())
        return;
    // The scaling runs in double and is narrowed to float last. The end point (37.813633, 96201)
    // of kind 10's first segment becomes about (0.5908, 0.96201).
    constexpr double unit = 0.00001;
    shape.appendSegment(ShapeSegment(float(x0 / 64.0), float(y0 * unit), float(cx * unit),
                                     float(cy * unit), float(x1 / 64.0), float(y1 * unit)));
}

void buildWavetables(float* v, int32_t kind, CurveTable& curves)
{
    // Picks the base waveform. Kinds that differ only in shaping share a generator, so kind 5 gets
    // the same triangle as kind 4 here and is bent by shapePower below.
    switch (kind)
    {
    case sine:
    case sinePower:
    case sineRoot:
        buildSine(v);
        break;
    case triangle:
    case trianglePower:
    case triangleRoot:
        buildTriangle(v);
        break;
    case saw:
    case sawSquare:
    case sawRoot:
        buildSaw(v);
        break;
    case quarterCircle:
    case quarterCirclePower:
    case quarterCircleAbsRoot:
        buildQuarterCircle(v);
        break;
    case dome:
    case domePower:
    case domeSquare:
        buildDome(v);
        break;
    default:
        if (kind >= firstDrawn && kind <= lastDrawn)
            buildDrawn(v, kind, curves);
        else if (kind >= firstProduct && kind <= lastProduct)
            buildProduct(v, kind);
        else
        {
            // Pulse kind 27 gives 4 samples of -1 and 1020 of 1. A kind that matches nothing, such
            // as 3, gets low = 0 and so a constant 1.
            const int32_t low = std::max(pulseLow(kind), 0);
            for (int32_t i = 0; i < wavetableLen; ++i)
                v[i] = i < low ? -1.0f : 1.0f;
        }
        // Skips the shaping switch, which has no case for these kinds.
        return;
    }
    switch (kind)
    {
    case sinePower:
    case trianglePower:
    case quarterCirclePower:
    case domePower:
        applyShaping(v, shapePower);
        break;
    case sineRoot:
    case triangleRoot:
    case sawRoot:
        applyShaping(v, shapeRoot);
        break;
    case sawSquare:
    case domeSquare:
        applyShaping(v, shapeSquare);
        break;
    case quarterCircleAbsRoot:
        applyShaping(v, shapeAbsRoot);
        break;
    default:
        break;
    }
}

const float* wavetable(int32_t slot)
{
    // Threads that arrive during the first call wait until the tables are complete. That call does
    // all the building, so it is far slower than later ones.
    static const WavetableSet set;
    // An out-of-range slot is clamped instead of reading outside the array: -3 gives slot 0 and 50
    // gives slot 38. The pointer refers to static storage, so the caller must not free it.
    return set.tables[std::min(std::max(slot, 0), wavetableCount - 1)];
}

} // namespace modules
