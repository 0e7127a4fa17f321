#include "ui-pages/docgraphics/graphics_balance.h"

#include "core/settings/ctl_ddm.h"
#include "core/settings/ddm_value.h"
#include "platform/window/window.h"
#include "ui-framework/data/uidata.h"
#include "ui-framework/frame/uiframe.h"

namespace {

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr const WCHAR* kPreviousProc = u"ZkClbPreviousProc";

bool local_Fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  if (brush == nullptr) return false;
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  return true;
}

bool local_Read(const BYTE* devmode, const BYTE* printerData, WORD id, DWORD* value) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (ddm_GetValue(id, devmode, printerData, &type, &size, &v) != DDM_OK) return false;
  *value = static_cast<DWORD>(v);
  return true;
}

LRESULT local_PictureProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  auto previous = reinterpret_cast<WNDPROC>(GetPropW(control, kPreviousProc));
  if (message == WM_PAINT) {
    PAINTSTRUCT ps{};
    BeginPaint(control, &ps);
    EndPaint(control, &ps);
    clb_PaintControl(GetParent(control));
    return 0;
  }
  if (message == WM_NCDESTROY || message == WM_DESTROY) {
    RemovePropW(control, kPreviousProc);
    if (previous != nullptr) SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  }
  return previous != nullptr ? CallWindowProcW(previous, control, message, wParam, lParam)
                             : DefWindowProcW(control, message, wParam, lParam);
}

bool local_IsActivation(UINT message, LPARAM lParam) {
  if (message == UI_WM_UPDATE) return true;
  if (message != WM_NOTIFY || lParam == 0) return false;
  return reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE;
}

}  // namespace

int clb_Level(DWORD value, int density) {
  if (density < 0 || density >= CLB_DENSITIES) return 0;
  for (int k = 0; k < CLB_STEPS; ++k)
    if ((value & dwRangeToDEVMODE[density][k]) != 0) return k + 1;
  return 0;
}

COLORREF clb_SquareColour(const ClbPicture& picture, int density, int step) {
  // A colour without a row in the tables is drawn as the balance off.
  if (!picture.on || !picture.permission || picture.colour >= CLB_COLOURS) return kWhite;
  if (density < 0 || density >= CLB_DENSITIES || step < 0 || step >= CLB_STEPS) return kWhite;
  return step < clb_Level(picture.values[density], density) ? dwColorToDensity[picture.colour][density] : kWhite;
}

BOOL clb_PaintPicture(HDC dc, int width, int height, const RECT* squares, const ClbPicture& picture) {
  if (dc == nullptr || squares == nullptr || width <= 0 || height <= 0) return FALSE;
  const RECT all{0, 0, width, height};
  const RECT inside{1, 1, width - 1, height - 1};
  if (!local_Fill(dc, all, kBlack) || !local_Fill(dc, inside, kWhite)) return FALSE;
  for (int r = 0; r < CLB_DENSITIES; ++r) {
    for (int k = 0; k < CLB_STEPS; ++k) {
      const RECT& s = squares[r * CLB_STEPS + k];
      const RECT in{s.left + 1, s.top + 1, s.right - 1, s.bottom - 1};
      if (!local_Fill(dc, s, kBlack) || !local_Fill(dc, in, clb_SquareColour(picture, r, k))) return FALSE;
    }
  }
  return TRUE;
}

BOOL clb_ReadPicture(HWND dialog, ClbPicture* picture) {
  if (dialog == nullptr || picture == nullptr) return FALSE;
  DdmPrtData pair{};
  if (!uiGetDdmPrtDataByHDlg(dialog, &pair)) return FALSE;
  *picture = ClbPicture{};
  const UiData* ui = uiGetUiData(dialog);
  picture->permission = ui != nullptr && ui->permission == 1;
  HWND check = GetDlgItem(dialog, CLB_CTL_ON);
  if (check == nullptr || !IsWindowEnabled(check)) return TRUE;  // balance off
  DWORD on = 0;
  if (!local_Read(pair.devmode, pair.printerData, CLB_DDM_ON, &on) ||
      !local_Read(pair.devmode, pair.printerData, CLB_DDM_COLOUR, &picture->colour))
    return FALSE;
  picture->on = on != 0;
  if (picture->colour >= CLB_COLOURS) return TRUE;
  for (int r = 0; r < CLB_DENSITIES; ++r)
    if (!local_Read(pair.devmode, pair.printerData, wIDtable[picture->colour][r], &picture->values[r])) return FALSE;
  return TRUE;
}

LRESULT clb_PaintControl(HWND dialog) {
  HWND control = GetDlgItem(dialog, CLB_CTL_PICTURE);
  if (control == nullptr) return 1;
  ClbPicture picture;
  if (!clb_ReadPicture(dialog, &picture)) return 1;
  RECT client{};
  GetClientRect(control, &client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return 1;
  RECT squares[CLB_SQUARES] = {};
  for (int r = 0; r < CLB_DENSITIES; ++r) {
    for (int k = 0; k < CLB_STEPS; ++k) {
      HWND square = GetDlgItem(dialog, iRangeToBitmapID[r][k]);
      RECT& s = squares[r * CLB_STEPS + k];
      if (square == nullptr) continue;  // an empty rectangle paints nothing
      GetWindowRect(square, &s);
      MapWindowPoints(nullptr, control, reinterpret_cast<POINT*>(&s), 2);
    }
  }
  HDC dc = GetDC(control);
  if (dc == nullptr) return 1;
  LRESULT result = 1;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = memory != nullptr ? CreateCompatibleBitmap(dc, width, height) : nullptr;
  if (bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (clb_PaintPicture(memory, width, height, squares, picture) &&
        BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY))
      result = 0;
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  if (memory != nullptr) DeleteDC(memory);
  ReleaseDC(control, dc);
  return result;
}

LRESULT uiDspClb_Bitmap(MsgInfo* info, UINT message, WPARAM, LPARAM lParam, const UiIdTbl*, const void*) {
  if (info == nullptr || info->dlg == nullptr) return 0;
  HWND control = GetDlgItem(info->dlg, CLB_CTL_PICTURE);
  if (control == nullptr) return 0;
  if (message == WM_INITDIALOG) {
    // The picture paints itself whenever the control is painted.
    if (GetPropW(control, kPreviousProc) == nullptr) {
      const LONG_PTR previous =
          SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&local_PictureProc));
      SetPropW(control, kPreviousProc, reinterpret_cast<HANDLE>(previous));
    }
    return 0;
  }
  if (message == WM_PAINT || local_IsActivation(message, lParam)) {
    InvalidateRect(control, nullptr, FALSE);
    return 0;
  }
  return 0;
}

LRESULT uiDspClb_ChangeDspInfoPos(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                                  const void* typeTable) {
  if (info != nullptr && record != nullptr && local_IsActivation(message, lParam)) {
    DWORD colour = 0;
    if (local_Read(info->devmode, info->printerData, CLB_DDM_COLOUR, &colour) && colour < record->dspCount) {
      uiTabSetDspPos(info->dlg, record, static_cast<INT>(colour));
      // The shown density setting takes the colour list's function action.
      WORD action = 0;
      TabConstInfo* shown = uiTabGetConstInfoByAppointDdmId(info->dlg, UI_DSP_ID(record->dspInfo[colour]));
      if (uiTabGetFuncConstAction(info->dlg, CLB_DDM_COLOUR, &action) && shown != nullptr && shown->func != nullptr)
        shown->func->action = action;
    }
  }
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}
