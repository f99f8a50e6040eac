/*
 * Allocates the payloads that records carry and frees records together with them. The id decides
 * who owns a payload: some go with the record in any case, others are left to the consumer and
 * freed here just when nobody saw the record. deletePostedCommand covers the first group and
 * discardUnseenCommand both.
 */
#include "plugin/commands/PostedCommand.h"

#include <algorithm>
#include <cstring>

float* makeValuePayload(float value)
{
    return new float(value);
}

float* makeSpectrumPayload(const float bands[32])
{
    auto* copy = new float[32];
    std::copy(bands, bands + 32, copy);
    return copy;
}

int32_t* makeIndexArray(const int32_t* indexes, int32_t count)
{
    // At least one zeroed element is allocated, so a count of 0 or a null source still gives a
    // valid array.
    auto* copy = new int32_t[static_cast<size_t>(std::max<int32_t>(count, 1))]();
    if (indexes != nullptr && count > 0)
        std::copy(indexes, indexes + count, copy);
    return copy;
}

char* makeTextBlock(const char* text, size_t capacity)
{
    // Capacity 0 becomes 1, so that capacity - 1 cannot wrap round and the terminating zero has
    // its place.
    capacity = std::max<size_t>(capacity, 1);
    // The zero fill supplies the terminator: of a 600-byte text in a 512-byte block, 511 bytes are
    // copied.
    auto* block = new char[capacity]();
    if (text != nullptr)
        std::memcpy(block, text, std::min(std::strlen(text), capacity - 1));
    return block;
}

void freeTextBlock(char* block)
{
    delete[] block;
}

namespace
{
// Ids whose object is a RecordPayload.
bool carriesRecordPayload(int32_t id)
{
    switch (id)
    {
    case ReplyId::nodeViews:        // the list; the snapshots in it are the consumer's
    case ReplyId::libraryShape:     // a shape
    case ReplyId::generatorDisplay: // a shape
    case ReplyId::viewShape:        // a shape
    case ReplyId::generatorState:   // a generator
    case ReplyId::generatorCopy:    // a generator
    case ReplyId::libraryShapeCopy: // a shape
    case ReplyId::currentShape:     // a shape
    case ReplyId::editSnapshot:
    case CommandId::insertShape: // a shape
    case CommandId::replaceLibrary:
    case CommandId::setShape:
    case CommandId::setEditedShape:
    case CommandId::setShapeResampled: // a shape
    case CommandId::keepEditedShape:
    case CommandId::appendShape:
    case CommandId::pasteLibrary: // a generator
        return true;
    default:
        return false;
    }
}

// Payloads freed with the record whatever the consumer did.
void freeOwnedObject(PostedCommand& r)
{
    if (carriesRecordPayload(r.id))
    {
        // The cast goes back to the base pointer that payloadObject stored, and the virtual
        // destructor then frees the real type.
        delete recordPayloadOf(r.object);
        r.object = nullptr;
    }
    if (r.id == ReplyId::generatorDisplay)
    {
        delete static_cast<TriggerRecord*>(r.extra);
        r.extra = nullptr;
    }
    switch (r.id)
    {
    case CommandId::reorderShapes:
        delete[] static_cast<int32_t*>(r.object);
        r.object = nullptr;
        break;
    default:
        break;
    }
}

// Payloads a consumer or handler takes by contract.
void freeConsumerObject(PostedCommand& r)
{
    if (carriesRecordPayload(r.id) && r.object != nullptr)
        recordPayloadOf(r.object)->discardTaken();
    switch (r.id)
    {
    case ReplyId::valueReport:
        delete static_cast<float*>(r.object);
        r.object = nullptr;
        break;
    case ReplyId::spectrum:
        delete[] static_cast<float*>(r.object);
        r.object = nullptr;
        break;
    case CommandId::loadPreset:
        delete[] static_cast<char*>(r.object);
        r.object = nullptr;
        break;
    default:
        break;
    }
}
} // namespace

void deletePostedCommand(PostedCommand* record)
{
    if (record == nullptr)
        return;
    freeOwnedObject(*record);
    delete[] record->block;
    delete record;
}

void discardUnseenCommand(PostedCommand* record)
{
    if (record == nullptr)
        return;
    // This has to come first: discardTaken needs the payload alive, and the pointers freed here
    // are nulled so that the next call finds nothing to free twice.
    freeConsumerObject(*record);
    deletePostedCommand(record);
}

void discardUnseenBatch(CommandBatch& batch)
{
    for (auto* r : batch)
        discardUnseenCommand(r);
    batch.clear();
}

void applyFloodGuard(CommandBatch& batch, CommandBatch& spill)
{
    if (batch.size() <= floodLimit)
        return;

    // A batch of 20000 live travelling records loses its oldest 16383 and keeps 3617.
    size_t toDrop = floodLimit - 1;
    for (auto* r : batch)
    {
        if (toDrop == 0)
            break;
        // Records that are already dead or do not travel are passed over and do not count towards
        // the number to drop.
        if (r != nullptr && command_ids::travels(r->id) && r->live != 0)
        {
            r->live = 0;
            --toDrop;
        }
    }

    spill.clear();
    for (auto* r : batch)
    {
        if (r == nullptr)
            continue;
        if (command_ids::travels(r->id) && r->live != 0)
            spill.push_back(r);
        else
            discardUnseenCommand(r); // nobody has seen it, so nobody took a payload
    }
    // After the swap spill holds the old list, in which some records are already freed, so it is
    // emptied without being read.
    batch.swap(spill);
    spill.clear();
}
