// Reading values out of a registry hive file in Wine's text format
// ("WINE REGISTRY Version 2"): sections "[Key\\Path] stamp", values
// "name"=data, @=data for the default value. Only the wanted sections are
// parsed, so a hive of tens of megabytes is read in one quick pass.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win_types.h"

struct RegistryValue {
  LONG status = 0;      // ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_INVALID_DATA
  DWORD type = 0;       // REG_* type, when the value was found
  std::string text;     // the data: a string type's text as UTF-8, else its bytes
  bool quoted = false;  // the file gave the text in quotes, without the
                        // terminator that the stored data ends with
};

// Looks up `valueName` ("" for the default value) in each key of `keyPaths`
// in turn (paths with single backslashes, "Software\\Vendor\\Product") and
// returns the first key's value that exists. Key and value names match
// without regard to ASCII case. String values (REG_SZ, REG_EXPAND_SZ) are
// decoded from the file's escapes: \\ \" \a \b \e \f \n \r \t \v, \xNNNN
// (one to four hex digits) and \NNN (one to three octal digits) give UTF-16
// code units, which come back as UTF-8; bytes stored unescaped are kept as
// they stand. Values of every other type are read too: dword: as its four
// bytes (least significant first), hex: and hex(N): as their bytes, those of
// the string types (1, 2, 7) decoded from UTF-16 into UTF-8. A value whose
// data cannot be decoded, or a file without the Wine header, is
// ERROR_INVALID_DATA; no such key or value is ERROR_FILE_NOT_FOUND.
RegistryValue FindRegistryValue(std::string_view hive, const std::vector<std::string>& keyPaths,
                                std::string_view valueName);
