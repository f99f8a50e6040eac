// The effect shell around a probe effect that records what its hooks see: the order of the
// reset and process steps, the events, the block forms (pieces, chunks, sub-blocks while the
// master flag is set, the effect's own event reading), the default channel rule and the
// sanitised sources.
#include "dsp/framework/pi/EffectShell.h"
#include "dsp/framework/PluginPoolHostMini.h"
#include "dsp/framework/fstb/util/NotificationFlag.h"
#include "dsp/framework/pi/EffectDesc.h"
#include "dsp/framework/pi/ParamRow.h"
#include "dsp/framework/piapi/ProcInfo.h"
#include "tests/support/EffectRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using mfx::pi::EffectBlock;
using mfx::pi::EffectForm;
using mfx::piapi::PluginEvent;
using testsupport::EffectRunner;
using testsupport::Signal;

constexpr mfx::pi::row::ParamRow probeRows[] = {
    mfx::pi::row::lin("Offset", 0, 1, "", 0, "%4.2f"),
    mfx::pi::row::lin("Glide", 0, 1, "", 0, "%4.2f"),
};

// Two parameters; `pins` input pins (a second one is a side chain).
class ProbeDesc final : public mfx::pi::EffectDesc
{
public:
    static constexpr int nbrParam = 2;

    ProbeDesc() : EffectDesc(nbrParam, "probe", "Probe", {}, 0)
    {
        mfx::pi::row::addRows(getDescSet(), 0, probeRows);
    }
    void getNbrIo(int& nbrIn, int& nbrOut, int& nbrSig) const override
    {
        nbrIn = pins;
        nbrOut = 1;
        nbrSig = 0;
    }
    static int pins;
};
int ProbeDesc::pins = 1;

struct Seen
{
    std::string hook;
    int nbrSpl = 0;
    int offset = 0;
    bool first = false;
    bool jump = false;
    double glide = 0; // parameter 1, ramped
    std::vector<const float*> src;
    std::vector<float> src0; // the first source's samples
};

// out = in + offset on the rendered channels; every hook call is recorded.
class Probe final : public mfx::pi::EffectShell<ProbeDesc>
{
public:
    explicit Probe(mfx::piapi::HostInterface& host, const EffectForm& form = {})
        : EffectShell(host, form)
    {
        setDefaultNat(0, 0.0);
        setDefaultNat(1, 0.0);
        observe(0, flag);
        observe(1, flag);
        setRampTime(1, 0.0003); // 13 samples at 44.1 kHz
    }

    std::vector<Seen> seen;
    int latency = 7;
    const int pins = ProbeDesc::pins;
    fstb::util::NotificationFlag flag;

private:
    int resetDsp(int maxBlockLen) override
    {
        record("reset");
        seen.back().nbrSpl = maxBlockLen;
        return latency;
    }
    void updateParams(bool force) override { record(force ? "update!" : "update"); }
    void clearBuffers() override { record("clear"); }
    bool takeMasterFlag() override
    {
        const bool raised = flag.isSet();
        flag.clear();
        return raised;
    }
    void render(const EffectBlock& b) override
    {
        record("render");
        Seen& s = seen.back();
        s.nbrSpl = b.nbrSpl;
        s.offset = b.offset;
        s.first = b.first;
        s.jump = isJumpRequested();
        s.glide = nat(1);
        s.src.assign(b.src, b.src + b.nbrSrcChn + b.nbrSideChn * (pins - 1));
        if (b.nbrSrcChn > 0)
            s.src0.assign(b.src[0], b.src[0] + b.nbrSpl);
        const float ofs = float(nat(0));
        for (int c = 0; c < b.nbrChn(); ++c)
            for (int i = 0; i < b.nbrSpl; ++i)
                b.dst[c][i] = b.src[c][i] + ofs;
    }
    void record(const char* hook)
    {
        seen.push_back({});
        seen.back().hook = hook;
    }
};

std::string hooks(const Probe& p)
{
    std::string s;
    for (const Seen& x : p.seen)
        s += (s.empty() ? "" : " ") + x.hook;
    return s;
}

