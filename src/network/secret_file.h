#pragma once

#include <string>

// Reads a password kept in a file of its own. The file must be a regular
// file (a link is not followed) owned by this user and readable by nobody
// else, at most 1 KiB; the password is its first line. On failure *error
// says why, naming the file.
bool ReadSecretFile(const std::string& path, std::string* secret, std::string* error);
