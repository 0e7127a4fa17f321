// The client area of a window as the screen shows it (tests of pictures).
// Header only; empty pixels when the window cannot be read.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

inline ZkPixels zkClientPixels(HWND window) {
  ZkPixels whole, out;
  if (!zk_window_pixels(window, &whole)) return out;
  RECT w{}, c{};
  GetWindowRect(window, &w);
  GetClientRect(window, &c);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  const int dx = origin.x - w.left, dy = origin.y - w.top;
  out.width = c.right;
  out.height = c.bottom;
  for (int y = 0; y < c.bottom; ++y)
    for (int x = 0; x < c.right; ++x)
      out.px.push_back(x + dx < whole.width && y + dy < whole.height ? whole.at(x + dx, y + dy) : 0);
  return out;
}
