// Dialog templates as the resource file keeps them (resource type 5). The
// layout is this project's own; positions and sizes are in dialog units.
//
// All numbers little-endian; a string is a u16 count and that many UTF-16 units.
//   u32 style, u32 extended style, i16 x, y, cx, cy, u16 item count,
//   u16 font point size (0: the dialog font), u16 font weight, u16 italic,
//   string title, string font face,
//   then for each item: i32 id, u32 style, u32 extended style, i16 x, y, cx, cy,
//   string class, string text.
// A text "#<number>" of a static with SS_ICON or SS_BITMAP names the icon or
// bitmap resource it shows.
#pragma once

#include "platform/base/wintypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct ZkDialogItem {
  int id = 0;
  DWORD style = 0;
  DWORD exstyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::u16string cls;
  std::u16string text;
};

struct ZkDialogTemplate {
  DWORD style = 0;
  DWORD exstyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  WORD point_size = 0;
  WORD weight = 0;
  WORD italic = 0;
  std::u16string title;
  std::u16string font;
  std::vector<ZkDialogItem> items;
};

// False (with a reason) when any count or string runs past the bytes.
bool zk_dialog_template_parse(std::span<const std::uint8_t> bytes, ZkDialogTemplate* out, std::string* why = nullptr);
std::vector<std::uint8_t> zk_dialog_template_build(const ZkDialogTemplate& t);
