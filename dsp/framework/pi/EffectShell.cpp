/*
 * Drives an effect through its hooks. process() takes the events, looks for non-finite sources and
 * cuts the block into pieces; runPiece() steps the ramps and parameters of each piece or chunk,
 * and renderWithRule() calls render() and fills the outputs left over. The clean buffer, sized in
 * reset(), limits the piece length when sources need copying. Until reset() has run, process()
 * only writes silence.
 */
#include "dsp/framework/pi/EffectShell.h"

#include "dsp/framework/mix/MixTable.h"
#include "dsp/framework/piapi/PluginEvent.h"

#include <cmath>
#include <cstring>

namespace mfx::pi
{

namespace
{

// Infinity and NaN have every exponent bit set; the test vectorises.
bool hasNonFinite(const float* x, int n)
{
    std::uint32_t any = 0;
    for (int i = 0; i < n; ++i)
    {
        std::uint32_t bits;
        std::memcpy(&bits, x + i, sizeof(bits));
        // Results are gathered without an early exit, so the loop has no branch that depends on
        // the data.
        any |= std::uint32_t((bits & 0x7F800000u) == 0x7F800000u);
    }
    return any != 0;
}

void copySanitised(float* dst, const float* src, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float x = src[i];
        dst[i] = std::isfinite(x) ? x : 0.0f;
    }
}

constexpr int roundUp4(int n)
{
    return (n + 3) & ~3;
}

} // namespace

EffectShellCore::EffectShellCore(piapi::HostInterface& hostRef, const ParamDescSet& descSetRef,
                                 int pins, const EffectForm& f)
    : host(&hostRef), descSet(&descSetRef), blockForm(f), nbrInPins(pins)
{
    // The entry kernels are chosen once, before the first process of any effect.
    dsp::mix::MixTable::instance();
    params.resizeFromDesc(*descSet);
    // A chunk length of zero would keep the loop in runPiece() from advancing.
    blockForm.chunk = std::max(blockForm.chunk, 1);
}

double EffectShellCore::getParamVal(int /*categ*/, int index) const
{
    // An index out of range reads as 0; otherwise the host gets the normalised target, not the
    // ramped value.
    if (index < 0 || index >= params.getNbrParam())
        return 0.0;
    return params.getValNrmTarget(index);
}

int EffectShellCore::natInt(int index) const
{
    // With the default rounding mode ties go to the even integer: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(float(nat(index))));
}

int EffectShellCore::reset(double rate, int maxBlock, int& latency)
{
    latency = 0;
    sampleFreq = double(float(rate));
    params.setSampleFreq(sampleFreq);
    params.clearBuffers();

    maxBlockLen = std::max(maxBlock, 1);
    // Room for a clean copy of every source entry of the usual two channels at full length, and
    // never less than one float per entry the shell handles.
    const int rows = 2 * nbrInPins;
    // Rounding the rows up keeps a full block in one piece. For a maximum of 101 and one pin, 2 *
    // 104 = 208 floats give two dirty sources 104 each; 202 floats would give 101, masked down to
    // 100, and split the block.
    clean.assign(size_t(std::max(rows * roundUp4(maxBlockLen), maxChannels * 4)), 0.0f);

    // The hook runs once the parameters have the new rate and their ramps are settled, because it
    // recomputes the DSP from them. The state turns active last, which lets process() render.
    latency = resetDsp(maxBlockLen);
    dispatcher.requestReset();
    state = State_ACTIVE;
    return 0;
}

void EffectShellCore::applyParamEventsOnly(const piapi::ProcInfo& proc)
{
    const int nbrParam = params.getNbrParam();
    for (int k = 0; k < proc.nbrEvents; ++k)
    {
        const piapi::PluginEvent* evt = proc.events[k];
        if (evt == nullptr || evt->type != piapi::PluginEvent::typeParam)
            continue;
        const int index = evt->param.index;
        if (index >= 0 && index < nbrParam)
            params.setValNrm(index, evt->param.value);
    }
}

