// Icons, cursors and the bitmaps and icons of a module's resource file.
// An icon is a colour bitmap and a monochrome mask: where the mask is 1 the
// colour is XORed onto the destination (black keeps it), where it is 0 the
// colour replaces it.
#include "platform/gdi/gdi_private.h"

#include "platform/system/module.h"
#include "platform/system/resource.h"
#include "platform/base/reset.h"
#include "platform/base/winerror.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// Creates, loads, shares and draws icons, and tracks which cursor is current. Icons and cursors
// are both GdiIcon objects in the GDI handle table; icons carry rasters, while cursors from
// LoadCursorW carry only an id. Resource pictures go from resource_bytes through a DIB decoder to
// a raster at display depth. Loaded icons are cached per module and name until the module unloads,
// cursors per id, each cache under its own mutex. The stock flag marks shared handles, which
// DestroyIcon must not remove.
struct CursorState {
  std::mutex mutex;
  std::map<UINT, HCURSOR> loaded;
  std::vector<UINT> history;
  HCURSOR current = nullptr;
};

CursorState& cursors() {
  static CursorState* s = new CursorState;
  return *s;
}

// The loaded cursors are left in place, so loading the same id after a reset still finds its
// earlier entry.
void reset() {
  std::lock_guard lock(cursors().mutex);
  cursors().history.clear();
  cursors().current = nullptr;
}

const bool registered = (zk_platform_register_reset(reset), true);

std::shared_ptr<GdiIcon> icon_of(HICON h) { return gdi_get_as<GdiIcon>(h, GdiKind::icon); }

// Loaded icons are shared, as callers expect: one icon per module and name,
// which DestroyIcon leaves alone and FreeLibrary of the module ends. The
// picture's bytes are kept with it and compared at each load, so a handle
// never gives out a picture its module does not hold.
struct SharedIcon {
  // Stays empty for the system's icons, which have no resource behind them.
  std::vector<std::uint8_t> bytes;
  HICON icon = nullptr;
};

struct IconState {
  std::mutex mutex;
  std::map<std::pair<HINSTANCE, std::u16string>, SharedIcon> loaded;
};

IconState& icons() {
  static IconState* s = new IconState;
  return *s;
}

// A module's shared icons go with it, as the system's do: another module
// loaded later at the same handle gets its own, and nothing is kept for a
// module that is gone.
void drop_module_icons(HMODULE module) {
  // Handles are gathered under the lock and removed after it is released, so the icon mutex is not
  // held across gdi_remove.
  std::vector<HICON> gone;
  {
    IconState& st = icons();
    std::lock_guard lock(st.mutex);
    for (auto it = st.loaded.begin(); it != st.loaded.end();) {
      if (it->first.first != module) {
        ++it;
        continue;
      }
      if (it->second.icon) gone.push_back(it->second.icon);
      // erase already returns the next entry, which is why only the skipping branch above advances
      // the iterator.
      it = st.loaded.erase(it);
    }
  }
  // These icons are marked stock, so DestroyIcon would leave them in the table; gdi_remove has to
  // be called directly.
  for (HICON h : gone) gdi_remove(h);
}

const bool drops_module_icons = (zk_module_on_unload(drop_module_icons), true);

std::u16string name_key(LPCWSTR name) {
  // A number starts with a NUL, which no name holds.
  if (IS_INTRESOURCE(name)) return {u'\0', static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(name))};
  return name ? std::u16string(name) : std::u16string();
}

HICON insert_icon(std::shared_ptr<GdiIcon> icon) { return static_cast<HICON>(gdi_insert(std::move(icon))); }

// The span points at the resource itself and owns nothing, so a caller that needs the bytes later
// must copy them. Every failure gives an empty span.
std::span<const std::uint8_t> resource_bytes(HINSTANCE inst, LPCWSTR name, LPCWSTR type) {
  HRSRC r = FindResourceW(inst, name, type);
  if (!r) return {};
  HGLOBAL g = LoadResource(inst, r);
  const void* p = g ? LockResource(g) : nullptr;
  if (!p) return {};
  return {static_cast<const std::uint8_t*>(p), SizeofResource(inst, r)};
}

