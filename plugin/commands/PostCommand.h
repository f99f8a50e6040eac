#pragma once

#include "plugin/commands/PostedCommand.h"

// The posting base of everything that talks to the other side of the command rings: the
// processor, the engine nodes, the effect units and the editor's components. Each posting form
// allocates one live record, appends it to this object's queue and returns it (the queue owns
// it). Not polymorphic on purpose: it is a second base of classes that are.
class POST_COMMAND
{
public:
    POST_COMMAND();
    ~POST_COMMAND(); // frees what was never gathered
    POST_COMMAND(const POST_COMMAND&) = delete;
    POST_COMMAND& operator=(const POST_COMMAND&) = delete;

    PostedCommand* post(uint8_t kind, int32_t id, GeneratorAddress address, float value0,
                        float value1, float value2, int32_t int0, int32_t int1, void* object,
                        char* block);
    PostedCommand* postInt(uint8_t kind, int32_t id, GeneratorAddress address, int32_t int0);
    PostedCommand* postId(int32_t id);
    PostedCommand* postCommandId(int32_t id);
    PostedCommand* postSgValue(GeneratorAddress address, float value0);
    PostedCommand* postFloatInt(uint8_t kind, int32_t id, GeneratorAddress address, float value0,
                                int32_t int0);
    PostedCommand* postTwoInts(uint8_t kind, int32_t id, GeneratorAddress address, int32_t int0,
                               int32_t int1);
    PostedCommand* postBlock(uint8_t kind, int32_t id, GeneratorAddress address, char* block);
    PostedCommand* postRefInt(uint8_t kind, int32_t id, GeneratorAddress address, int32_t int0,
                              void* object);
    PostedCommand* postRef(uint8_t kind, int32_t id, GeneratorAddress address, void* object);
    PostedCommand* postTwoIntsBlock(uint8_t kind, int32_t id, GeneratorAddress address,
                                    int32_t int0, int32_t int1, char* block);
    PostedCommand* postSavePreset(char* presetName);
    PostedCommand* postViewSettingsReply(int32_t masterShowMode, int32_t lockFlag,
                                         float lockProportion);
    PostedCommand* postShapeCopy(GeneratorAddress address, float value0, float value1, float value2,
                                 int32_t int0, int32_t int1, int32_t int2, int32_t int3,
                                 void* shape, void* extra);

    // Appends the queued records to `list` in posting order and empties the queue. Records whose
    // id does not travel are freed here rather than lost.
    void moveCommandsTo(CommandBatch& list);
    // Appends records (made elsewhere, in posting order) to the queue and empties records. When
    // the queue has no room for them, room (empty, with capacity made beforehand for both) takes
    // the queue's records and becomes the queue; the old storage is left in room, to be freed by
    // its owner. Allocates and frees nothing while room suffices.
    void takeRecords(CommandBatch& records, CommandBatch& room) noexcept;

    size_t queuedCount() const { return queue.size(); }
    const CommandBatch& queuedCommands() const { return queue; }

private:
    PostedCommand* append(PostedCommand* record);

    CommandBatch queue;
};
