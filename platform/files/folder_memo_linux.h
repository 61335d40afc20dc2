// The Linux side of the folder memo (folder_memo.h): the kept listings.
#pragma once

#include <cstddef>
#include <string>

// The kept names (each terminated) of `folder`, spelled as it was listed and
// ending in '/'; null when the memo keeps no listing of it.
const std::string* KeptFolderNames(const std::string& folder);
// Keeps the whole listing of `folder` while a memo is open (else nothing).
void KeepFolderNames(const std::string& folder, std::string names);
// The length of the longest folder kept by the memo that `path` lies in
// (its '/' included), or 0.
std::size_t KeptFolderPrefix(const std::string& path);