// An icon image: a DIB of twice the icon's height, colour rows then the AND mask.
HICON icon_from_dib(std::span<const std::uint8_t> dib, UINT id) {
  if (dib.size() < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER h;
  // Copied out because the resource bytes need not be aligned for the header.
  std::memcpy(&h, dib.data(), sizeof h);
  // The height has to be positive and even to split into two halves; top-down images, with a
  // negative height, are refused.
  if (h.biHeight <= 1 || (h.biHeight & 1)) return nullptr;
  std::vector<std::uint8_t> copy(dib.begin(), dib.end());
  BITMAPINFOHEADER half = h;
  // The DIB helpers must see only the colour rows, so the copy's header gets the icon's real
  // height: a stored 32x64 image becomes 32x32.
  half.biHeight = h.biHeight / 2;
  std::memcpy(copy.data(), &half, sizeof half);
  const BITMAPINFO* bmi;
  const void* bits;
  if (!gdi_packed_dib(copy, &bmi, &bits)) return nullptr;
  int w = half.biWidth, hh = half.biHeight;
  // Rows are padded to 4 bytes. A 32x32 icon at 4 bits has 16-byte colour rows, 512 bytes in all,
  // and 4-byte mask rows, 128 bytes in all.
  size_t colour_size = static_cast<size_t>(((w * h.biBitCount + 31) / 32) * 4) * static_cast<size_t>(hh);
  size_t mask_stride = static_cast<size_t>(((w + 31) / 32) * 4);
  size_t colour_at = static_cast<size_t>(static_cast<const std::uint8_t*>(bits) - copy.data());
  // The order matters: the sizes are unsigned, and the second subtraction could wrap if the first
  // test had not shown that the colour rows fit.
  if (copy.size() - colour_at < colour_size || copy.size() - colour_at - colour_size < mask_stride * static_cast<size_t>(hh))
    return nullptr;
  auto colour = gdi_dib_to_surface(bmi, bits, DIB_RGB_COLORS, nullptr, zk_gdi_display_depth(), nullptr);
  if (!colour) return nullptr;
  auto mask = std::make_shared<ZkRaster>(w, hh, 1);
  const std::uint8_t* m = copy.data() + colour_at + colour_size;
  for (int row = 0; row < hh; ++row) {
    const std::uint8_t* line = m + mask_stride * static_cast<size_t>(row);
    // Mask rows are stored bottom up, so row 0 lands on the last line. The leftmost pixel is the
    // highest bit: x = 10 reads byte 1 shifted right by 5.
    for (int x = 0; x < w; ++x) mask->set(x, hh - 1 - row, (line[x / 8] >> (7 - x % 8)) & 1);
  }
  auto icon = std::make_shared<GdiIcon>();
  icon->colour = colour;
  icon->mask = mask;
  icon->resource_id = id;
  // The image brings no hotspot of its own, so the middle is used.
  icon->hot_x = static_cast<DWORD>(w / 2);
  icon->hot_y = static_cast<DWORD>(hh / 2);
  return insert_icon(icon);
}

// Names given as strings yield 0, which LoadIconW without a module and LoadCursorW treat as not
// found.
UINT int_id(LPCWSTR name) { return IS_INTRESOURCE(name) ? static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)) : 0; }

}  // namespace

HICON CreateIconIndirect(const ICONINFO* ii) {
  if (!ii) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto mask = zk_gdi_bitmap_surface(ii->hbmMask);
  auto colour = ii->hbmColor ? zk_gdi_bitmap_surface(ii->hbmColor) : nullptr;
  // The mask is required. The colour bitmap may be absent, but one that is given must resolve to a
  // surface.
  if (!mask || (ii->hbmColor && !colour)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto icon = std::make_shared<GdiIcon>();
  icon->is_icon = ii->fIcon;
  icon->hot_x = ii->xHotspot;
  icon->hot_y = ii->yHotspot;
  if (colour) {
    icon->colour = std::make_shared<ZkRaster>(*colour);
    auto m = std::make_shared<ZkRaster>(mask->width, mask->height, 1);
    for (int y = 0; y < m->height; ++y)
      for (int x = 0; x < m->width; ++x) m->set(x, y, mask->value_of(mask->colour_of(mask->get(x, y))) & 1);
    icon->mask = m;
  } else {
    // A monochrome icon: the mask bitmap holds the AND half above the XOR half.
    int h = mask->height / 2;
    icon->mask = std::make_shared<ZkRaster>(mask->width, h, 1);
    icon->colour = std::make_shared<ZkRaster>(mask->width, h, 1);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < mask->width; ++x) {
        icon->mask->set(x, y, mask->value_of(mask->colour_of(mask->get(x, y))));
        icon->colour->set(x, y, mask->value_of(mask->colour_of(mask->get(x, y + h))));
      }
  }
  return insert_icon(icon);
}

