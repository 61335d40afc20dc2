// A per-thread memo for a burst of file look-ups that belong together, such
// as the reads of one aircraft folder: they then see the folders as they were
// at one moment, and list each folder once.
#pragma once

// While a memo is open on this thread (ProfileSnapshotScope opens one), the
// letter-case look-ups keep the names of the last few folders they listed
// and answer from them instead of listing a folder again; a name missing from
// a kept listing is missing without a further check. Memos nest. The names
// are dropped when the outermost memo ends, and whenever this thread starts
// or ends a write or a copy through this layer: a write looks at its folder
// as it is now, and the look-ups after it see what it changed.
void BeginFolderListingMemo();
void EndFolderListingMemo();
void ForgetFolderListings();
