// The user-interface items of resource text sources (tools/qrs-build), on top
// of the string, data and hex items of platform/system/resource_file.h:
//
//   dialog <id> <x> <y> <cx> <cy> [caption "<text>"] [style <styles>] [exstyle <styles>] [font <points> "<face>"]
//     control <class> <id> "<text>" <x> <y> <cx> <cy> [style <styles>] [exstyle <styles>] [hidden]
//   end
//       Sizes in dialog units. <styles> are names or numbers joined by '|'
//       (WS_TABSTOP|BS_AUTOCHECKBOX|0x4000); a control is always WS_CHILD and,
//       unless hidden, WS_VISIBLE. Without style a dialog is a modal frame
//       with a caption. Classes: BUTTON, EDIT, STATIC, LISTBOX, COMBOBOX,
//       SCROLLBAR, UPDOWN, TRACKBAR, TREEVIEW, TAB or a class name. A text
//       "#<id>" of an SS_ICON or SS_BITMAP static names its picture.
//   bitmap <id> "<file.bmp>"          a bitmap file (its file header dropped)
//   icon <id> "<file>"                an icon image (colour rows, then the mask)
//   cursor <id> "<file>"
//   placeholder bitmap <id>[-<last>] <width> <height> [bpp 8] [frame <n>] [key <x> <y> <cx> <cy>] [indices <a>-<b>]
//       [bands <a>-<b> <c>-<d> ...]   (8 bits: one horizontal band per index range)
//   placeholder icon <id>[-<last>] [<width> <height>]
//   placeholder cursor <id>[-<last>]
//       Pictures made by zk_placeholder_bitmap and zk_placeholder_icon
//       (platform/gdi/gdi.h): a colour derived from each ID, magenta key areas.
#pragma once

#include "platform/system/resource_file.h"

#include <string>
#include <string_view>
#include <vector>

// The compiler of the items above, for zk_res_compile_text and zk_res_compile_parts.
const ZkResItemCompiler& zk_ui_res_items();
// A style expression ("WS_CHILD|BS_AUTOCHECKBOX|0x10"); false for an unknown name.
bool zk_ui_style(std::string_view text, DWORD* out);
