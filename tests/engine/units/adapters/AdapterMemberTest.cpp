// The adapter members of the distortions whose parameters all follow the unit (types 63, 65, 67,
// 69 and 70) and of the modulation, delay, reverb and pitch effects (types 62, 71 to 74, 79
// to 82, 85 and 88): the events of the first block, the Dry/Wet bypass, the effect each type
// builds and the latency it reports (and of the hyper comb, type 75, whose unit sends its first
// four voices); and the fault classes of every member whose effect is
// built, in the unit's argument form; and the dry signal of the Dry/Wet mix meeting the effect's
// output in time for every type whose effect delays it.
#include "engine/units/adapters/FxPluginAdapter.h"

#include "dsp/framework/piapi/ProcInfo.h"
#include "engine/units/FxTypeIds.h"
#include "engine/units/FxUnitDsp.h"
#include "engine/units/bindings/AdapterBindings.h"
#include "tests/engine/units/FxUnitTestUtil.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/EffectRunner.h"
#include "tests/support/FlushToZero.h"
#include "tests/support/TestSignals.h"
#include "tests/support/ToneFit.h"

#include "tests/engine/units/adapters/RecordingEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <vector>

namespace
{

using mfx::piapi::PluginEvent;

using testsupport::RecordingEffect;

struct Member
{
    int32_t type;
    int32_t n;
    bool bypass;                  // a constant Dry/Wet of 0 skips the effect
    const std::type_info* effect; // null: not built yet, the audio passes through
    int latency44;                // reported at 44.1 kHz
    int32_t nbrSlots = 0;         // 0: as many as the inputs it sends
};

const std::vector<Member>& members()
{
    using namespace FxTypeId;
    static const std::vector<Member> m = {
        {woxDelay, 10, true, &typeid(mfx::pi::dly1::Delay), 0},
        {woxDistTone, 3, true, &typeid(mfx::pi::dtone1::DistTone), 0},
        {woxDistoSimple, 3, true, &typeid(mfx::pi::dist1::DistoSimple), 3},
        {woxDist3, 14, true, &typeid(mfx::pi::dist3::Dist3), 3},
        {woxCompex, 7, true, &typeid(mfx::pi::cpx::Compex), 0},
        {woxDisto2x, 18, true, &typeid(mfx::pi::dist2::Disto2x), 7},
        {woxDistoPwm, 1, true, &typeid(mfx::pi::distpwm::DistoPwm), 0},
        {woxDistApf, 3, true, &typeid(mfx::pi::distapf::DistApf), 1},
        {woxDiodeClipper, 4, true, &typeid(mfx::pi::dclip::DiodeClipper), 4},
        {woxFlancho, 11, false, &typeid(mfx::pi::flancho::Flancho), 0},
        {woxFreeverb, 8, false, &typeid(mfx::pi::fv::Freeverb), 0},
        {woxFrequencyShifter, 1, true, &typeid(mfx::pi::freqsh::FrequencyShifter), 15},
        {woxHarmonicTremolo, 20, true, &typeid(mfx::pi::tremh::HarmTrem), 0},
        // Voices 4 to 7 keep their defaults: the unit sends the first 26 parameters of 46.
        {woxHyperComb, 26, false, &typeid(mfx::pi::hcomb::HyperComb), 0, 46},
        {woxNoiseBleach, 9, true, &typeid(mfx::pi::nzbl::NoiseBleach), 82},
        {woxNoiseChlorine, 25, true, &typeid(mfx::pi::nzcl::NoiseChlorine), 0},
        {woxPhaser, 15, true, &typeid(mfx::pi::phase1::Phaser), 0},
        {woxPhaser2, 18, true, &typeid(mfx::pi::phase2::Phaser2), 0},
        {woxPitchShifter, 2, true, &typeid(mfx::pi::psh1::PitchShift1), 0},
        {woxSkoolMood, 19, true, &typeid(mfx::pi::smood::SkoolMood), 0},
        {woxSqueezer, 5, true, &typeid(mfx::pi::lpfs::Squeezer), 3},
        {woxTremolo, 5, true, &typeid(mfx::pi::trem1::Tremolo), 0},
        {woxPlatitude, 20, true, &typeid(mfx::pi::verb2::Platitude), 0},
        {woxWah, 2, true, &typeid(mfx::pi::wah1::Wah), 0},
        {woxWah2, 2, true, &typeid(mfx::pi::wah2::Wah2), 0},
        {woxSpeakerEmulator, 7, true, &typeid(mfx::pi::spkem::SpeakerEmu), 0},
        {woxColorMe, 14, true, &typeid(mfx::pi::colorme::ColorMe), 0},
    };
    return m;
}

// The unit's parameter blocks of an adapter type: N constant inputs, Dry/Wet and On.
struct Inputs
{
    explicit Inputs(int32_t n) : values(size_t(n), std::vector<float>(64, 0.0f)), blocks(size_t(n))
    {
        for (int32_t k = 0; k < n; ++k)
            set(k, float(k + 1) / float(n + 2));
        std::fill(std::begin(dryWet), std::end(dryWet), 1.0f);
    }
    void set(int32_t k, float v)
    {
        std::fill(values[size_t(k)].begin(), values[size_t(k)].end(), v);
        blocks[size_t(k)] = {values[size_t(k)].data(), 0};
    }
    void run(FxPluginAdapter& a, float* l, float* r, int32_t count)
    {
        if (modeForm)
        {
            // The Moog LPF member: input 0 as the unit's choice among 11 modes.
            const int32_t mode = std::clamp(int32_t(std::lround(values[0][0] * 10)), 0, 10);
            a.processWithMode(l, r, mode, blocks.data() + 1, int32_t(blocks.size()) - 1,
                              FxParamBlock{dryWet, 0}, on, count);
            return;
        }
        a.process(l, r, blocks.data(), int32_t(blocks.size()), FxParamBlock{dryWet, 0}, on, count);
    }
    std::vector<std::vector<float>> values;
    std::vector<FxParamBlock> blocks;
    float dryWet[64];
    bool on = true;
    bool modeForm = false;
};

TEST(AdapterMember, FirstBlockSendsEveryParameterInIndexOrderAndTheBypassAppliesToMost)
{
    for (const Member& m : members())
    {
        SCOPED_TRACE(m.type);
        const FxAdapterTraits t = fxAdapterTraits(m.type);
        EXPECT_EQ(t.nbrSlots, m.nbrSlots != 0 ? m.nbrSlots : m.n);
        EXPECT_EQ(t.nbrInputs, m.n);
        EXPECT_EQ(t.dryWetBypass, m.bypass);
        RecordingEffect* fake = nullptr;
        FxPluginAdapter a(44100.0, t,
                          [&fake](mfx::piapi::HostInterface& h)
                          {
                              auto e = std::make_unique<RecordingEffect>(h);
                              fake = e.get();
                              return e;
                          });
        Inputs in(m.n);
        float l[64] = {}, r[64] = {};
        in.run(a, l, r, 64);
        ASSERT_EQ(fake->events.size(), size_t(m.n));
        for (int32_t k = 0; k < m.n; ++k)
        {
            const PluginEvent& e = fake->events[size_t(k)];
            EXPECT_EQ(e.type, PluginEvent::typeParam);
            EXPECT_EQ(e.param.index, k);
            EXPECT_EQ(e.param.value, float(k + 1) / float(m.n + 2));
        }
        // Dry/Wet held at 0: Flancho, Freeverb and the hyper comb still run, the others do not.
        std::fill(std::begin(in.dryWet), std::end(in.dryWet), 0.0f);
        in.run(a, l, r, 64);
        EXPECT_EQ(fake->calls, m.bypass ? 1 : 2);
    }
}

TEST(AdapterMember, EachTypeBuildsItsEffectOrPassesTheAudio)
{
    testsupport::FlushToZero ftz;
    for (const Member& m : members())
    {
        SCOPED_TRACE(m.type);
        FxUnitDsp dsp(m.type);
        dsp.create(44100.0, nullptr);
        FxPluginAdapter& a = *dsp.objectAs<FxPluginAdapter>();
        EXPECT_EQ(unittest::adapterHasEffect(m.type), m.effect != nullptr);
        ASSERT_EQ(a.hasEffect(), m.effect != nullptr);
        std::vector<float> l(64), r(64);
        for (size_t i = 0; i < 64; ++i)
            l[i] = r[i] = testsupport::harmonicVoice(double(i), 44100.0);
        const std::vector<float> in = l;
        Inputs params(m.n);
        if (m.effect == nullptr)
        {
            params.run(a, l.data(), r.data(), 64);
            EXPECT_EQ(l, in);
            continue;
        }
        EXPECT_EQ(typeid(*a.getEffect()), *m.effect);
        EXPECT_EQ(a.getLastLatency(), m.latency44);
        for (int32_t k = 0; k < m.n; ++k)
            params.set(k, float(a.getEffect()->getParamVal(0, k)));
        for (int b = 0; b < 8; ++b)
            params.run(a, l.data(), r.data(), 64);
        EXPECT_TRUE(std::all_of(l.begin(), l.end(), [](float x) { return std::isfinite(x); }));
        EXPECT_NE(l, in);
    }
}

// Every member whose effect is built, over the rates and the unit's sub-block sizes: non-finite
// input, a parameter change, then silence; the output stays finite (a bad sample reaches it only
// through the dry side of the fade-in, at its own position) and process allocates nothing.
TEST(AdapterMember, FaultClassTable)
{
    testsupport::FlushToZero ftz;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (int32_t type = FxTypeId::firstAdapter; type <= FxTypeId::lastAdapter; ++type)
    {
        if (!unittest::adapterHasEffect(type))
            continue;
        for (double rate : {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0})
        {
            for (int block : {1, 3, 17, 64})
            {
                SCOPED_TRACE(testing::Message()
                             << type << ", " << rate << " Hz, blocks of " << block);
                FxUnitDsp dsp(type);
                dsp.create(rate, nullptr);
                FxPluginAdapter& a = *dsp.objectAs<FxPluginAdapter>();
                const int32_t n = a.getTraits().nbrInputs;
                Inputs params(n);
                params.modeForm = type == FxTypeId::woxMoogLpf;
                for (int32_t k = 0; k < n; ++k)
                    params.set(k, float(a.getEffect()->getParamVal(0, k)));
                const size_t total = 16384;
                std::vector<float> l(total), r(total);
                std::vector<bool> badIn(total, false);
                for (size_t i = 0; i < total; ++i)
                {
                    l[i] = r[i] = i < 10000 ? 0.4f * std::sin(0.0573f * float(i)) : 0.0f;
                    if (i % 331 == 5 && i < 10000)
                        l[i] = (i % 2 == 0) ? nan : -inf;
                    if (i % 577 == 3 && i < 10000)
                        r[i] = inf;
                    badIn[i] = !std::isfinite(l[i]) || !std::isfinite(r[i]);
                }
                size_t allocs = 0;
                for (size_t pos = 0; pos < total; pos += size_t(block))
                {
                    if (pos >= 6000 && pos < 6000 + size_t(block))
                        params.set(0, 1.0f); // a freeze slot, a speed, a shift...
                    const int32_t count = int32_t(std::min(size_t(block), total - pos));
                    testsupport::AllocCounter counter;
                    params.run(a, l.data() + pos, r.data() + pos, count);
                    allocs += counter.count();
                }
                EXPECT_EQ(allocs, 0u);
                size_t bad = 0;
                for (size_t i = 0; i < total; ++i)
                    if (!badIn[i] && !(std::isfinite(l[i]) && std::isfinite(r[i])))
                        ++bad;
                EXPECT_EQ(bad, 0u);
            }
        }
    }
}

// The types whose effect delays its output, in a unit at a Dry/Wet of 0.5 (both parts at full
// level) with quiet tones, where the effects are nearly linear and pass the tone at its level:
// the sum is what the dry and the wet part give in phase, less no more than what half a sample
// between them would take, |d + w e^(j pi f / fs)|, at every tone of the voice's band. The wet
// part is the same unit at a Dry/Wet of 1, the dry part the tone itself. Before they met, the
// flanger at four times the rate (3.25 samples late) summed to -2.3 dB at 5 kHz, the ladder
// (inverted and 3 samples late) to -7.5 dB at 1 kHz, the noise bleach (an all-pass, not a
// delay) to -2.0 dB at 1 kHz, where in phase they give +6.0 dB.
TEST(AdapterMember, DryAndWetMeetInTime)
{
    testsupport::FlushToZero ftz;
    using namespace FxTypeId;
    struct Case
    {
        const char* name;
        int32_t type;
        std::vector<std::pair<int32_t, float>> held; // normalised, the others at the unit's own
        double amp;
    };
    const Case cases[] = {
        {"simple", woxDistoSimple, {{0, 0.25f}, {2, 0.5f}}, 0.01}, // unity gain, no bias
        {"diode clipper", woxDiodeClipper, {}, 0.01},
        // Unity drive, no bias, neither slew limit in the band.
        {"distortion 3", woxDist3, {{1, 0.2f}, {2, 1.0f}, {4, 0.0f}, {5, 0.0f}, {9, 1.0f}}, 1e-3},
        // Both low-passes open, unity stage gains, no transient gain.
        {"double",
         woxDisto2x,
         {{1, 1.0f},
          {2, 0.5f},
          {3, 0.5f},
          {5, 0.5f},
          {7, 0.25f},
          {8, 1.0f},
          {10, 0.5f},
          {12, 0.25f},
          {13, 1.0f},
          {14, 1.0f},
          {16, 1.0f}},
         1e-3},
        {"all-pass", woxDistApf, {}, 1e-3},
        {"all-pass x4", woxDistApf, {{2, 1.0f}}, 1e-3},
        // Its own mix all dry, at four times the rate.
        {"flanger x4", woxFlancho, {{8, 0.0f}, {10, 1.0f}}, 0.1},
        // The peak mode without resonance: the ladder's input after its (silent) feedback.
        {"ladder", woxMoogLpf, {{0, 0.9f}, {2, 1.0f}, {3, 0.0f}}, 0.1},
        {"ladder, gain only", woxMoogLpf, {{0, 1.0f}, {2, 1.0f}}, 0.1},
        // Every gate open.
        {"noise bleach", woxNoiseBleach, {{0, 0.0f}}, 0.1},
    };
    for (double rate : {44100.0, 48000.0})
    {
        for (const Case& c : cases)
        {
            const int32_t m = fxAdapterTraits(c.type).nbrInputs;
            for (double hz : {1000.0, 3000.0, 5000.0})
            {
                SCOPED_TRACE(testing::Message() << c.name << " at " << rate << " Hz, " << hz);
                const size_t len = size_t(rate / 4), from = len / 2;
                const std::vector<float> in = testsupport::sineWave(hz, rate, len, c.amp);
                const auto render = [&](float dryWet)
                {
                    unittest::UnitRig rig(c.type, rate);
                    for (const auto& [k, v] : c.held)
                        rig.hold(k, v);
                    rig.hold(m, dryWet);
                    rig.hold(m + 1, 1.0f);
                    std::vector<float> l = in, r = in;
                    rig.runAll(l, r, 0, len);
                    return testsupport::toneAt(l, from, len - from, hz, rate);
                };
                const double w = std::abs(render(1.0f));
                const double sum = std::abs(render(0.5f));
                const double d = c.amp;
                EXPECT_GT(w, 0.5 * d); // the wet part sounds
                EXPECT_GE(testsupport::decibels(sum),
                          testsupport::decibels(testsupport::halfSampleApart(w, d, hz, rate)) -
                              0.01);
                EXPECT_LE(testsupport::decibels(sum), testsupport::decibels(w + d) + 0.01);
            }
        }
    }
}

} // namespace
