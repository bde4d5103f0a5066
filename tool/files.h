// Whole files for the tool's commands: read at once, with the file's role
// named in the error ("picture \"x.jpg\" cannot be read: ...").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Only a regular file is read: a named pipe, a device or a folder is refused
// ("picture \"x\" is not a regular file") without waiting for a writer.
std::vector<uint8_t> ReadWholeFile(const std::string& path, const std::string& what);
