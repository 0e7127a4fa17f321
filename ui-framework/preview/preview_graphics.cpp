/*
 * Turns the colour settings into one bitmap ID by linear searches of constant tables.
 * bmp_GraphicsBitmapId branches on colorMode. The colour and automatic paths then split on ddm293
 * == 2: the ACCT side picks a table by ddm271 and searches it by ddm390, while the NonACCT side
 * searches by ddm293 alone. Nothing is stored between calls, and a miss comes back unchanged as
 * kEnd through each layer.
 */
#include "ui-framework/preview/preview_graphics.h"

namespace {

constexpr DWORD kEnd = BMP_NO_BITMAP;

constexpr BmpSearchPair kGray[] = {{1, 903},     {0x201, 901}, {0x301, 902}, {8, 902}, {0x108, 903},
                                   {0x308, 902}, {0x101, 901}, {0x508, 902}, {0, kEnd}};
// The 0 in the closing pair is no entry: the search stops on its ID before comparing keys, so
// ddm293 = 0 gives kEnd here.
constexpr BmpSearchPair kColorNonAcct[] = {{1, 896}, {3, 915}, {4, 917}, {0, kEnd}};
constexpr BmpSearchPair kColorAcctA[] = {{0, 906}, {1, 912}, {4, 943}, {2, 936}, {8, 922}, {6, 931}, {0, kEnd}};
constexpr BmpSearchPair kColorAcctB[] = {{0, 905}, {1, 911}, {4, 942}, {2, 935}, {8, 921}, {6, 932}, {0, kEnd}};
// These keys hold ddm271 in the high word and ddm390 in the low one, so a ddm271 other than 0x408
// finds nothing.
constexpr BmpSearchPair kColorAcctOther[] = {{0x04080000, 907}, {0x04080001, 913}, {0x04080004, 944},
                                             {0x04080002, 937}, {0x04080008, 923}, {0x04080006, 930},
                                             {0, kEnd}};
constexpr BmpSearchPair kAutoNonAcct[] = {{1, 895}, {3, 914}, {4, 916}, {0, kEnd}};
constexpr BmpSearchPair kAutoAcctA[] = {{0, 900}, {1, 909}, {4, 940}, {2, 926}, {8, 925},
                                        {6, 947}, {9, 1015}, {3, 1333}, {0, kEnd}};
constexpr BmpSearchPair kAutoAcctB[] = {{0, 897}, {4, 938}, {2, 924}, {6, 945}, {9, 1013}, {3, 1331}, {0, kEnd}};
constexpr BmpSearchPair kAutoAcctC[] = {{0, 899}, {1, 910}, {4, 941}, {2, 948}, {8, 920}, {6, 933}, {0, kEnd}};
constexpr BmpSearchPair kAutoAcctD[] = {{0, 898}, {1, 908}, {4, 939}, {2, 919},
                                        {8, 918}, {6, 946}, {9, 1014}, {3, 1332}, {0, kEnd}};

}  // namespace

DWORD local_SearchBmpTbl(const BmpSearchPair* table, DWORD key) {
  if (table == nullptr) return kEnd;
  // The ID ends the loop, not the key, so a table without a kEnd pair would be read past its end.
  for (const BmpSearchPair* p = table; p->bitmapId != kEnd; ++p)
    if (p->key == key) return p->bitmapId;
  return kEnd;
}

DWORD local_SearchGrayTbl(const GraphicsKey& k) { return local_SearchBmpTbl(kGray, k.ddm271); }

DWORD local_SearchColorTbl_NonACCT(const GraphicsKey& k) { return local_SearchBmpTbl(kColorNonAcct, k.ddm293); }

DWORD local_SearchColorTbl_ACCT(const GraphicsKey& k) {
  switch (k.ddm271) {
    case 1: case 0x101: return local_SearchBmpTbl(kColorAcctA, k.ddm390);
    case 8: case 0x301: return local_SearchBmpTbl(kColorAcctB, k.ddm390);
    // Widening to DWORD first keeps the product unsigned; as a promoted int, a large ddm271 would
    // overflow. For 0x408 and ddm390 = 6 the key is 0x04080006, which gives 930.
    default: return local_SearchBmpTbl(kColorAcctOther, DWORD{k.ddm271} * 65536 + k.ddm390);
  }
}

DWORD local_SearchColorTbl(const GraphicsKey& k) {
  return k.ddm293 == 2 ? local_SearchColorTbl_ACCT(k) : local_SearchColorTbl_NonACCT(k);
}

DWORD local_SearchAutoTbl_NonACCT(const GraphicsKey& k) { return local_SearchBmpTbl(kAutoNonAcct, k.ddm293); }

DWORD local_SearchAutoTbl_ACCT(const GraphicsKey& k) {
  switch (k.ddm271) {
    case 1: case 0x108: return local_SearchBmpTbl(kAutoAcctA, k.ddm390);
    case 0x101: case 0x201: return local_SearchBmpTbl(kAutoAcctB, k.ddm390);
    case 0x408: return local_SearchBmpTbl(kAutoAcctC, k.ddm390);
    case 8: case 0x301: case 0x308: case 0x508: return local_SearchBmpTbl(kAutoAcctD, k.ddm390);
    default: return kEnd;
  }
}

DWORD local_SearchAutoTbl(const GraphicsKey& k, bool colourListed) {
  if (k.ddm293 == 2) return local_SearchAutoTbl_ACCT(k);
  // colourListed matters only here, when ddm293 is not 2. With ddm293 = 4 it decides between 916
  // (listed) and 917 (not listed).
  return colourListed ? local_SearchAutoTbl_NonACCT(k) : local_SearchColorTbl_NonACCT(k);
}

DWORD bmp_GraphicsBitmapId(const GraphicsKey& k, bool colourListed) {
  switch (k.colorMode) {
    case 1: return local_SearchGrayTbl(k);
    case 2: return local_SearchColorTbl(k);
    case 0: case 3: return local_SearchAutoTbl(k, colourListed);
    default: return kEnd;
  }
}
