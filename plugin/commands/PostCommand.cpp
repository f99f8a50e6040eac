/*
 * Turns the arguments of a posting call into a heap-allocated record and appends it to the queue
 * of the object that posts. The posting forms differ in the payload fields they fill, and the rest
 * keep the defaults of PostedCommand. Records leave through moveCommandsTo, which passes them on
 * to a gathered list, or are discarded with their payloads by the destructor. takeRecords is the
 * reverse road, by which records made elsewhere join the queue. Nothing here locks, so calls on
 * one object must not overlap.
 */
#include "plugin/commands/PostCommand.h"

namespace
{
// Enough for a busy block, so that posting on the audio thread does not grow the queue.
constexpr size_t initialQueueCapacity = 256;

// Fields not set here keep their in-class defaults, zero numbers and null payload pointers, so a
// posting form writes just what it uses.
PostedCommand* newRecord(uint8_t kind, int32_t id, GeneratorAddress address)
{
    auto* r = new PostedCommand();
    r->kind = kind;
    r->id = id;
    r->live = 1;
    r->address = address;
    return r;
}
} // namespace

POST_COMMAND::POST_COMMAND()
{
    queue.reserve(initialQueueCapacity);
}

POST_COMMAND::~POST_COMMAND()
{
    // These records were never gathered, so payloads that a consumer would have taken, such as a
    // spectrum, have to be freed here too.
    discardUnseenBatch(queue);
}

// The queue owns the record from here on. The returned pointer is good until the record is
// gathered, since moveCommandsTo may free it.
PostedCommand* POST_COMMAND::append(PostedCommand* record)
{
    queue.push_back(record);
    return record;
}

// The record takes over object and block. The block is freed with delete[] for any id, so it has
// to come from new char[], as makeTextBlock gives it; the object is freed by the rules of its id.
PostedCommand* POST_COMMAND::post(uint8_t kind, int32_t id, GeneratorAddress address, float value0,
                                  float value1, float value2, int32_t int0, int32_t int1,
                                  void* object, char* block)
{
    auto* r = newRecord(kind, id, address);
    r->values[0] = value0;
    r->values[1] = value1;
    r->values[2] = value2;
    r->ints[0] = int0;
    r->ints[1] = int1;
    r->object = object;
    r->block = block;
    return append(r);
}

PostedCommand* POST_COMMAND::postInt(uint8_t kind, int32_t id, GeneratorAddress address,
                                     int32_t int0)
{
    auto* r = newRecord(kind, id, address);
    r->ints[0] = int0;
    return append(r);
}

PostedCommand* POST_COMMAND::postId(int32_t id)
{
    return append(newRecord(0, id, GeneratorAddress::none()));
}

PostedCommand* POST_COMMAND::postCommandId(int32_t id)
{
    return append(newRecord(1, id, GeneratorAddress::none()));
}

// Carries a generator's normalised choice in values[0]; EditorCommands::setChoiceIndex posts it
// right after storing that value.
PostedCommand* POST_COMMAND::postSgValue(GeneratorAddress address, float value0)
{
    auto* r = newRecord(0, ReplyId::shapeIndex, address);
    r->values[0] = value0;
    return append(r);
}

PostedCommand* POST_COMMAND::postFloatInt(uint8_t kind, int32_t id, GeneratorAddress address,
                                          float value0, int32_t int0)
{
    auto* r = newRecord(kind, id, address);
    r->values[0] = value0;
    r->ints[0] = int0;
    return append(r);
}

PostedCommand* POST_COMMAND::postTwoInts(uint8_t kind, int32_t id, GeneratorAddress address,
                                         int32_t int0, int32_t int1)
{
    auto* r = newRecord(kind, id, address);
    r->ints[0] = int0;
    r->ints[1] = int1;
    return append(r);
}

PostedCommand* POST_COMMAND::postBlock(uint8_t kind, int32_t id, GeneratorAddress address,
                                       char* block)
{
    auto* r = newRecord(kind, id, address);
    r->block = block;
    return append(r);
}

PostedCommand* POST_COMMAND::postRefInt(uint8_t kind, int32_t id, GeneratorAddress address,
                                        int32_t int0, void* object)
{
    auto* r = newRecord(kind, id, address);
    r->ints[0] = int0;
    r->object = object;
    return append(r);
}

PostedCommand* POST_COMMAND::postRef(uint8_t kind, int32_t id, GeneratorAddress address,
                                     void* object)
{
    auto* r = newRecord(kind, id, address);
    r->object = object;
    return append(r);
}

PostedCommand* POST_COMMAND::postTwoIntsBlock(uint8_t kind, int32_t id, GeneratorAddress address,
                                              int32_t int0, int32_t int1, char* block)
{
    auto* r = newRecord(kind, id, address);
    r->ints[0] = int0;
    r->ints[1] = int1;
    r->block = block;
    return append(r);
}

// EditorCommands::onSavePreset reads the block as an absolute file path and passes on whether
// ints[0] is 1. The record takes over presetName and frees it with delete[].
PostedCommand* POST_COMMAND::postSavePreset(char* presetName)
{
    auto* r = newRecord(1, CommandId::savePreset, GeneratorAddress::zero());
    r->ints[0] = 1;
    r->block = presetName;
    return append(r);
}

PostedCommand* POST_COMMAND::postViewSettingsReply(int32_t masterShowMode, int32_t lockFlag,
                                                   float lockProportion)
{
    auto* r = newRecord(0, ReplyId::viewSettings, GeneratorAddress::zero());
    r->values[0] = lockProportion;
    r->ints[0] = masterShowMode;
    r->ints[1] = lockFlag;
    return append(r);
}

// The shape has to be a pointer made by payloadObject and extra a TriggerRecord from new, because
// this id has both deleted as those types along with the record.
PostedCommand* POST_COMMAND::postShapeCopy(GeneratorAddress address, float value0, float value1,
                                           float value2, int32_t int0, int32_t int1, int32_t int2,
                                           int32_t int3, void* shape, void* extra)
{
    auto* r = newRecord(0, ReplyId::generatorDisplay, address);
    r->values[0] = value0;
    r->values[1] = value1;
    r->values[2] = value2;
    r->ints[0] = int0;
    r->ints[1] = int1;
    r->ints[2] = int2;
    r->ints[3] = int3;
    r->object = shape;
    r->extra = extra;
    return append(r);
}

void POST_COMMAND::takeRecords(CommandBatch& records, CommandBatch& room) noexcept
{
    // With 200 records queued at capacity 256 and 100 coming in, 300 are needed: a room of
    // capacity 512 takes the 200, becomes the queue, and the 100 follow.
    const size_t needed = queue.size() + records.size();
    if (queue.capacity() < needed && room.capacity() >= needed)
    {
        room.clear();
        room.insert(room.end(), queue.begin(), queue.end());
        queue.swap(room);
        // After the swap room still lists the old pointers. Clearing drops them without freeing
        // the records, which the queue now owns.
        room.clear();
    }
    // Beyond the room made, the queue grows as any post would.
    queue.insert(queue.end(), records.begin(), records.end());
    records.clear();
}

void POST_COMMAND::moveCommandsTo(CommandBatch& list)
{
    for (auto* r : queue)
    {
        if (r == nullptr)
            continue;
        if (command_ids::travels(r->id))
            list.push_back(r);
        else
            discardUnseenCommand(r);
    }
    // The pointers now belong to the list or are freed. Clearing keeps the capacity, so later
    // posts find the room already made.
    queue.clear();
}
