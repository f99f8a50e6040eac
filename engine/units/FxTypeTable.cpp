/*
 * Expands the row lists into two constant arrays and answers lookups by type id and parameter
 * index. Each type row names its slice of the parameter rows through firstParam and paramCount. A
 * compile-time check proves the id mapping and the slices, so the lookups only have to test their
 * arguments.
 */
#include "engine/units/FxTypeTable.h"

namespace
{
constexpr FxParamEntry paramRows[] = {
#define FX_PARAM(name, def, text, display) {name, def, text, display},
#include "engine/units/FxParamRows.inc"
#undef FX_PARAM
};

constexpr FxTypeEntry typeRows[] = {
#define FX_TYPE(id, name, display, first, count, columns, base, arrangement, objectClass, binding) \
    {id, display, first, count, columns, base, FxArrangement::arrangement},
#include "engine/units/FxTypeRows.inc"
#undef FX_TYPE
};

constexpr int32_t typeRowTotal = static_cast<int32_t>(sizeof(typeRows) / sizeof(typeRows[0]));
constexpr int32_t paramRowTotal = static_cast<int32_t>(sizeof(paramRows) / sizeof(paramRows[0]));

// The rows hold 0..19 and 60..91 in id order; the empty ids all map to row 19.
constexpr int32_t rowOfType(int32_t fxType)
{
    if (fxType <= fxtable::firstEmptyType)
        return fxType;
    if (fxType <= fxtable::lastEmptyType)
        return fxtable::firstEmptyType;
    // Skips the 40 empty ids that have no row of their own: 60 gives row 20 and 91 gives row 51.
    return fxType - (fxtable::lastEmptyType - fxtable::firstEmptyType);
}

constexpr bool rowsAreConsistent()
{
    int32_t next = 0;
    for (int32_t row = 0; row < typeRowTotal; ++row)
    {
        const FxTypeEntry& t = typeRows[row];
        // Each slice must start where the previous one ended: if type 0 had 5 parameters, type 1
        // would need firstParam 5. A parameter row added without renumbering the later types fails
        // the build.
        if (rowOfType(t.id) != row || t.firstParam != next || t.paramCount < 1)
            return false;
        next += t.paramCount;
    }
    return next == paramRowTotal && typeRowTotal == rowOfType(fxtable::lastType) + 1;
}
static_assert(rowsAreConsistent(), "type rows must be in id order and cover the parameter rows");
} // namespace

namespace fxtable
{
const FxTypeEntry* findType(int32_t fxType)
{
    if (!isKnownType(fxType))
        return nullptr;
    return &typeRows[rowOfType(fxType)];
}

const FxParamEntry* findParam(int32_t fxType, int32_t index)
{
    const FxTypeEntry* t = findType(fxType);
    // Without the upper bound, an index of paramCount would reach past this type's slice.
    if (t == nullptr || index < 0 || index >= t->paramCount)
        return nullptr;
    return &paramRows[t->firstParam + index];
}

int32_t paramCount(int32_t fxType)
{
    const FxTypeEntry* t = findType(fxType);
    return t == nullptr ? 0 : t->paramCount;
}

const char* typeName(int32_t fxType)
{
    const FxTypeEntry* t = findType(fxType);
    return t == nullptr ? "" : t->displayName;
}

int32_t typeRowCount()
{
    return typeRowTotal;
}
const FxTypeEntry& typeRow(int32_t row)
{
    return typeRows[row];
}
int32_t paramRowCount()
{
    return paramRowTotal;
}
// Does no range check: row must lie in 0 to paramRowCount() - 1.
const FxParamEntry& paramRow(int32_t row)
{
    return paramRows[row];
}
} // namespace fxtable
