// The Linux side of the folder memo (folder_memo.h): the kept listings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The kept names (each terminated) of `folder`, spelled as it was listed and
// ending in '/'; null when the memo keeps no listing of it.
const std::string* KeptFolderNames(std::string_view folder);
// Keeps the whole listing of `folder` while a memo is open (else nothing).
void KeepFolderNames(const std::string& folder, std::string names);
// The length of the longest folder kept by the memo that `path` lies in
// (its '/' included), or 0.
std::size_t KeptFolderPrefix(std::string_view path);

// The listing of a whole folder, given by its full path, that an open
// wildcard search (FindFirstFileA) took when it began: `names` (each
// terminated) stays unchanged until the search withdraws it as it closes.
// While it is shared, a memo that needs a listing of that folder takes a copy
// instead of listing the folder again: the memo then sees the folder as the
// search does, as it was a moment before. Only until the next write or copy
// through this layer, on any thread: the listing may miss what that made.
// `writesBefore` is WritesSoFar() from before the search read its folder.
std::uint64_t WritesSoFar();
void ShareSearchListing(const void* search, const std::string& folder, const std::string* names,
                        std::uint64_t writesBefore);
void WithdrawSearchListing(const void* search);
// The shared listing of `folder` ("./" components at its end ignored),
// kept by this thread's open memo as the listing of `folder`; null when
// no memo is open or no open search listed the folder since the last write.
const std::string* KeepSearchListing(const std::string& folder);
