// The items of a list box or a combo box: their texts in order, where a new one goes in a sorted
// list, and finding one by its text. Their views are the one row list (row_list.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace device {

struct ItemList {
  std::vector<std::u16string> texts;

  int count() const { return static_cast<int>(texts.size()); }
  const std::u16string& operator[](int index) const { return texts[static_cast<size_t>(index)]; }
  bool valid(int index) const { return index >= 0 && index < count(); }
  // Where text goes in a sorted list, letter case ignored: after the items that compare equal, so
  // equal texts keep the order they were added in.
  int sortedPlace(std::u16string_view text) const;
  // False, and nothing inserted, for an index past the end.
  bool insert(int index, std::u16string text);
  bool erase(int index);
  void clear() { texts.clear(); }
  // The first item after start, wrapping round to it, whose text is text (exact) or starts with it,
  // letter case ignored; -1 when there is none. A start out of range searches from the first.
  int find(int start, std::u16string_view text, bool exact) const;
};

}  // namespace device
