#include "platform/files/folder_memo.h"

// Windows looks names up without regard to case itself: nothing is listed,
// so there is nothing to keep.
void BeginFolderListingMemo() {}
void EndFolderListingMemo() {}
void ForgetFolderListings() {}
