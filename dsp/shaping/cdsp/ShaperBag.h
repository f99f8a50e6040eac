/*
 * Gathers the table-based curves under one object, so that its users share the tables instead of
 * building their own. Each alias fixes a curve, its bounds and its resolution at compile time, and
 * the members give access to the resulting types.
 */
#pragma once

#include "dsp/framework/shape/FncFiniteAsym.h"
#include "dsp/framework/shape/Shapers.h"

#include <ratio>

namespace mfx::pi::cdsp
{

// The sixteen table shapers that the distortions share. One bag per process: useInstance() builds
// every table on its first call (under the thread-safe initialisation of a function-local static);
// afterwards the tables are only read, from any thread.
class ShaperBag
{
public:
    // The arguments are part of the type, and tables are checked and built per type: changing a
    // bound or a resolution makes a different table.
    template <int lo, int hi, class S, int res>
    using Fnc = dsp::shape::FncFiniteAsym<lo, hi, S, res>;

    using TanhTable = Fnc<-8, 8, dsp::shape::WsTanh, 4>;
    using AtanTable = Fnc<-20, 20, dsp::shape::WsAtan, 2>;
    using AsinhTable = Fnc<-256, 256, dsp::shape::WsAsinh, 1>;
    using Asinh4Table =
        Fnc<-20, 20, dsp::shape::FncScale<dsp::shape::WsAsinh, std::ratio<1, 4>>, 2>;
    using ProgClip1Table = Fnc<-20, 20,
                               dsp::shape::WsProgClipper<std::ratio<2, 4>, std::ratio<4, 1>,
                                                         std::ratio<2, 1>, std::ratio<175, 100>>,
                               2>;
    using ProgClip2Table = Fnc<-20, 20,
                               dsp::shape::WsProgClipper<std::ratio<3, 4>, std::ratio<10, 1>,
                                                         std::ratio<0, 1>, std::ratio<39, 10>>,
                               2>;
    using PuncherB0Table = Fnc<-20, 20, dsp::shape::WsPuncherB<0>, 2>;
    using PuncherB1Table = Fnc<-20, 20, dsp::shape::WsPuncherB<1>, 2>;
    using PuncherATable = Fnc<-8, 8, dsp::shape::WsPuncherA, 4>;
    using OvershootTable = Fnc<-8, 8, dsp::shape::WsOvershootAsym, 4>;
    using LopsidedTable = Fnc<-8, 8, dsp::shape::WsLopsided, 4>;
    using SmartE1Table =
        Fnc<-16, 16, dsp::shape::WsSmartE<std::ratio<-86, 100>, std::ratio<1, 1>>, 4>;
    using SmartE2Table =
        Fnc<-8, 8, dsp::shape::WsSmartE<std::ratio<-86, 100>, std::ratio<2, 1>>, 4>;
    using TanhLin0Table = Fnc<-8, 8, dsp::shape::FncLin0<dsp::shape::WsTanh, std::ratio<1, 2>>, 4>;
    using BreakLin0Table =
        Fnc<-8, 8, dsp::shape::FncLin0<dsp::shape::WsBreakBase, std::ratio<3, 4>>, 4>;
    using Asym2Table = Fnc<-256, 8, dsp::shape::WsAsym2, 2>;

    // The first call bears the cost of building the tables; later ones just return the same
    // reference, which stays valid until the process shuts down its statics.
    static const ShaperBag& useInstance();

    // The constructor builds from its own list of types, not from these members, so a table added
    // here has to be added there too.
    TanhTable tanh;
    AtanTable atan;
    AsinhTable asinh;
    Asinh4Table asinh4;
    ProgClip1Table progClip1;
    ProgClip2Table progClip2;
    PuncherB0Table puncherB0;
    PuncherB1Table puncherB1;
    PuncherATable puncherA;
    OvershootTable overshoot;
    LopsidedTable lopsided;
    SmartE1Table smartE1;
    SmartE2Table smartE2;
    TanhLin0Table tanhLin0;
    BreakLin0Table breakLin0;
    // The one table with uneven bounds, -256 to 8; the others are symmetric about 0.
    Asym2Table asym2;

private:
    // Private, so that a bag is first made through useInstance() and holding one means the build
    // step has run.
    ShaperBag();
};

} // namespace mfx::pi::cdsp
