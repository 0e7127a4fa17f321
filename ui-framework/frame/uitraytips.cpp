// The printer picture's paper-tray tooltips: one tool per installed tray,
// over the rectangle its layout data gives, naming the paper loaded in it.
#include <string>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_records.h"
#include "core/ddd/qzlib_device.h"
#include "core/devmode/cddd.h"
#include "core/settings/ddm_value.h"
#include "core/settings/iobinlib_config.h"
#include "platform/base/memory.h"
#include "ui-framework/frame/uibitmap.h"
#include "ui-framework/frame/uiframe_private.h"

namespace {

// kTrayRecords and kSizeRecords are the record categories handed to the ddd lookups. A record has
// to go back to ddd_Free with the category it was read under.
constexpr WORD kTrayRecords = 5, kSizeRecords = 17;
// kManualTray serves twice: as the trayId that takes the other naming path in uiSettooltoToolTip,
// and as the item value searched for in the kPaperSource list.
constexpr WORD kManualTray = 4, kPaperSource = 265;
// Capability bit 0x80000000: feed directions 1 and 2 take the other orientation.
constexpr DWORD kCapSefLand = 31;

// The tray's paper-size and orientation settings: members 0 and 1 of its configuration record.
bool local_TraySettings(WORD tray, WORD* sizeId, WORD* orientationId) {
  WORD ids[IOBIN_CONFIG_MEMBERS] = {};
  if (!ioBinLib_GetInputBinConfig(tray, ids)) return false;
  *sizeId = ids[0];
  *orientationId = ids[1];
  return true;
}

// Reads one setting from the devmode and printer data that info points to, and narrows it to 32
// bits. On failure *value keeps what the caller put there, so the result counts only when this
// returns true.
bool local_Number(const MsgInfo* info, WORD id, DWORD* value) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (ddm_GetValue(id, info->devmode, info->printerData, &type, &size, &v) != DDM_OK) return false;
  *value = static_cast<DWORD>(v);
  return true;
}

UiTrayTipBlock* local_Block(HWND dialog) {
  return static_cast<UiTrayTipBlock*>(uiData_GetTrayToolTip(uiGetUiData(dialog)));
}

}  // namespace

// Builds the presence mask by walking the tray records from index 1 until the lookup reports
// DDD_ERR_NOTFOUND. With three trays, indexes 1 to 3 each OR in a bit and index 4 ends the walk.
// *mask is written only on success, so a read error leaves it untouched.
BOOL local_SetdwTray(Finfo* finfo, DWORD* mask) {
  if (finfo == nullptr || finfo->main == nullptr || mask == nullptr) return FALSE;
  DWORD bits = 0;
  WORD index = 1;
  for (;; ++index) {
    void* rec = nullptr;
    const WORD status = ddd_GetDataByIndexX(DDD_READ_ALL, finfo->main, finfo->companion, kTrayRecords, index, &rec);
    if (status == DDD_ERR_NOTFOUND) break;
    if (status != DDD_OK || rec == nullptr) return FALSE;
    // The id has to be read before ddd_Free releases the record.
    bits |= bmp_TrayPresenceBit(static_cast<DddTray*>(rec)->hdr.id);
    ddd_Free(&rec, kTrayRecords);
    // The index is a WORD, so one more increment from here would wrap to 0 and the walk would
    // start over.
    if (index == 0xFFFF) break;
  }
  // Still at 1 means the first lookup found nothing: no trays counts as failure, not as an empty
  // mask.
  if (index == 1) return FALSE;
  *mask = bits;
  return TRUE;
}

// Sets up the per-sheet block that uiAddtooltoToolTip and uiSettooltoToolTip depend on, so it has
// to run before them. A second call finds the stored block and returns TRUE without building
// another.
BOOL uiCreateToolTip(HWND dialog) {
  UiData* ui = uiGetUiData(dialog);
  if (ui == nullptr) return FALSE;
  if (uiData_GetTrayToolTip(ui) != nullptr) return TRUE;
  // GPTR zeroes the block, so its text slots start out as empty strings.
  auto* block = static_cast<UiTrayTipBlock*>(GlobalAlloc(GPTR, sizeof(UiTrayTipBlock)));
  if (block == nullptr) return FALSE;
  // The window is only borrowed from the UiData: the root tooltip must already be stored there,
  // and freeing the block does not destroy it.
  block->tooltip = uiData_GetToolTip(ui, UI_WND_ROOT);
  if (!local_SetdwTray(ui->finfo, &block->presence) || block->tooltip == nullptr) {
    GlobalFree(block);
    return FALSE;
  }
  uiData_SetTrayToolTip(ui, block);
  // The tooltip window is the root pages': a block that did not stay with the sheet frees only itself.
  if (uiData_GetTrayToolTip(ui) != block) {
    GlobalFree(block);
    return FALSE;
  }
  return TRUE;
}

