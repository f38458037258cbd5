#pragma once

// The reference-counted base of the mesh objects: one reference for the creator,
// release() deletes at zero.
class SharedObject
{
public:
    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;

    void addRef() { ++m_refCount; }
    void release()
    {
        if (--m_refCount == 0)
            delete this;
    }
    int getRefCount() const { return m_refCount; }

protected:
    SharedObject() = default;
    virtual ~SharedObject() = default;

private:
    int m_refCount = 1;
};
