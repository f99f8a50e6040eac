#include "dsp/modulation/verb2/PlatitudeDesc.h"
#include "plugin/params/FxParameterText.h"
#include "plugin/params/ParameterText.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{

struct FxParam
{
    int type;
    int index;
};

// Every parameter of every framework effect, each asked in turn.
std::vector<FxParam> allFxParams()
{
    prepareParameterTexts();
    std::vector<FxParam> all;
    for (int t = fxtext::firstFxType; t <= fxtext::lastFxType; ++t)
        for (int i = 0; i < formatFxParameterText(t, 0, 0, 0, nullptr); ++i)
            all.push_back({t, i});
    return all;
}

float nextValue(float x)
{
    x += 0.173f;
    return (x > 1) ? x - 1 : x;
}

} // namespace

// One effect parameter text into a caller's buffer, with the descriptors built once.
static void BM_FormatFxParameterText(benchmark::State& state)
{
    const std::vector<FxParam> all = allFxParams();
    char out[fxtext::textBufferSize];
    size_t k = 0;
    float x = 0;
    for (auto _ : state)
    {
        const FxParam& p = all[k];
        benchmark::DoNotOptimize(formatFxParameterText(p.type, p.index, x, 0, out));
        benchmark::ClobberMemory();
        k = (k + 1 < all.size()) ? k + 1 : 0;
        x = nextValue(x);
    }
}
BENCHMARK(BM_FormatFxParameterText);

// Reference: the same text when the call builds the effect's descriptor itself (20 parameters).
static void BM_FxTextBuildingTheDescriptor(benchmark::State& state)
{
    char out[fxtext::textBufferSize];
    float x = 0;
    int index = 0;
    for (auto _ : state)
    {
        const mfx::pi::verb2::PlatitudeDesc desc;
        const auto& p = desc.getParamInfo(0, index);
        const std::string value = p.convNatToStr(p.convNrmToNat(x), fxtext::textBufferSize);
        fxtext::joinValueAndUnit(out, value.c_str(), p.getUnit(fxtext::textBufferSize).c_str());
        benchmark::DoNotOptimize(out);
        index = (index + 1) % mfx::pi::verb2::PlatitudeDesc::nbrParam;
        x = nextValue(x);
    }
}
BENCHMARK(BM_FxTextBuildingTheDescriptor);

// One value text of the ordinary kinds 0 to 85, each asked in turn.
static void BM_FormatParameterText(benchmark::State& state)
{
    prepareParameterTexts();
    int kind = 0;
    float x = 0;
    for (auto _ : state)
    {
        juce::String out;
        formatParameterText(out, kind, x);
        benchmark::DoNotOptimize(out.getCharPointer().getAddress());
        kind = (kind + 1) % paramtext::nbrKinds;
        x = nextValue(x);
    }
}
BENCHMARK(BM_FormatParameterText);

// One value text of an effect-parameter code, through the effect's descriptor.
static void BM_FormatParameterTextEffectCode(benchmark::State& state)
{
    const std::vector<FxParam> all = allFxParams();
    size_t k = 0;
    float x = 0;
    for (auto _ : state)
    {
        const FxParam& p = all[k];
        juce::String out;
        formatParameterText(out,
                            paramtext::firstFxKind +
                                paramtext::fxKindsPerType * (p.type - fxtext::firstFxType) +
                                p.index,
                            x);
        benchmark::DoNotOptimize(out.getCharPointer().getAddress());
        k = (k + 1 < all.size()) ? k + 1 : 0;
        x = nextValue(x);
    }
}
BENCHMARK(BM_FormatParameterTextEffectCode);

// Reference: one number printed with snprintf and wrapped in a string, the least a text costs.
static void BM_SnprintfIntoString(benchmark::State& state)
{
    float x = 0;
    for (auto _ : state)
    {
        char buf[32];
        std::snprintf(buf, sizeof(buf), "%.1f %%", double(100 * x));
        juce::String out(buf);
        benchmark::DoNotOptimize(out.getCharPointer().getAddress());
        x = nextValue(x);
    }
}
BENCHMARK(BM_SnprintfIntoString);