std::vector<const Seen*> renders(const Probe& p)
{
    std::vector<const Seen*> r;
    for (const Seen& x : p.seen)
        if (x.hook == "render")
            r.push_back(&x);
    return r;
}

Signal ramp(size_t n)
{
    Signal s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = 0.001f * float(i + 1);
    return s;
}

TEST(EffectShell, SilentBeforeTheFirstResetThenTheStepsInOrder)
{
    mfx::PluginPoolHostMini host;
    Probe p(host);
    EXPECT_EQ(p.getState(), 0);
    EffectRunner run(p);
    const auto before = run.run(ramp(32), 2, 3, 32);
    for (const Signal& s : before)
        EXPECT_EQ(s, Signal(32, 0.0f));
    EXPECT_TRUE(p.seen.empty());

    int latency = -1;
    EXPECT_EQ(p.reset(48000.0, 100, latency), 0);
    EXPECT_EQ(latency, 7);
    EXPECT_EQ(p.getState(), 1);
    EXPECT_EQ(hooks(p), "reset");
    EXPECT_EQ(p.seen[0].nbrSpl, 100);
    p.seen.clear();

    // The first block after a reset starts with every ramp at its target.
    run.set(1, 0.5f);
    const auto out = run.run(ramp(16), 1, 3, 16);
    EXPECT_EQ(hooks(p), "update render");
    EXPECT_TRUE(p.seen[1].jump);
    EXPECT_EQ(p.seen[1].glide, 0.5);
    // Default channel rule: one rendered channel, the others copy it.
    EXPECT_EQ(out[0], ramp(16));
    EXPECT_EQ(out[1], out[0]);
    EXPECT_EQ(out[2], out[0]);
}

TEST(EffectShell, EventsTargetsJumpAndClear)
{
    mfx::PluginPoolHostMini host;
    Probe p(host);
    int latency = 0;
    p.reset(48000.0, 64, latency);
    EffectRunner run(p);
    run.run(ramp(64), 1, 1, 64);

    // A target the ramp has not reached yet.
    run.set(1, 1.0f);
    run.run(ramp(8), 1, 1, 8);
    EXPECT_EQ(p.getParamVal(0, 1), 1.0);
    EXPECT_LT(renders(p).back()->glide, 1.0);

    // A jump reaches it in the block of the event; a clear runs once, before the render.
    p.seen.clear();
    run.push(PluginEvent::makeReset(true, true));
    run.run(ramp(8), 1, 1, 8);
    EXPECT_EQ(hooks(p), "update clear render");
    EXPECT_EQ(renders(p)[0]->glide, 1.0);
    EXPECT_TRUE(renders(p)[0]->jump);

    p.seen.clear();
    run.run(ramp(8), 1, 1, 8);
    EXPECT_EQ(hooks(p), "update render");
    EXPECT_FALSE(renders(p)[0]->jump);
}

// Longer than the reset maximum (or the effect's own piece length): pieces, the events applied
// with the first, the clear once.
TEST(EffectShell, LongBlocksRunInPieces)
{
    struct Case
    {
        int maxBlock, maxPiece, len;
        std::vector<int> pieces;
    };
    for (const Case& c : {Case{64, 0, 150, {64, 64, 22}}, Case{256, 100, 250, {100, 100, 50}},
                          Case{64, 0, 64, {64}}})
    {
        SCOPED_TRACE(c.len);
        mfx::PluginPoolHostMini host;
        EffectForm form;
        form.maxPiece = c.maxPiece;
        Probe p(host, form);
        int latency = 0;
        p.reset(44100.0, c.maxBlock, latency);
        p.seen.clear();
        EffectRunner run(p);
        run.set(0, 0.25f);
        run.push(PluginEvent::makeReset(false, true));
        const Signal in = ramp(size_t(c.len));
        const auto out = run.run(in, 1, 2, c.len);
        const auto r = renders(p);
        ASSERT_EQ(r.size(), c.pieces.size());
        int offset = 0;
        for (size_t k = 0; k < r.size(); ++k)
        {
            EXPECT_EQ(r[k]->nbrSpl, c.pieces[k]);
            EXPECT_EQ(r[k]->offset, offset);
            EXPECT_EQ(r[k]->first, k == 0);
            offset += c.pieces[k];
        }
        EXPECT_EQ(std::count_if(p.seen.begin(), p.seen.end(),
                                [](const Seen& s) { return s.hook == "clear"; }),
                  1);
        for (size_t i = 0; i < in.size(); ++i)
        {
            ASSERT_EQ(out[0][i], in[i] + 0.25f) << i;
            ASSERT_EQ(out[1][i], out[0][i]) << i;
        }
    }
}