BOOL GetIconInfo(HICON h, ICONINFO* ii) {
  auto icon = icon_of(h);
  if (!icon || !ii) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  ii->fIcon = icon->is_icon;
  ii->xHotspot = icon->hot_x;
  ii->yHotspot = icon->hot_y;
  // Each call makes new bitmaps, which the caller has to delete. A cursor from LoadCursorW has
  // neither raster, so both fields are null and the call still succeeds.
  ii->hbmMask = icon->mask ? zk_gdi_bitmap_from_surface(*icon->mask) : nullptr;
  ii->hbmColor = icon->colour ? zk_gdi_bitmap_from_surface(*icon->colour) : nullptr;
  return TRUE;
}

HICON CopyIcon(HICON h) {
  auto icon = icon_of(h);
  if (!icon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto copy = std::make_shared<GdiIcon>(*icon);
  // The copy belongs to the caller even when the source is shared: DestroyIcon can remove it, and
  // unloading the module does not.
  copy->stock = false;
  return insert_icon(copy);
}

BOOL DestroyIcon(HICON h) {
  auto icon = icon_of(h);
  if (!icon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (icon->stock) return TRUE;  // shared icons and cursors stay
  return gdi_remove(h) ? TRUE : FALSE;
}

// Scales the icon to cx by cy and combines it pixel by pixel with the destination. The animation
// step and the flicker brush are ignored, and an icon without a mask, such as a loaded cursor, is
// refused.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON h, int cx, int cy, UINT, HBRUSH, UINT flags) {
  auto dc = gdi_dc(hdc);
  auto icon = icon_of(h);
  if (!dc || !icon || !icon->mask) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  int iw = icon->mask->width, ih = icon->mask->height;
  // A zero size means the system icon size with DI_DEFAULTSIZE and the icon's own size without it.
  // Each axis is decided separately.
  if (cx == 0) cx = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : iw;
  if (cy == 0) cy = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : ih;
  // With neither the image nor the mask bit set, both are assumed.
  if ((flags & DI_NORMAL) == 0) flags |= DI_NORMAL;
  POINT d = gdi_to_device(*dc, x, y);
  if (dc->printer) {
    gdi_record(*dc, "DrawIconEx (" + std::to_string(d.x) + "," + std::to_string(d.y) + ") " + std::to_string(cx) + "x" +
                        std::to_string(cy) + " id=" + std::to_string(icon->resource_id));
    return TRUE;
  }
  Target t;
  if (!gdi_target(*dc, &t)) return FALSE;
  for (int j = 0; j < cy; ++j) {
    // Samples at the centre of each destination row. Shrinking 32 rows to 16 reads rows 1, 3, 5
    // and so on to 31; doubling to 64 reads each row twice. The result stays below ih, so the read
    // cannot run past the icon.
    int sy = static_cast<int>((2L * j + 1) * ih / (2L * cy));
    for (int i = 0; i < cx; ++i) {
      int sx = static_cast<int>((2L * i + 1) * iw / (2L * cx));
      int px = d.x + i + t.ox, py = d.y + j + t.oy;
      if (!t.visible(px, py)) continue;
      bool keep = icon->mask->get(sx, sy) != 0;
      // Goes through a real colour, because the icon's raster and the target may have different
      // pixel formats.
      std::uint32_t c = icon->colour ? t.s->value_of(icon->colour->colour_of(icon->colour->get(sx, sy))) : 0;
      std::uint32_t cur = t.s->get(px, py), out = cur;
      // DI_NORMAL is two bits, so it is compared whole; a plain nonzero test would also accept
      // image or mask alone.
      if ((flags & DI_NORMAL) == DI_NORMAL) out = keep ? (cur ^ c) : c;
      else if (flags & DI_IMAGE) out = c;
      else out = keep ? cur : 0;
      t.s->set(px, py, out & gdi_value_mask(t.s->bpp));
    }
  }
  return TRUE;
}

// Zero sizes together with DI_DEFAULTSIZE make this draw at the system icon size, whatever size
// the picture has.
BOOL DrawIcon(HDC hdc, int x, int y, HICON h) { return DrawIconEx(hdc, x, y, h, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE); }

// Unlike icons, bitmaps are not shared: each successful call converts the resource again, at the
// current display depth, and makes a new bitmap.
HBITMAP LoadBitmapW(HINSTANCE inst, LPCWSTR name) {
  auto bytes = resource_bytes(inst, name, RT_BITMAP);
  const BITMAPINFO* bmi;
  const void* bits;
  if (bytes.empty() || !gdi_packed_dib(bytes, &bmi, &bits)) {
    // The format error is set only if the resource was found, so the error of a failed lookup is
    // not overwritten.
    if (!bytes.empty()) SetLastError(ERROR_BAD_FORMAT);
    return nullptr;
  }
  auto s = gdi_dib_to_surface(bmi, bits, DIB_RGB_COLORS, nullptr, zk_gdi_display_depth(), nullptr);
  if (!s) {
    SetLastError(ERROR_BAD_FORMAT);
    return nullptr;
  }
  return zk_gdi_bitmap_from_surface(*s);
}

HICON LoadIconW(HINSTANCE inst, LPCWSTR name) {
  std::span<const std::uint8_t> bytes;
  if (!inst) {
    // The system's stock icons: a plain 32x32 picture each.
    if (int_id(name) < 32512 || int_id(name) > 32518) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
  } else {
    bytes = resource_bytes(inst, name, RT_ICON);
    if (bytes.empty()) return nullptr;
  }
  IconState& st = icons();
  // Held through the whole load, so two threads asking for the same icon end up with one handle.
  std::lock_guard lock(st.mutex);
  // This adds an empty entry if there is none. When the load fails the entry keeps a null icon,
  // which the next load tries again and drop_module_icons skips.
  SharedIcon& shared = st.loaded[{inst, name_key(name)}];
  // The cached handle is reused only if it is still in the table and the module's bytes are
  // unchanged. For the system's icons both byte ranges are empty and compare equal.
  if (shared.icon && icon_of(shared.icon) &&
      std::equal(bytes.begin(), bytes.end(), shared.bytes.begin(), shared.bytes.end()))
    return shared.icon;
  HICON h = nullptr;
  if (!inst) {
    auto icon = std::make_shared<GdiIcon>();
    icon->colour = std::make_shared<ZkRaster>(32, 32, zk_gdi_display_depth());
    icon->mask = std::make_shared<ZkRaster>(32, 32, 1);
    icon->resource_id = int_id(name);
    h = insert_icon(icon);
  } else {
    h = icon_from_dib(bytes, int_id(name));
  }
  if (!h) {
    SetLastError(ERROR_BAD_FORMAT);
    return nullptr;
  }
  // Shared from now on, until its module is freed.
  icon_of(h)->stock = true;
  shared.bytes.assign(bytes.begin(), bytes.end());
  shared.icon = h;
  return h;
}

// The requested size and the load flags are ignored, so icons and cursors come back as the shared
// handles of their own loaders.
HANDLE LoadImageW(HINSTANCE inst, LPCWSTR name, UINT type, int, int, UINT) {
  switch (type) {
    case IMAGE_BITMAP: return LoadBitmapW(inst, name);
    case IMAGE_ICON: return LoadIconW(inst, name);
    case IMAGE_CURSOR: return LoadCursorW(inst, name);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

// Only numeric ids are accepted. With a module the resource must exist, but its picture is not
// decoded; the object records just the id.
HCURSOR LoadCursorW(HINSTANCE inst, LPCWSTR name) {
  (void)registered;
  UINT id = int_id(name);
  if (!id) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  if (inst) {
    if (resource_bytes(inst, name, RT_CURSOR).empty()) return nullptr;
  } else if (id < 32512 || id > 32651) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  CursorState& c = cursors();
  std::lock_guard lock(c.mutex);
  // The cache is keyed by id alone, so the same id gives the same handle whichever module asks.
  auto it = c.loaded.find(id);
  if (it != c.loaded.end()) return it->second;
  auto cur = std::make_shared<GdiIcon>();
  cur->is_icon = FALSE;
  cur->cursor_only = true;
  cur->stock = true;
  cur->resource_id = id;
  HCURSOR h = insert_icon(cur);
  c.loaded.emplace(id, h);
  return h;
}

HCURSOR SetCursor(HCURSOR h) {
  CursorState& c = cursors();
  std::lock_guard lock(c.mutex);
  HCURSOR old = c.current;
  c.current = h;
  auto icon = icon_of(h);
  // Every call is recorded, including repeats of the same cursor; a null handle or one that is no
  // icon is logged as 0.
  c.history.push_back(icon ? icon->resource_id : 0);
  return old;
}

std::vector<UINT> zk_cursor_history() {
  std::lock_guard lock(cursors().mutex);
  return cursors().history;
}

// Returns 0 both for a handle that is no icon and for an icon without a numeric resource id.
UINT zk_cursor_id(HCURSOR h) {
  auto icon = icon_of(h);
  return icon ? icon->resource_id : 0;
}
