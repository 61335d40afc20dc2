#include "platform/profile/profile_edit.h"

#include <string>

namespace {

bool IsBlank(char c) { return IsProfileBlank(c); }

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// The value as it is spelled in the file. A value that a read would change
// (blanks at an end are trimmed, a pair of matching quotes is removed) is
// put in double quotes, which the read removes again.
std::string StoredValue(std::string_view value) {
  const bool needsQuotes =
      !value.empty() &&
      (IsBlank(value.front()) || IsBlank(value.back()) ||
       (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()));
  std::string out;
  out.reserve(value.size() + 2);
  if (needsQuotes) out += '"';
  out += value;
  if (needsQuotes) out += '"';
  return out;
}

}  // namespace

bool IsStorableProfileEntry(std::string_view section, std::string_view key, std::string_view value) {
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  const std::string_view name = TrimProfileBlanks(key);
  return name.find('=') == std::string_view::npos && (name.empty() || name.front() != '[');
}

bool ApplyProfileWrite(ProfileText* doc, std::string_view section, std::string_view key, std::string_view value) {
  const std::string_view sectionName = TrimProfileBlanks(section);
  const std::string_view keyName = TrimProfileBlanks(key);
  std::string& text = doc->text;

  if (ProfileSection* s = FindProfileSection(*doc, sectionName)) {
    if (const ProfileKey* k = FindProfileKey(*doc, *s, keyName)) {
      const std::string_view current = ProfileValue(*doc, *k);
      if (!HasProfileValue(*k)) {
        // A line of that name without '=' hides any later key of the name:
        // it gets the '=' and the value.
        text.insert(k->valuePos, "=" + StoredValue(value));
      } else if (current == value) {
        return false;
      } else if (current.size() + 2 == k->valueLen) {
        // The old value was quoted: the new one goes inside the same quotes,
        // which always reads back as written.
        text.replace(k->valuePos + 1, k->valueLen - 2, value.data(), value.size());
      } else {
        text.replace(k->valuePos, k->valueLen, StoredValue(value));
      }
    } else {
      std::string line;
      if (!s->insertAfterLineEnd) line += doc->lineEnd;
      line.append(keyName.data(), keyName.size());
      line += '=';
      line += StoredValue(value);
      line += doc->lineEnd;
      text.insert(s->insertPos, line);
    }
  } else {
    std::string add;
    if (text.size() > doc->bodyStart && text.back() != '\n' && text.back() != '\r') add += doc->lineEnd;
    add += '[';
    add.append(sectionName.data(), sectionName.size());
    add += ']';
    add += doc->lineEnd;
    add.append(keyName.data(), keyName.size());
    add += '=';
    add += StoredValue(value);
    add += doc->lineEnd;
    text += add;
  }
  ParseProfileText(doc);
  return true;
}