TEST(EffectShell, ChunkFormsAndOwnEvents)
{
    mfx::PluginPoolHostMini host;
    int latency = 0;

    // Ramps and update before every chunk; the clear in the first only.
    EffectForm chunked;
    chunked.ramps = EffectForm::Ramps::perChunk;
    chunked.chunk = 16;
    Probe a(host, chunked);
    a.reset(44100.0, 64, latency);
    a.seen.clear();
    EffectRunner ra(a);
    ra.push(PluginEvent::makeReset(false, true));
    ra.run(ramp(40), 1, 1, 40);
    EXPECT_EQ(hooks(a), "update clear render update render update render");
    EXPECT_EQ(renders(a)[2]->nbrSpl, 8);

    // Sub-blocks of 16 while the master flag is raised, then the rest at once. The ramp ends in
    // the first; its state reports once more in the second that its value stands still.
    EffectForm whileChanged;
    whileChanged.ramps = EffectForm::Ramps::whileChanged;
    whileChanged.chunk = 16;
    Probe b(host, whileChanged);
    b.reset(44100.0, 1024, latency);
    EffectRunner rb(b);
    rb.run(ramp(64), 1, 1, 64);
    b.seen.clear();
    rb.set(1, 1.0f); // the ramp ends within the first sub-block
    rb.run(ramp(200), 1, 1, 200);
    EXPECT_EQ(hooks(b), "update render update render update render render");
    const auto rs = renders(b);
    EXPECT_EQ(rs[0]->nbrSpl, 16);
    EXPECT_EQ(rs[3]->nbrSpl, 200 - 48);

    // The effect's own event reading: parameter changes only, no jump and no clear.
    EffectForm own;
    own.events = EffectForm::Events::paramsOnly;
    Probe c(host, own);
    c.reset(44100.0, 64, latency);
    c.seen.clear();
    EffectRunner rc(c);
    rc.set(1, 1.0f);
    rc.push(PluginEvent::makeReset(true, true));
    rc.run(ramp(8), 1, 1, 8);
    EXPECT_EQ(hooks(c), "update render");
    EXPECT_FALSE(renders(c)[0]->jump);
    EXPECT_LT(renders(c)[0]->glide, 1.0);
    EXPECT_EQ(c.getParamVal(0, 1), 1.0);
}

// Non-finite samples reach the effect as zeros, through a copy made only for the sources that
// hold them; side-chain sources included.
TEST(EffectShell, SourcesAreSanitisedOnlyWhereNeeded)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ProbeDesc::pins = 2;
    mfx::PluginPoolHostMini host;
    Probe p(host);
    ProbeDesc::pins = 1;
    int latency = 0;
    p.reset(44100.0, 64, latency);

    // Two channels, then their side chain: entries 0 .. 3 of the source array.
    std::vector<Signal> in(4, ramp(64));
    const std::vector<const float*> src = {in[0].data(), in[1].data(), in[2].data(), in[3].data()};
    std::vector<Signal> out(2, Signal(64));
    float* const dst[2] = {out[0].data(), out[1].data()};
    mfx::piapi::ProcInfo proc;
    proc.dst = dst;
    proc.src = src.data();
    proc.nbrSrcChn = 2;
    proc.reserved0 = 2; // the side chain's channels
    proc.nbrDstChn = 2;
    proc.nbrSpl = 64;
    p.process(proc);
    ASSERT_EQ(renders(p).back()->src, src); // clean: the caller's own buffers

    p.seen.clear();
    in[0][5] = nan;
    in[3][60] = -inf;
    p.process(proc);
    const Seen& s = *renders(p).back();
    EXPECT_NE(s.src[0], src[0]);
    EXPECT_EQ(s.src[1], src[1]);
    EXPECT_EQ(s.src[2], src[2]);
    EXPECT_NE(s.src[3], src[3]);
    EXPECT_EQ(s.src0[5], 0.0f);
    EXPECT_EQ(s.src0[4], in[0][4]);
    EXPECT_EQ(s.src[3][60], 0.0f);
    EXPECT_TRUE(std::isnan(in[0][5])); // the caller's buffer stays as it was
}

