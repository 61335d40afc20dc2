// Section and key names to look up in a fuzzed profile file, taken from its
// own lines with a deliberately naive reading ("[name" up to ']', "key" up to
// '='), so that seeds made of real files exercise real look-ups.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline std::vector<std::pair<std::string, std::string>> NamesInText(std::string_view text, std::size_t limit) {
  std::vector<std::pair<std::string, std::string>> names;
  std::string section;
  std::size_t start = 0;
  while (start < text.size() && names.size() < limit) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    const std::size_t open = line.find('[');
    if (open != std::string_view::npos && line.find('=') == std::string_view::npos) {
      const std::size_t close = line.find(']', open);
      section = std::string(line.substr(open + 1, close == std::string_view::npos ? close : close - open - 1));
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq != std::string_view::npos) names.emplace_back(section, std::string(line.substr(0, eq)));
  }
  return names;
}
