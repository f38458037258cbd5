#pragma once

#include "foundation/OutBuffer.h"

#include <string>

// Formats values as text into a buffer: integers in decimal, pointers in hex.
class TextOutStream
{
public:
    explicit TextOutStream(OutBuffer* buffer) : m_buffer(buffer) {}

    TextOutStream& operator<<(const char* text);
    TextOutStream& operator<<(const std::string& text);
    TextOutStream& operator<<(char c);
    TextOutStream& operator<<(int value);
    TextOutStream& operator<<(unsigned value);
    TextOutStream& operator<<(long value);
    TextOutStream& operator<<(unsigned long value);
    TextOutStream& operator<<(long long value);
    TextOutStream& operator<<(unsigned long long value);
    TextOutStream& operator<<(const void* pointer);
    // The line end of every text output is CR LF.
    void endLine() { *this << "\r\n"; }

private:
    OutBuffer* m_buffer;
};