void EffectShellCore::process(piapi::ProcInfo& proc)
{
    const int nbrSpl = proc.nbrSpl;
    if (nbrSpl <= 0)
        return;
    const int nbrDst = std::clamp(proc.nbrDstChn, 0, maxChannels);
    if (state == State_CONSTRUCTED)
    {
        for (int c = 0; c < nbrDst; ++c)
            std::fill(proc.dst[c], proc.dst[c] + nbrSpl, 0.0f);
        return;
    }
    // Dividing by the pin count keeps the total of entries within maxChannels, so the local
    // pointer arrays and the 32 bits of the dirty mask suffice. With two pins, at most 16 + 16
    // entries result.
    const int nbrSrc = std::clamp(proc.nbrSrcChn, 0, maxChannels / nbrInPins);
    // The further pins' channels exist only when the block record counts them (at most as many
    // as the first pin's): the source array is never read past what the caller supplied.
    const int nbrSide = nbrInPins > 1 ? std::clamp(proc.reserved0, 0, nbrSrc) : 0;
    const int nbrEntries = nbrSrc + nbrSide * (nbrInPins - 1);

    if (blockForm.events == EffectForm::Events::dispatched)
        dispatcher.handleEvents(proc);
    else
        applyParamEventsOnly(proc);
    // Read after the event step, so that a clear arriving with this block takes effect in its
    // first piece.
    clearPending = isClearRequested();

    // Which sources need a clean copy, and how long a piece may be.
    std::uint32_t dirty = 0;
    int nbrDirty = 0;
    for (int e = 0; e < nbrEntries; ++e)
    {
        if (hasNonFinite(proc.src[e], nbrSpl))
        {
            dirty |= 1u << e;
            ++nbrDirty;
        }
    }
    int pieceMax = maxBlockLen;
    if (blockForm.maxPiece > 0)
        pieceMax = std::min(pieceMax, blockForm.maxPiece);
    int stride = 0;
    if (nbrDirty > 0)
    {
        // The buffer is shared among the dirty sources only. With 128 floats and three of them, 42
        // is masked to 40, so a block of 100 samples runs as pieces of 40, 40 and 20. At least 128
        // floats for at most 32 entries keeps the stride at 4 or more.
        stride = int(clean.size()) / nbrDirty;
        if (stride >= 4)
            stride &= ~3; // keeps every clean row 16-byte aligned
        pieceMax = std::min(pieceMax, stride);
    }

    EffectBlock piece;
    piece.nbrDstChn = nbrDst;
    piece.nbrSrcChn = nbrSrc;
    piece.nbrSideChn = nbrSide;
    // The usual case passes the caller's pointers straight through, with no copy.
    if (nbrDirty == 0 && nbrSpl <= pieceMax)
    {
        piece.dst = proc.dst;
        piece.src = proc.src;
        piece.nbrSpl = nbrSpl;
        piece.first = true;
        runPiece(piece);
        return;
    }

    float* dst[maxChannels];
    const float* src[maxChannels];
    piece.dst = dst;
    piece.src = src;
    for (int pos = 0; pos < nbrSpl; pos += pieceMax)
    {
        const int n = std::min(pieceMax, nbrSpl - pos);
        for (int c = 0; c < nbrDst; ++c)
            dst[c] = proc.dst[c] + pos;
        int row = 0;
        for (int e = 0; e < nbrEntries; ++e)
        {
            if ((dirty & (1u << e)) != 0)
            {
                // Rows are numbered by dirty source, not by entry, and are overwritten by the next
                // piece; render() must not keep these pointers.
                float* const c = clean.data() + size_t(row++) * size_t(stride);
                copySanitised(c, proc.src[e] + pos, n);
                src[e] = c;
            }
            else
                src[e] = proc.src[e] + pos;
        }
        piece.nbrSpl = n;
        piece.offset = pos;
        piece.first = pos == 0;
        runPiece(piece);
    }
}

void EffectShellCore::runPiece(const EffectBlock& piece)
{
    // Lowering the flag before the call limits the clear to the first piece or chunk of a process
    // call.
    const auto clearOnce = [this]
    {
        if (clearPending)
        {
            clearPending = false;
            clearBuffers();
        }
    };

    if (blockForm.ramps == EffectForm::Ramps::perBlock)
    {
        // The order matters: beginPiece() can still see the old values, the ramps then move,
        // updateParams() reads the moved values, and the clear comes last before rendering.
        beginPiece();
        params.processRamps(piece.nbrSpl);
        updateParams(false);
        clearOnce();
        renderWithRule(piece);
        return;
    }

    float* dst[maxChannels];
    const float* src[maxChannels];
    EffectBlock chunk = piece;
    chunk.dst = dst;
    chunk.src = src;
    const int nbrEntries = piece.nbrSrcChn + piece.nbrSideChn * (nbrInPins - 1);
    for (int pos = 0; pos < piece.nbrSpl;)
    {
        int n = std::min(blockForm.chunk, piece.nbrSpl - pos);
        beginPiece();
        if (blockForm.ramps == EffectForm::Ramps::perChunk)
        {
            params.processRamps(n);
            updateParams(false);
        }
        else if (takeMasterFlag())
        {
            params.processRamps(n);
            updateParams(false);
        }
        else
            n = piece.nbrSpl - pos;
        clearOnce();
        for (int c = 0; c < piece.nbrDstChn; ++c)
            dst[c] = piece.dst[c] + pos;
        for (int e = 0; e < nbrEntries; ++e)
            src[e] = piece.src[e] + pos;
        chunk.nbrSpl = n;
        chunk.offset = piece.offset + pos;
        chunk.first = piece.first && pos == 0;
        renderWithRule(chunk);
        pos += n;
    }
}

void EffectShellCore::renderWithRule(const EffectBlock& block)
{
    if (blockForm.channels == EffectForm::Channels::own)
    {
        render(block);
        return;
    }
    const int n = block.nbrChn();
    // Without a source, render() is skipped and every output is cleared, as output 0 would hold
    // nothing to copy.
    if (n == 0)
    {
        for (int c = 0; c < block.nbrDstChn; ++c)
            dsp::mix::MixTable::gen.clear(block.dst[c], block.nbrSpl);
        return;
    }
    render(block);
    // With 2 inputs and 4 outputs, outputs 2 and 3 repeat output 0. The table for any address is
    // used because a piece may start at an unaligned position.
    for (int c = n; c < block.nbrDstChn; ++c)
        dsp::mix::MixTable::gen.copy1Chn(block.dst[c], block.dst[0], block.nbrSpl);
}

} // namespace mfx::pi
