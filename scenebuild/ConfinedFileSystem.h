#pragma once

#include <assimp/DefaultIOSystem.h>

#include <filesystem>
#include <string>
#include <vector>

// The files the importer may open: the input and what lies in the input's folder (or
// below it), nothing else, so a reference in the file (an OBJ material library, a
// Collada image, ...) cannot read outside. Text files saved as UTF-16 with a byte-order
// mark reach the importer as UTF-8.
class ConfinedFileSystem : public Assimp::DefaultIOSystem
{
public:
    explicit ConfinedFileSystem(const std::string& input);

    bool Exists(const char* file) const override;
    Assimp::IOStream* Open(const char* file, const char* mode = "rb") override;

    // The files asked for and refused.
    const std::vector<std::string>& refused() const { return m_refused; }

private:
    bool allowed(const char* file) const;

    std::filesystem::path m_folder;
    mutable std::vector<std::string> m_refused;
};

// UTF-8 for text that starts with a UTF-16 byte-order mark (either byte order); other
// text is returned unchanged. Unpaired surrogates become U+FFFD.
std::string textAsUtf8(const std::string& text);