// Registers one tool per tray whose bit is in the presence mask, with empty text;
// uiSettooltoToolTip supplies rectangle and text later. A tool that can't be added makes the
// result FALSE, but the remaining trays are still tried.
BOOL uiAddtooltoToolTip(HWND dialog) {
  UiTrayTipBlock* block = local_Block(dialog);
  if (block == nullptr) return FALSE;
  std::size_t count = 0;
  const TrayToolTipInfo* list = bmp_TrayToolTipList(&count);
  BOOL all = TRUE;
  for (std::size_t i = 0; i < count; ++i)
    if ((block->presence & list[i].bit) != 0 &&
        !uiTltp_AddTool(dialog, block->tooltip, list[i].trayId, TTF_SUBCLASS, u""))
      all = FALSE;
  return all;
}

// Clearing the stored pointer after the free keeps later lookups from reaching released memory and
// lets uiCreateToolTip build a new block.
void uiFreeToolTip(UiData* uiData) {
  if (uiData == nullptr) return;
  if (void* block = uiData_GetTrayToolTip(uiData)) GlobalFree(block);
  uiData_SetTrayToolTip(uiData, nullptr);
}

// Follows three records to the rectangle: the option trayDataId names, its item at index 0, then
// the size record whose id that item holds. left and top shift the result to where the picture
// sits in the dialog. *out is written only when the whole chain resolves.
BOOL local_SetToolRect(Finfo* finfo, WORD trayDataId, LONG left, LONG top, RECT* out) {
  if (finfo == nullptr || out == nullptr) return FALSE;
  void* option = nullptr;
  WORD category = 0;
  if (ddma_GetDataX(DDD_READ_ALL, finfo->main, finfo->companion, trayDataId, nullptr, &category, &option) != DDD_OK ||
      option == nullptr)
    return FALSE;
  BOOL ok = FALSE;
  // The layout data is an option whose item (13 for kind 3, else 14) names the rectangle's size record.
  void* item = nullptr;
  WORD itemCategory = 0;
  if ((category == 3 || category == 4) &&
      ddd_GetItemDataByIndexX(DDD_READ_ALL, TRUE, finfo->main, finfo->companion, option, 0, &itemCategory, &item) ==
          DDD_OK &&
      item != nullptr) {
    void* size = nullptr;
    const WORD sizeId = static_cast<DddOptionItem*>(item)->elemD.value;
    if (ddd_GetDataByIDX(DDD_READ_ALL, finfo->main, finfo->companion, kSizeRecords, sizeId, 0, &size) == DDD_OK &&
        size != nullptr) {
      // With lower (10,20), upper (50,40) and an offset of (200,80), the rectangle becomes
      // {210,100,250,120}.
      const auto* s = static_cast<const DddSize*>(size);
      *out = RECT{s->lower.x + left, s->lower.y + top, s->upper.x + left, s->upper.y + top};
      ok = TRUE;
      ddd_Free(&size, kSizeRecords);
    }
    ddd_Free(&item, itemCategory);
  }
  ddd_Free(&option, category);
  return ok;
}

// Finds how the tray feeds the given paper and turns feed direction, orientation and capability
// into a text kind. FALSE means a lookup failed; a paper the tray doesn't list is no failure.
BOOL local_TrayAblePaperOrient(MsgInfo* info, Finfo* finfo, WORD trayId, WORD paperId, WORD orientation, int* kind) {
  if (finfo == nullptr || kind == nullptr) return FALSE;
  void* tray = nullptr;
  if (ddd_GetDataByIDX(DDD_READ_ALL, finfo->main, finfo->companion, kTrayRecords, trayId, 0, &tray) != DDD_OK ||
      tray == nullptr)
    return FALSE;
  // Stays -1 when no entry matches, and bmp_TrayTextKind then gets that as the feed.
  int feed = -1;
  bool failed = false;
  const WORD papers = static_cast<DddTray*>(tray)->papers.count;
  // Paper and feed direction share the 1-based position n: if the tray lists papers 1, 9 and 11,
  // paper 9 matches at n = 2 and the direction is read from entry 2. Errors leave by break, not
  // return, so that the tray record is still freed below.
  for (WORD n = 1; n <= papers; ++n) {
    DddIdElem* id = nullptr;
    if (ddd_GetAcceptablePaperID(tray, n, &id) != DDD_OK || id == nullptr) {
      failed = true;
      break;
    }
    if (id->value != paperId) continue;
    WORD direction = 0;
    if (ddd_GetAcceptableFeedID(tray, n, &direction) != DDD_OK) failed = true;
    else feed = direction;
    break;
  }
  ddd_Free(&tray, kTrayRecords);
  if (failed) return FALSE;
  UiData* ui = info != nullptr ? uiGetUiData(info->dlg) : nullptr;
  *kind = bmp_TrayTextKind(feed, orientation, uiCom_CheckCapability(ui, qzLib_CapabilityBit(kCapSefLand)) != FALSE);
  return TRUE;
}

