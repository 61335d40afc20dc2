// A straightforward scan of an aircraft root, kept apart from the library's
// own: plain directory listings for the folders and every name (letter case
// ignored; of several matches the capitalised name, else the byte-wise
// smallest, as the file functions choose), one profile read per key with no
// snapshot, one existence test per section.
// Slow, and meant to be: the library's scan must give exactly its entries.
#pragma once

#include <string>
#include <vector>

struct ReferenceEntry {
  std::string title, manufacturer, type, variation, folder, panel;
  bool operator==(const ReferenceEntry& o) const {
    return title == o.title && manufacturer == o.manufacturer && type == o.type && variation == o.variation &&
           folder == o.folder && panel == o.panel;
  }
  bool operator!=(const ReferenceEntry& o) const { return !(*this == o); }
};

// The entries of the FS2004 aircraft root "<simFolder>/Aircraft", in the
// order of the root's listing and, within a folder, of the section numbers;
// at most `limit` of them.
std::vector<ReferenceEntry> ReferenceScan(const std::string& simFolder, std::size_t limit);

class CAircraftLibrary;
// The entries 0..count-1 of `library` in the same form.
std::vector<ReferenceEntry> LibraryEntries(const CAircraftLibrary& library);

// "" when both lists are equal, else a line that names the first difference.
std::string FirstDifference(const std::vector<ReferenceEntry>& expected, const std::vector<ReferenceEntry>& actual);
