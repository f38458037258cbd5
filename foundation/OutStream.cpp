/*
 * Text helpers and a file-owning stream, all reduced to raw writes on the current buffer.
 */
#include "foundation/OutStream.h"

#include <cstring>

void OutStream::writeTerminator()
{
    const char zero = '\0';
    write(&zero, 1);
}

void OutStream::writeText(const char* text)
{
    write(text, std::strlen(text));
}

FileOutStream::FileOutStream(const std::string& path)
    : m_file(std::make_unique<FileOutBuffer>(path))
{
    setBuffer(m_file.get());
}
