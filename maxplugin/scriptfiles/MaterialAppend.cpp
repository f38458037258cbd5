/*
 * Builds a whole object block in memory from the split material list and appends it with one
 * write, so a list that fails to split leaves the file untouched. materialBlock adds one record's
 * lines to the shared block. saveMaterial opens the file only after every record is formatted.
 */
#include "maxplugin/scriptfiles/MaterialAppend.h"

#include "maxplugin/scriptfiles/ScriptPath.h"
#include "maxplugin/scriptfiles/TextSplit.h"

#include <cstdio>
#include <vector>

namespace
{

// The lines of one material record; false when a piece is too long.
bool materialBlock(const std::string& record, std::string& block)
{
    std::vector<std::string> fields;
    std::vector<std::string> textures;
    // The texture list is split only when a fifth field exists, so a record of four or fewer
    // fields writes no Texture lines.
    if (!splitText(record, ";", fields) || (fields.size() > 4 && !splitText(fields[4], "|", textures)))
        return false;
    if (fields.empty())
        return true; // only separators: nothing to write
    // For example, "3;Stone;rock.fx;Main;a.dds|b.dds" gives MAT 3 "Stone", FX "rock.fx", Technique
    // "Main" and two Texture lines.
    block += "MAT " + fields[0];
    if (fields.size() > 1)
        block += " \"" + fields[1] + "\"";
    block += "\r\n";
    if (fields.size() > 2)
        block += "FX \"" + fields[2] + "\"\r\n";
    if (fields.size() > 3)
        block += "Technique \"" + fields[3] + "\"\r\n";
    for (const std::string& texture : textures)
        block += "Texture \"" + texture + "\"\r\n";
    block += "\r\n";
    return true;
}

} // namespace

int saveMaterial(const std::string& path, const std::string& objectName, const std::string& materials)
{
    std::vector<std::string> records;
    if (!splitText(materials, "?", records))
        return -1;
    std::string block = "<" + objectName + ">\r\n\r\n";
    for (const std::string& record : records)
    {
        if (!materialBlock(record, block))
            return -1;
    }
    // Mode "ab" creates the file when it is missing and adds at its end.
    std::FILE* file = std::fopen(hostPath(path).c_str(), "ab");
    if (!file)
        return -1;
    std::fwrite(block.data(), 1, block.size(), file);
    std::fclose(file);
    return 0;
}
