#pragma once

#include <cairo.h>

// Saves a cairo context's state (clip, matrix, source, line width) and puts
// it back when the guard goes, so every way out of a painting scope leaves
// the context as the caller handed it over.
class CCairoSaveGuard {
 public:
  explicit CCairoSaveGuard(cairo_t* cr) : m_cr(cr) { cairo_save(m_cr); }
  ~CCairoSaveGuard() { cairo_restore(m_cr); }
  CCairoSaveGuard(const CCairoSaveGuard&) = delete;
  CCairoSaveGuard& operator=(const CCairoSaveGuard&) = delete;

 private:
  cairo_t* const m_cr;
};
