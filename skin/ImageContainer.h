#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "ButtonState.h"
#include "SkinImage.h"

// The pictures of one button layer, by state key. An entry may hold no
// picture (its resource was missing); Find then falls back to the Normal
// picture. One size serves the whole container: that of the picture stored
// last.
class ImageContainer {
 public:
  virtual ~ImageContainer() = default;

  // Puts the picture with that resource id into the entry for key.
  void SetImage(int32_t key, int resourceId);
  // Applies ids to keys 0, 1, 2, ... in turn: an id of 1 or more is set, a
  // smaller one clears that key. The first value is always applied; after
  // it, -1 ends the list.
  void SetImages(std::initializer_list<int> ids);
  // The Normal, Hover and Pressed pictures of the family of normalId
  // (SkinImageIdFor); other keys stay as they are.
  void SetStateImages(int normalId);
  // Puts a picture decoded elsewhere into the entry for key.
  void SetPicture(int32_t key, std::unique_ptr<CSkinImage> picture);

  // The picture for key, else the Normal picture, else null.
  const CSkinImage* Find(int32_t key) const;

  bool HasEntry(int32_t key) const { return m_entries.count(key) != 0; }

  uint32_t m_width = 0;
  uint32_t m_height = 0;

 private:
  std::map<int32_t, std::unique_ptr<CSkinImage>> m_entries;
};
