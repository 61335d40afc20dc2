// Edits of a parsed profile file: set one key, touching no other byte.
#pragma once

#include <string_view>

#include "platform/profile/profile_text.h"

// True when `key` = `value` in `section` can be stored so that it reads back:
// no line break in any of them (it would add lines of its own), and a key that
// holds no '=' and does not start with '['.
bool IsStorableProfileEntry(std::string_view section, std::string_view key, std::string_view value);

// Sets `key` in `section` of `doc` to `value` (names matched as reads match
// them). Only the old value's bytes change, or one key line is added after the
// section's last key line, or the section is appended at the end. Returns
// true when the text changed; `doc` is then parsed again.
bool ApplyProfileWrite(ProfileText* doc, std::string_view section, std::string_view key, std::string_view value);
