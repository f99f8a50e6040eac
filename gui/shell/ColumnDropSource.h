#pragma once

// What the reorderable column reads of a component dragged onto it (a shape thumbnail): an
// optional attached object, and the ids it posts to its owner when the source is dropped on an
// item or on empty space. The dragged component implements it; the column finds it through the
// drag's source component.
class ColumnDropSource
{
public:
    virtual ~ColumnDropSource() = default;

    // Null when the source carries no object.
    virtual void* attachedObject() const = 0;
    virtual int onItemCommandId() const = 0;
    virtual int emptySpaceCommandId() const = 0;
};
