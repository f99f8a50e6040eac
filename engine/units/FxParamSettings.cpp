/*
 * Derives a parameter generator's starting settings from the constant type table. describe finds
 * the type and parameter rows, joins their names, copies codes and default, and calls knobRect for
 * the geometry. knobRect recognises switch and dry/wet knobs by their short names, so renaming a
 * table row can move its knob. No state is kept between calls.
 */
#include "engine/units/FxParamSettings.h"

#include <cstring>

namespace
{
enum class KnobRole
{
    other,
    onSwitch,
    dryWet
};

// Matches are exact and case-sensitive. "D/W" counts as dry/wet in the freeze machine alone; in
// another type it gets an ordinary knob.
KnobRole roleOf(const FxTypeEntry& type, const FxParamEntry& p)
{
    if (std::strcmp(p.shortName, "On") == 0)
        return KnobRole::onSwitch;
    if (std::strcmp(p.shortName, "Dry/Wet") == 0 ||
        (type.id == FxTypeId::freezeMachine && std::strcmp(p.shortName, "D/W") == 0))
        return KnobRole::dryWet;
    return KnobRole::other;
}

// BROM FX spreads its parameter pairs unevenly: extra offset of each pair, in cells of 0.0777.
float bromFxPairOffset(int32_t i)
{
    static const float pairOffsets[] = {0.0f,  2.0f, 0.3f,  4.0f,  2.3f,  6.0f,  4.3f,  8.0f, 6.3f,
                                        10.0f, 8.3f, 12.0f, 10.3f, 14.0f, 12.3f, 16.0f, 14.3f};
    // Both knobs of a pair share an offset: i = 4 and i = 5 give index 2, so 0.3. The 17 entries
    // cover i = 0 to 33; the test keeps larger indices out of the array.
    if (i < 34)
        return pairOffsets[i / 2];
    return i < 38 ? 17.0f : 19.0f;
}
} // namespace

namespace fxparams
{
void copyTruncated(char* out, int32_t capacity, const char* src)
{
    const size_t limit = static_cast<size_t>(capacity - 1);
    size_t n = std::strlen(src);
    if (n > limit)
        n = limit;
    std::memcpy(out, src, n);
    out[n] = '\0';
}

FxKnobRect knobRect(const FxTypeEntry& type, int32_t i)
{
    const FxParamEntry& p = fxtable::paramRow(type.firstParam + i);
    const KnobRole role = roleOf(type, p);
    const float columns = static_cast<float>(type.columns);

    const float w = 0.82728f / columns;
    float pos = static_cast<float>(i + type.baseOffset);
    float a = 0.127f;
    // As w is 0.82728 / columns, a dry/wet knob outside the fourRows layout is centred at 0.82728
    // + 0.36 * 0.127 = 0.873 whatever the column count.
    if (role == KnobRole::onSwitch)
    {
        pos = 0.0f;
        a = 0.0777f;
    }
    else if (role == KnobRole::dryWet)
        pos = columns;
    const float m = 0.7f * a;
    const float s = 1.06f * a;

    FxKnobRect r{};
    if (type.arrangement == FxArrangement::grouped && role == KnobRole::other)
    {
        // A pair shares k and differs in row: i = 3 gives k = 2, row = 1 and y = 0.5 + 0.25 - 0.25
        // = 0.5, while i = 2 has y = 0.
        const float k = static_cast<float>(i / 2 + 1);
        const float row = static_cast<float>(i % 2);
        r.h = 0.5f;
        r.w = 0.5f / 10.9f;
        const float e = type.id == FxTypeId::bromFx ? bromFxPairOffset(i) * w * 0.0777f : 0.0f;
        r.x = 2.0f * k * w + s - m + e - r.w / 2.0f;
        r.y = 0.5f * row + 0.25f - r.h / 2.0f;
    }
    else if (type.arrangement == FxArrangement::fourRows)
    {
        // Four parameters share each k: i = 6 gives k = 2, row = 2 and y = 0.48 + 0.06 - 0.0725 =
        // 0.4675. The role matters here through s - m only, not through pos.
        const float k = static_cast<float>(i / 4 + 1);
        const float row = static_cast<float>(i % 4);
        r.h = 0.29f;
        r.w = 0.29f / 10.9f;
        r.x = 4.0f * k * w + s - m - r.w / 4.0f;
        r.y = 0.24f * row + 0.06f - r.h / 4.0f;
    }
    else
    {
        r.w = w;
        r.h = 0.85f;
        // In a grouped type only the switch and dry/wet knobs get here; they take the half-height
        // size but stay vertically centred.
        if (type.arrangement == FxArrangement::grouped)
        {
            r.h = 0.5f;
            r.w = 0.5f / 10.9f;
        }
        r.x = pos * w + s - m - r.w / 2.0f;
        r.y = 0.5f - r.h / 2.0f;
    }
    return r;
}

bool describe(int32_t fxType, int32_t index, FxParamSettings& out)
{
    const FxTypeEntry* type = fxtable::findType(fxType);
    const FxParamEntry* p = fxtable::findParam(fxType, index);
    if (type == nullptr || p == nullptr)
        return false;

    char name[256];
    std::strcpy(name, p->shortName);
    std::strcat(name, ":");
    std::strcat(name, type->displayName);
    copyTruncated(out.name, sizeof(out.name), name);

    out.writesMode = !fxtable::isEmptyType(fxType);
    const bool meta = p->displayCode == metaDisplayCode || p->displayCode == meterDisplayCode;
    out.mode = meta ? metaMode : 0;
    out.showsAs = p->displayCode;
    out.unit = p->textCode;
    out.defaultPos = p->defaultValue;
    out.rect = knobRect(*type, index);
    return true;
}

void shortName(int32_t fxType, int32_t index, char* out)
{
    if (const FxParamEntry* p = fxtable::findParam(fxType, index))
    {
        copyTruncated(out, 16, p->shortName);
        return;
    }
    // Delay, Filter, Live Control, the adapters and the unknown ids answer "NA"; the other
    // built-in types leave the buffer alone.
    using namespace FxTypeId;
    const bool answersNa = fxType == delay || fxType == filter || fxType == liveControl ||
                           fxType >= firstEmpty || fxType < firstType;
    if (answersNa)
        std::strcpy(out, "NA");
}

float defaultValue(int32_t fxType, int32_t index)
{
    if (const FxParamEntry* p = fxtable::findParam(fxType, index))
        return p->defaultValue;
    using namespace FxTypeId;
    const bool minusOne =
        (fxType >= delay && fxType <= ringAmpMod) || (fxType >= flux && fxType <= bromVc);
    return minusOne ? -1.0f : 0.0f;
}
} // namespace fxparams
