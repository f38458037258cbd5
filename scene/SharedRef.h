#pragma once

// Replaces a counted pointer: adds a reference to the new object, releases the old
// one; the same object again changes nothing.
template <typename T>
void assignShared(T*& slot, T* object)
{
    if (slot == object)
        return;
    if (object)
        object->addRef();
    if (slot)
        slot->release();
    slot = object;
}
