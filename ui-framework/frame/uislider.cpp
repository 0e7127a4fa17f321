// Track-bar sliders and scroll bars: a numeric setting moved within its limits.
#include "core/settings/cdm_value.h"
#include "platform/base/memory.h"
#include "ui-framework/frame/uiframe_private.h"

namespace {

LONG local_Scale(WORD id, WORD type, int direction, LONG value, DWORD scale) {
  if (scale == 0) return value;
  SHORT in = static_cast<SHORT>(value), out = in;
  return uiCalcSetData(direction, id, type, &in, &out) ? out : value;
}

// Writes a number; a refusal shows the stored value again through redisplay.
bool local_Write(MsgInfo* info, const UiIdTbl* record, DmData* d, LONG value) {
  WORD* changed = nullptr;
  const int rc = uiSetRightData(info, record, d, d->type, static_cast<DWORD_PTR>(static_cast<DWORD>(value)), &changed);
  if (rc == UI_SETDATA_WRITTEN) {
    uiSetUpDateMsgInfo(info, 1, changed, record);
    return true;
  }
  if (changed != nullptr) GlobalFree(changed);
  return false;
}

bool local_Hidden(MsgInfo* info, const UiIdTbl* record) {
  WORD action = 0;
  return uiGetNowFuncConst(info->dlg, record, &action) && (action == UI_ACT_DIMMED || action == UI_ACT_HIDDEN);
}

}  // namespace

LRESULT uiSlider(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                 const void* typeTable) {
  const auto* table = static_cast<const UiSliderTable*>(typeTable);
  if (info == nullptr || record == nullptr || table == nullptr) return 0;
  HWND bar = uiFrame_Item(info->dlg, record);
  DmData* d = uiGetNowDmData(info->dlg, record);
  if (bar == nullptr || d == nullptr) return 0;
  auto show = [&] {
    SendMessageW(bar, TBM_SETPOS, TRUE, local_Scale(d->id, d->type, 2, cdmDmConvertINT(d->type, &d->value), table->scale));
  };
  switch (message) {
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr == nullptr || hdr->code != PSN_SETACTIVE) return 0;
      LONG lo = 0, hi = 0;
      if (uiGetMinMax(info, record, &lo, &hi)) {
        lo = local_Scale(d->id, d->type, 2, lo, table->scale);
        hi = local_Scale(d->id, d->type, 2, hi, table->scale);
        SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELPARAM(static_cast<WORD>(lo), static_cast<WORD>(hi)));
      }
      SendMessageW(bar, TBM_SETPAGESIZE, 0, table->pageSize);
      if (table->tickFreq != 0) SendMessageW(bar, TBM_SETTICFREQ, static_cast<WPARAM>(table->tickFreq), 0);
      show();
      WORD action = 0;
      uiCheckFuncConst(info->dlg, record, &action);
      return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
      const WORD code = LOWORD(static_cast<DWORD>(wParam));
      if (code != SB_LINEUP && code != SB_LINEDOWN && code != SB_THUMBPOSITION && code != SB_THUMBTRACK &&
          code != SB_ENDSCROLL)
        return 0;
      const LONG pos = static_cast<LONG>(SendMessageW(bar, TBM_GETPOS, 0, 0));
      if (!local_Write(info, record, d, local_Scale(d->id, d->type, 1, pos, table->scale))) show();
      return 0;
    }
    case UI_WM_UPDATE:
      if (!local_Hidden(info, record)) show();
      {
        WORD action = 0;
        uiCheckFuncConst(info->dlg, record, &action);
      }
      return 0;
    default: return 0;
  }
}

LRESULT uiScroll(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                 const void* typeTable) {
  const auto* table = static_cast<const UiScrollTable*>(typeTable);
  if (info == nullptr || record == nullptr || table == nullptr) return 0;
  HWND bar = uiFrame_Item(info->dlg, record);
  DmData* d = uiGetNowDmData(info->dlg, record);
  LONG lo = 0, hi = 0;
  if (bar == nullptr || d == nullptr || !uiGetMinMax(info, record, &lo, &hi)) return 0;
  const LONG shift = lo < 0 ? -lo : 0;
  const LONG current = cdmDmConvertINT(d->type, &d->value);
  switch (message) {
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr == nullptr || hdr->code != PSN_SETACTIVE) return 0;
      SetScrollRange(bar, SB_CTL, lo + shift, hi + shift, FALSE);
      SetScrollPos(bar, SB_CTL, current + shift, TRUE);
      return 0;
    }
    case UI_WM_UPDATE:
      if (!local_Hidden(info, record)) SetScrollPos(bar, SB_CTL, current + shift, TRUE);
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      const WORD code = LOWORD(static_cast<DWORD>(wParam));
      const bool upLarger = table->orientation == 0;
      const LONG page = static_cast<LONG>(table->pageStep);
      long long next = current;
      switch (code) {
        case SB_TOP: next = upLarger ? hi : lo; break;
        case SB_BOTTOM: next = upLarger ? lo : hi; break;
        case SB_LINEUP: next = current + (upLarger ? 1 : -1); break;
        case SB_LINEDOWN: next = current + (upLarger ? -1 : 1); break;
        case SB_PAGEUP: next = current + (upLarger ? page : -page); break;
        case SB_PAGEDOWN: next = current + (upLarger ? -page : page); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: next = static_cast<SHORT>(HIWORD(static_cast<DWORD>(wParam))) - shift; break;
        default: return 0;
      }
      if (next < lo) next = lo;
      if (next > hi) next = hi;
      if (!local_Write(info, record, d, static_cast<LONG>(next))) SetScrollPos(bar, SB_CTL, current + shift, TRUE);
      return 0;
    }
    default: return 0;
  }
}