// Picks the wording by kind: 2 and 3 join the selected size and orientation names, 1 takes one
// name from the layout data, and the rest give FALSE, leaving text as it was.
BOOL local_SetToolText(MsgInfo* info, Finfo* finfo, WORD trayId, WORD sizeId, WORD orientationId,
                       WCHAR (&text)[TRAY_TOOLTIP_TEXT_MAX + 1]) {
  DWORD paper = 0, orientation = 0;
  int kind = 0;
  if (info == nullptr || !local_Number(info, sizeId, &paper) || !local_Number(info, orientationId, &orientation) ||
      !local_TrayAblePaperOrient(info, finfo, trayId, static_cast<WORD>(paper), static_cast<WORD>(orientation), &kind))
    return FALSE;
  if (kind == 2 || kind == 3) {
    const WCHAR* size = uiDoc_GetNowSelectItemNameByDdmID(info, sizeId);
    const WCHAR* turn = uiDoc_GetNowSelectItemNameByDdmID(info, orientationId);
    if (size == nullptr || turn == nullptr) return FALSE;
    bmp_TrayCopyText(text, (std::u16string(size) + turn).c_str());
    return TRUE;
  }
  if (kind == 1) {
    DddGUIData* data = nullptr;
    WORD error = 0;
    if (!cdddGetSelectItemData(finfo, sizeId, 1, &data, &error) || data == nullptr) return FALSE;
    bmp_TrayCopyText(text, data->name);
    cdddSelectItemDataFree(&data);
    return TRUE;
  }
  return FALSE;
}

// Refreshes rectangle and text of the tray tools from the current settings. The first failure ends
// the loop, so trays earlier in the list are already updated while later ones keep their previous
// state.
BOOL uiSettooltoToolTip(MsgInfo* info, HWND dialog) {
  UiTrayTipBlock* block = local_Block(dialog);
  UiData* ui = uiGetUiData(dialog);
  HWND picture = GetDlgItem(dialog, UI_TRAY_PICTURE);
  if (info == nullptr || block == nullptr || ui == nullptr || picture == nullptr || info->devmode == nullptr ||
      info->printerData == nullptr)
    return FALSE;
  RECT r{};
  GetWindowRect(picture, &r);
  POINT corner{r.left, r.top};
  // Tool rectangles are relative to the dialog's client area, while GetWindowRect answers in
  // screen coordinates. A picture at (300,200) on screen, in a client area starting at (100,120),
  // gives the corner (200,80).
  MapWindowPoints(nullptr, dialog, &corner, 1);
  std::size_t count = 0;
  const TrayToolTipInfo* list = bmp_TrayToolTipList(&count);
  for (std::size_t i = 0; i < count; ++i) {
    const TrayToolTipInfo& t = list[i];
    if ((block->presence & t.bit) == 0) continue;
    DWORD installed = 0;
    if (!local_Number(info, t.installedId, &installed)) return FALSE;
    RECT rect{0, 0, 0, 0};
    // A tray the printer has but that isn't installed gets an empty rectangle, which no mouse
    // position can hit; its tool stays registered and returns once the setting changes.
    if (installed == 0) {
      uiTltp_NewToolRect(dialog, block->tooltip, t.trayId, TTF_SUBCLASS, &rect);
      continue;
    }
    if (!local_SetToolRect(ui->finfo, t.trayDataId, corner.x, corner.y, &rect)) return FALSE;
    // The text lives in the block, not on the stack, so it outlasts this call. If the manual tray
    // finds no matching item, its slot keeps the earlier text.
    WCHAR(&text)[TRAY_TOOLTIP_TEXT_MAX + 1] = block->text[t.textSlot];
    if (t.trayId == kManualTray) {
      // The manual tray is named by the paper source's item of value 4.
      uiDoc_GetFuncNameByDdmID(info, kPaperSource);
      SelInfo* sel = uiTabGetSelInfoTblPtr(dialog, kPaperSource);
      if (sel != nullptr && sel->list != nullptr && sel->list->items != nullptr)
        for (int k = 0; k < sel->list->count; ++k)
          if (sel->list->items[k].value == kManualTray) {
            bmp_TrayCopyText(text, sel->list->items[k].name);
            break;
          }
    } else {
      WORD sizeId = 0, orientationId = 0;
      if (!local_TraySettings(t.trayId, &sizeId, &orientationId)) return FALSE;
      if (!local_SetToolText(info, ui->finfo, t.trayId, sizeId, orientationId, text)) return FALSE;
    }
    if (!uiTltp_NewToolRect(dialog, block->tooltip, t.trayId, TTF_SUBCLASS, &rect) ||
        !uiTltp_UpdateText(dialog, block->tooltip, t.trayId, TTF_SUBCLASS, text))
      return FALSE;
  }
  return TRUE;
}