// A side chain exists only when the block record counts its channels (at most as many as the
// first pin's): with the count at -1, as every caller without a side chain passes it, a source
// array of two entries is never read past.
TEST(EffectShell, SideChainEntriesFollowTheRecordsCount)
{
    ProbeDesc::pins = 2;
    mfx::PluginPoolHostMini host;
    Probe p(host);
    ProbeDesc::pins = 1;
    int latency = 0;
    p.reset(44100.0, 64, latency);
    std::vector<Signal> in(4, ramp(64));
    std::vector<Signal> out(2, Signal(64));
    float* const dst[2] = {out[0].data(), out[1].data()};
    const struct
    {
        int count;
        size_t entries;
    } cases[] = {{-1, 2}, {0, 2}, {1, 3}, {7, 4}};
    for (const auto& c : cases)
    {
        p.seen.clear();
        // Exactly as many entries as the count says, so a read past them is a fault.
        std::vector<const float*> src;
        for (size_t e = 0; e < c.entries; ++e)
            src.push_back(in[e].data());
        mfx::piapi::ProcInfo proc;
        proc.dst = dst;
        proc.src = src.data();
        proc.nbrSrcChn = 2;
        proc.reserved0 = c.count;
        proc.nbrDstChn = 2;
        proc.nbrSpl = 64;
        p.process(proc);
        EXPECT_EQ(renders(p).back()->src, src) << c.count;
    }
}

// More dirty sources than the clean copies hold at full length: shorter pieces.
TEST(EffectShell, ManyDirtySourcesRunInShorterPieces)
{
    mfx::PluginPoolHostMini host;
    Probe p(host);
    int latency = 0;
    p.reset(44100.0, 64, latency);
    EffectRunner run(p);
    std::vector<Signal> in(6, ramp(64));
    for (Signal& s : in)
        s[63] = std::numeric_limits<float>::infinity();
    const auto out = run.run(in, 6, 64);
    size_t total = 0;
    for (const Seen* r : renders(p))
    {
        EXPECT_LT(r->nbrSpl, 64);
        total += size_t(r->nbrSpl);
    }
    EXPECT_EQ(total, 64u);
    for (const Signal& s : out)
    {
        EXPECT_EQ(s[62], in[0][62]);
        EXPECT_EQ(s[63], 0.0f);
    }
}

// Effects of their own channel rule: no output leaves nothing to do, no source clears every
// output over its whole length, a source leaves the outputs to the effect.
TEST(EffectShell, OwnChannelEffectsSilenceOutputsWithoutASource)
{
    const float src[4] = {1, 2, 3, 4};
    const float* srcs[1] = {src};
    for (const int nbrSrc : {0, 1})
    {
        float out[3][4] = {{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}};
        float* dst[3] = {out[0], out[1], out[2]};
        EffectBlock b;
        b.dst = dst;
        b.src = srcs;
        b.nbrDstChn = 3;
        b.nbrSrcChn = nbrSrc;
        b.nbrSpl = 4;
        EXPECT_EQ(b.silenceWithoutSource(), nbrSrc == 0);
        for (const auto& chn : out)
            for (const float v : chn)
                EXPECT_EQ(v, nbrSrc == 0 ? 0.0f : 9.0f) << nbrSrc;
        b.nbrDstChn = 0;
        EXPECT_TRUE(b.silenceWithoutSource()) << nbrSrc;
    }
}

} // namespace
