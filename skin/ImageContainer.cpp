/*
 * Maps state keys to pictures, loaded by resource id or handed in, and looks them up with key 0 as
 * the fallback.
 */
#include "ImageContainer.h"

void ImageContainer::SetImage(int32_t key, int resourceId) {
  std::unique_ptr<CSkinImage>& entry = m_entries[key];
  entry.reset();
  entry = LoadPngResource(resourceId);
  // A failed load leaves an empty entry and the old size; SetPicture with null sets the size to 0
  // instead.
  if (entry) {
    m_width = entry->Width();
    m_height = entry->Height();
  }
}

void ImageContainer::SetImages(std::initializer_list<int> ids) {
  int32_t key = 0;
  for (const int id : ids) {
    // For example, {-1, 5, -1, 7} clears key 0, loads 5 into key 1 and stops, leaving key 2
    // untouched.
    if (key > 0 && id == -1) break;
    if (id >= 1) {
      SetImage(key, id);
    } else {
      m_entries.erase(key);
    }
    ++key;
  }
}

void ImageContainer::SetStateImages(int normalId) {
  for (const ButtonState state : {Normal, Hover, Pressed}) SetImage(state, SkinImageIdFor(normalId, state));
}

void ImageContainer::SetPicture(int32_t key, std::unique_ptr<CSkinImage> picture) {
  std::unique_ptr<CSkinImage>& entry = m_entries[key];
  entry = std::move(picture);
  m_width = entry ? entry->Width() : 0;
  m_height = entry ? entry->Height() : 0;
}

const CSkinImage* ImageContainer::Find(int32_t key) const {
  auto it = m_entries.find(key);
  if (it != m_entries.end() && it->second) return it->second.get();
  auto normal = m_entries.find(0);
  return normal != m_entries.end() ? normal->second.get() : nullptr;
}
