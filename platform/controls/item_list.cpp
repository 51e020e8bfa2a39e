/*
 * Keeps the texts of a list in order: indexes are checked before the vector changes, sorted places
 * come from a binary search, and texts are found by a scan that wraps round.
 */
#include "platform/controls/item_list.h"

#include <algorithm>

#include "platform/api.h"
#include "platform/system/text.h"

namespace device {

int ItemList::sortedPlace(std::u16string_view text) const {
  const std::u16string key(text);
  // The binary search needs texts that are already in the order of this same comparison.
  auto at = std::upper_bound(
      texts.begin(), texts.end(), key,
      [](const std::u16string& a, const std::u16string& b) { return lstrcmpiW(a.c_str(), b.c_str()) < 0; });
  return static_cast<int>(at - texts.begin());
}

bool ItemList::insert(int index, std::u16string text) {
  if (index < 0 || index > count()) return false;
  texts.insert(texts.begin() + index, std::move(text));
  return true;
}

bool ItemList::erase(int index) {
  if (!valid(index)) return false;
  texts.erase(texts.begin() + index);
  return true;
}

int ItemList::find(int start, std::u16string_view text, bool exact) const {
  const int n = count();
  if (n == 0) return -1;
  const std::u16string key = foldCase(text);
  if (start < -1 || start >= n) start = -1;
  for (int step = 1; step <= n; ++step) {
    // With n = 3, start = 1 visits 2, 0, 1 and start = -1 visits 0, 1, 2.
    int i = (start + step) % n;
    std::u16string item = foldCase(texts[static_cast<size_t>(i)]);
    if (exact ? item == key : item.compare(0, key.size(), key) == 0) return i;
  }
  return -1;
}

}  // namespace device
