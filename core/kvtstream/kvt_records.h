// The KVT record stream's framing and record codes, shared by its writer, its
// reader and its dump tool. A record is a 16-bit code (its two bytes in stream
// order), a 32-bit payload length (both little-endian) and the payload. Codes
// are compared as the 16-bit value read little-endian: "AB" is 0x4241,
// FF F6 is 0xF6FF, 00 EF is 0xEF00.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/byteorder.h"

// Two code bytes plus four length bytes. The length counts the payload alone, so the next record
// starts KVT_HEADER_SIZE + length bytes after the start of this one: a 20-byte payload takes 26
// bytes of stream.
inline constexpr std::size_t KVT_HEADER_SIZE = 6;

// The first stream byte becomes the low byte, so the result equals what le_get16 reads from the
// two bytes: 'A' (0x41) and 'B' (0x42) give 0x4241. Case matters, since 'b' is 0x62 and makes
// 0x6241, a different record. It is constexpr because the record constants and the table below are
// built from it at compile time.
constexpr std::uint16_t kvt_code(std::uint8_t first, std::uint8_t second)
{
  // Both bytes are promoted to int before the shift and the or, so no bit is lost; the largest
  // result is 0xFFFF and the cast back to 16 bits keeps it whole.
  return static_cast<std::uint16_t>(first | (second << 8));
}
// The cast keeps the low eight bits. Together with kvt_code_second this undoes kvt_code: 0xF6FF
// splits into FF, then F6.
constexpr std::uint8_t kvt_code_first(std::uint16_t code) { return static_cast<std::uint8_t>(code); }
constexpr std::uint8_t kvt_code_second(std::uint16_t code) { return static_cast<std::uint8_t>(code >> 8); }

// Writes the header only; the caller appends the length payload bytes itself. The array bound in
// the parameter is not enforced by the language, so out must point to at least six writable bytes.
// The length is not compared with the record's fixedLength. Code KVT_FF_FC with length 5380
// (0x1504) comes out as FF FC 04 15 00 00.
inline void kvt_header_put(std::uint8_t out[KVT_HEADER_SIZE], std::uint16_t code, std::uint32_t length)
{
  out[0] = kvt_code_first(code);
  out[1] = kvt_code_second(code);
  le_put32(out + 2, length);
}
// Mirror of kvt_header_put, for at least six readable bytes. Both results are raw stream values:
// an unknown code and a length of up to 0xFFFFFFFF come through as they stand, so it is up to the
// caller to look the code up with kvt_record_kind and to hold the length against the bytes that
// are left before using either.
inline void kvt_header_get(const std::uint8_t in[KVT_HEADER_SIZE], std::uint16_t* code, std::uint32_t* length)
{
  *code = le_get16(in);
  *length = le_get32(in + 2);
}

// Sizes of the whole structures the stream carries.
inline constexpr std::uint32_t KVT_DEVMODE_SIZE = 5380;
// This size and the ones down to KVT_SHEETPAPER_SIZE each appear as the fixedLength of one row in
// kKvtRecordKinds. They are part of the stream format: changing one shifts where the next record
// begins, so writer, reader and dump tool have to be rebuilt together.
inline constexpr std::uint32_t KVT_PRINTERDATA_SIZE = 4744;
inline constexpr std::uint32_t KVT_JOBINFO_SIZE = 1352;
inline constexpr std::uint32_t KVT_LAYOUTINFO_SIZE = 176;
inline constexpr std::uint32_t KVT_PAGECTRL_SIZE = 144;
inline constexpr std::uint32_t KVT_CLIENTDATA_SIZE = 2112;
inline constexpr std::uint32_t KVT_FAXINFO_SIZE = 76;
inline constexpr std::uint32_t KVT_SHEETPAPER_SIZE = 32;
// The document name: 260 UTF-16 units with the terminator.
inline constexpr std::uint32_t KVT_DOCNAME_MAX = 520;

// The casts turn the character literals, whose char type may be signed, into the byte type
// kvt_code takes. The three macros serve the constant lists only and are undefined after them, so
// their short names do not reach the including files.
#define KVT_LETTERS(a, b) kvt_code(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b))
// FF is the first stream byte and thus the low one: KVT_CONTROL(0xFE) is 0xFEFF. Letters and
// digits are below 0x80, so a control code cannot equal a code made of two of them.
#define KVT_CONTROL(b) kvt_code(0xFF, (b))
// Here the zero byte comes first in the stream: 0xEF gives 0xEF00, and the low byte of zero keeps
// these codes apart from the FF and letter codes.
#define KVT_STORE(b) kvt_code(0x00, (b))

// Drawing and job records.
inline constexpr std::uint16_t KVT_FF = KVT_LETTERS('F', 'F'), KVT_AI = KVT_LETTERS('A', 'I'),
    KVT_AB = KVT_LETTERS('A', 'B'), KVT_Ab = KVT_LETTERS('A', 'b'), KVT_AC = KVT_LETTERS('A', 'C'),
    KVT_AD = KVT_LETTERS('A', 'D'), KVT_Ad = KVT_LETTERS('A', 'd'), KVT_AE = KVT_LETTERS('A', 'E'),
    KVT_AF = KVT_LETTERS('A', 'F'), KVT_AG = KVT_LETTERS('A', 'G'), KVT_Ag = KVT_LETTERS('A', 'g'),
    KVT_AH = KVT_LETTERS('A', 'H'), KVT_Ah = KVT_LETTERS('A', 'h'), KVT_AJ = KVT_LETTERS('A', 'J'),
    KVT_AK = KVT_LETTERS('A', 'K'), KVT_AL = KVT_LETTERS('A', 'L'), KVT_AR = KVT_LETTERS('A', 'R'),
    KVT_BA = KVT_LETTERS('B', 'A'), KVT_BB = KVT_LETTERS('B', 'B'), KVT_Bb = KVT_LETTERS('B', 'b'),
    KVT_BC = KVT_LETTERS('B', 'C'), KVT_BD = KVT_LETTERS('B', 'D'), KVT_B0 = KVT_LETTERS('B', '0'),
    KVT_BP = KVT_LETTERS('B', 'P'), KVT_Bp = KVT_LETTERS('B', 'p'), KVT_BU = KVT_LETTERS('B', 'U'),
    KVT_Bu = KVT_LETTERS('B', 'u'), KVT_BV = KVT_LETTERS('B', 'V'), KVT_Bv = KVT_LETTERS('B', 'v'),
    KVT_CC = KVT_LETTERS('C', 'C'), KVT_Cc = KVT_LETTERS('C', 'c'), KVT_CG = KVT_LETTERS('C', 'G'),
    KVT_Cg = KVT_LETTERS('C', 'g'), KVT_CP = KVT_LETTERS('C', 'P'), KVT_Cp = KVT_LETTERS('C', 'p'),
    KVT_CQ = KVT_LETTERS('C', 'Q'), KVT_Cq = KVT_LETTERS('C', 'q'), KVT_DA = KVT_LETTERS('D', 'A'),
    KVT_DB = KVT_LETTERS('D', 'B'), KVT_Db = KVT_LETTERS('D', 'b'), KVT_DC = KVT_LETTERS('D', 'C'),
    KVT_Dc = KVT_LETTERS('D', 'c'), KVT_DD = KVT_LETTERS('D', 'D'), KVT_Dd = KVT_LETTERS('D', 'd'),
    KVT_DE = KVT_LETTERS('D', 'E'), KVT_De = KVT_LETTERS('D', 'e'), KVT_DF = KVT_LETTERS('D', 'F'),
    KVT_Df = KVT_LETTERS('D', 'f'), KVT_DH = KVT_LETTERS('D', 'H'), KVT_DI = KVT_LETTERS('D', 'I'),
    KVT_Di = KVT_LETTERS('D', 'i'), KVT_DJ = KVT_LETTERS('D', 'J'), KVT_DL = KVT_LETTERS('D', 'L'),
    KVT_DM = KVT_LETTERS('D', 'M'), KVT_Dm = KVT_LETTERS('D', 'm'), KVT_DN = KVT_LETTERS('D', 'N'),
    KVT_EA = KVT_LETTERS('E', 'A'), KVT_EB = KVT_LETTERS('E', 'B'), KVT_EE = KVT_LETTERS('E', 'E'),
    KVT_EF = KVT_LETTERS('E', 'F'), KVT_EG = KVT_LETTERS('E', 'G'), KVT_Eg = KVT_LETTERS('E', 'g'),
    KVT_EH = KVT_LETTERS('E', 'H'), KVT_EP = KVT_LETTERS('E', 'P'), KVT_FA = KVT_LETTERS('F', 'A'),
    KVT_Fa = KVT_LETTERS('F', 'a'), KVT_FC = KVT_LETTERS('F', 'C'), KVT_FE = KVT_LETTERS('F', 'E'),
    KVT_FH = KVT_LETTERS('F', 'H'), KVT_FI = KVT_LETTERS('F', 'I'), KVT_AM = KVT_LETTERS('A', 'M'),
    KVT_AN = KVT_LETTERS('A', 'N'), KVT_An = KVT_LETTERS('A', 'n'), KVT_AO = KVT_LETTERS('A', 'O'),
    KVT_Ao = KVT_LETTERS('A', 'o'), KVT_AP = KVT_LETTERS('A', 'P'), KVT_Ap = KVT_LETTERS('A', 'p'),
    KVT_AQ = KVT_LETTERS('A', 'Q'), KVT_Aa = KVT_LETTERS('A', 'a');

// Control records.
inline constexpr std::uint16_t KVT_FF_FE = KVT_CONTROL(0xFE), KVT_FF_FD = KVT_CONTROL(0xFD),
    KVT_FF_FC = KVT_CONTROL(0xFC), KVT_FF_FB = KVT_CONTROL(0xFB), KVT_FF_FA = KVT_CONTROL(0xFA),
    KVT_FF_F9 = KVT_CONTROL(0xF9), KVT_FF_F8 = KVT_CONTROL(0xF8), KVT_FF_F7 = KVT_CONTROL(0xF7),
    KVT_FF_F6 = KVT_CONTROL(0xF6), KVT_FF_F5 = KVT_CONTROL(0xF5), KVT_FF_F4 = KVT_CONTROL(0xF4),
    KVT_FF_F3 = KVT_CONTROL(0xF3), KVT_FF_F2 = KVT_CONTROL(0xF2), KVT_FF_F1 = KVT_CONTROL(0xF1),
    KVT_FF_F0 = KVT_CONTROL(0xF0), KVT_FF_ED = KVT_CONTROL(0xED),
    KVT_FF_EC = KVT_CONTROL(0xEC), KVT_FF_EB = KVT_CONTROL(0xEB), KVT_FF_EA = KVT_CONTROL(0xEA),
    KVT_FF_E7 = KVT_CONTROL(0xE7), KVT_FF_E6 = KVT_CONTROL(0xE6), KVT_FF_E5 = KVT_CONTROL(0xE5),
    KVT_FF_E4 = KVT_CONTROL(0xE4), KVT_FF_E3 = KVT_CONTROL(0xE3), KVT_FF_E2 = KVT_CONTROL(0xE2),
    KVT_FF_E1 = KVT_CONTROL(0xE1), KVT_FF_E0 = KVT_CONTROL(0xE0), KVT_FF_DF = KVT_CONTROL(0xDF),
    KVT_FF_DE = KVT_CONTROL(0xDE), KVT_FF_DD = KVT_CONTROL(0xDD), KVT_FF_DC = KVT_CONTROL(0xDC),
    KVT_FF_DB = KVT_CONTROL(0xDB), KVT_FF_DA = KVT_CONTROL(0xDA), KVT_FF_D9 = KVT_CONTROL(0xD9),
    KVT_FF_D7 = KVT_CONTROL(0xD7), KVT_FF_D6 = KVT_CONTROL(0xD6), KVT_FF_D5 = KVT_CONTROL(0xD5),
    KVT_FF_D4 = KVT_CONTROL(0xD4), KVT_FF_D3 = KVT_CONTROL(0xD3), KVT_FF_D2 = KVT_CONTROL(0xD2),
    KVT_FF_D1 = KVT_CONTROL(0xD1), KVT_FF_D0 = KVT_CONTROL(0xD0), KVT_FF_CF = KVT_CONTROL(0xCF),
    KVT_FF_CE = KVT_CONTROL(0xCE), KVT_FF_BE = KVT_CONTROL(0xBE), KVT_FF_BD = KVT_CONTROL(0xBD),
    KVT_FF_BC = KVT_CONTROL(0xBC), KVT_FF_BB = KVT_CONTROL(0xBB), KVT_FF_BA = KVT_CONTROL(0xBA);

// Page-store records.
inline constexpr std::uint16_t KVT_00_EF = KVT_STORE(0xEF), KVT_00_EE = KVT_STORE(0xEE);

#undef KVT_LETTERS
#undef KVT_CONTROL
#undef KVT_STORE

// Negative because 0 is a real length, that of records made of a header alone. Test for it before
// comparing with a 32-bit unsigned length: in such a comparison -1 converts to 0xFFFFFFFF and
// would be taken as a size.
inline constexpr std::int32_t KVT_VARIABLE = -1;

struct KvtRecordKind {
  std::uint16_t code;
  // Not usable as a key: "box" stands for both KVT_BV and KVT_CG, and "boxF" for both KVT_Bv and
  // KVT_Cg.
  const char* name;
  std::int32_t fixedLength;  // KVT_VARIABLE when the payload length varies
};

// Every record code the stream knows, in the reader's table order.
inline constexpr KvtRecordKind kKvtRecordKinds[] = {
    {KVT_FF, "curdrawmode", 1}, {KVT_AI, "stroke", 1}, {KVT_AB, "clipbox", 8}, {KVT_Ab, "clipboxF", 16},
    {KVT_AC, "clip", 0}, {KVT_AD, "linewidth", 2}, {KVT_Ad, "linewidthF", 4}, {KVT_AE, "linecap", 1},
    {KVT_AF, "linejoin", 1}, {KVT_AG, "linemiter", 1}, {KVT_Ag, "linemiterF", 4},
    {KVT_AH, "linestyle", KVT_VARIABLE}, {KVT_Ah, "linestyleF", KVT_VARIABLE}, {KVT_AJ, "fillmode", 1},
    {KVT_AK, "drawmode", 1}, {KVT_AL, "ropmode", 5}, {KVT_AR, "initclip", 0}, {KVT_BA, "newpath", 0},
    {KVT_BB, "moveto", 4}, {KVT_Bb, "movetoF", 8}, {KVT_BC, "closepath", 0}, {KVT_BD, "drawpath", 0},
    {KVT_B0, "linetoV", KVT_VARIABLE}, {KVT_BP, "lineto", KVT_VARIABLE}, {KVT_Bp, "linetoF", KVT_VARIABLE},
    {KVT_BU, "curveto", KVT_VARIABLE}, {KVT_Bu, "curvetoF", KVT_VARIABLE}, {KVT_BV, "box", KVT_VARIABLE},
    {KVT_Bv, "boxF", KVT_VARIABLE}, {KVT_CC, "ellipse", 12}, {KVT_Cc, "ellipseF", 24}, {KVT_CG, "box", 8},
    {KVT_Cg, "boxF", 16}, {KVT_CP, "imagemask", KVT_VARIABLE}, {KVT_Cp, "imagemaskF", KVT_VARIABLE},
    {KVT_DA, "font", KVT_VARIABLE}, {KVT_DB, "fontscale", KVT_VARIABLE}, {KVT_Db, "fontscaleF", KVT_VARIABLE},
    {KVT_DC, "drawstring", KVT_VARIABLE}, {KVT_Dc, "drawstringF", KVT_VARIABLE},
    {KVT_DD, "drawstringpitch", KVT_VARIABLE}, {KVT_Dd, "drawstringpitchF", KVT_VARIABLE},
    {KVT_DE, "drawdata", KVT_VARIABLE}, {KVT_De, "drawdataF", KVT_VARIABLE}, {KVT_DF, "drawdataB", KVT_VARIABLE},
    {KVT_Df, "drawdataBF", KVT_VARIABLE}, {KVT_DL, "downloadB", KVT_VARIABLE}, {KVT_DM, "showfontB", KVT_VARIABLE},
    {KVT_Dm, "showfontBF", KVT_VARIABLE}, {KVT_DN, "moveglyphB", KVT_VARIABLE}, {KVT_DH, "download", KVT_VARIABLE},
    {KVT_DI, "showfont", KVT_VARIABLE}, {KVT_Di, "showfontF", KVT_VARIABLE}, {KVT_DJ, "moveglyph", KVT_VARIABLE},
    {KVT_EA, "startjob", 1}, {KVT_EB, "endjob", 0}, {KVT_FC, "skipnewsection", 0},
    {KVT_FE, "unchargedshowpage", 1}, {KVT_FH, "duplex", 2}, {KVT_EP, "timeout", 6},
    {KVT_AM, "solidcolor", 7}, {KVT_AN, "hatchpattern", 11}, {KVT_An, "hatchpatternF", 15},
    {KVT_AO, "maskpattern", KVT_VARIABLE}, {KVT_Ao, "maskpatternF", KVT_VARIABLE},
    {KVT_AP, "rasterpattern", KVT_VARIABLE}, {KVT_Ap, "rasterpatternF", KVT_VARIABLE}, {KVT_AQ, "backcolor", 7},
    {KVT_FA, "patternres", 3}, {KVT_Fa, "patternresF", 5}, {KVT_CQ, "image", KVT_VARIABLE},
    {KVT_Cq, "imageF", KVT_VARIABLE}, {KVT_FF_FE, "papersize", KVT_VARIABLE},
    {KVT_FF_FD, "geometry", KVT_VARIABLE}, {KVT_FF_FC, "devmode", KVT_DEVMODE_SIZE},
    {KVT_FF_FB, "docname", KVT_VARIABLE}, {KVT_FF_FA, "linkimagestart", 0}, {KVT_FF_F9, "linkimageend", 0},
    {KVT_FF_DB, "printerdata", KVT_PRINTERDATA_SIZE}, {KVT_FF_F8, "beginstamp", 0}, {KVT_FF_F7, "endstamp", 0},
    {KVT_Aa, "coordinate", 24}, {KVT_FF_F6, "enable", 0}, {KVT_FF_F5, "disable", 0},
    {KVT_FF_F4, "open", KVT_VARIABLE}, {KVT_FF_F3, "close", 0}, {KVT_FF_F2, "storeinit", 4},
    {KVT_FF_F1, "storestart", 20}, {KVT_FF_F0, "storestop", 2}, {KVT_00_EF, "storedispose", 0},
    {KVT_00_EE, "storeoutput", 38}, {KVT_FF_DE, "spoolformregister", 0},
    {KVT_FF_DD, "stopspoolformregister", 0}, {KVT_FF_DC, "startjobinfo", 0}, {KVT_FF_E7, "colormode", 6},
    {KVT_FF_ED, "startpage", 15}, {KVT_FF_EC, "setcoordinate", 28}, {KVT_FF_EB, "showpage", 0},
    {KVT_FF_EA, "endpage", 0}, {KVT_EE, "formregister", KVT_VARIABLE}, {KVT_EF, "formregisterend", 0},
    {KVT_EG, "skipped", KVT_VARIABLE}, {KVT_Eg, "formoverlayF", KVT_VARIABLE},
    {KVT_EH, "formdeclaration", KVT_VARIABLE}, {KVT_FF_E6, "openprinter", 0}, {KVT_FF_E5, "closeprinter", 4},
    {KVT_FF_E4, "getaddressinfo", 2}, {KVT_FF_DA, "closefaxheader", 0}, {KVT_FF_E3, "sendsheetuserform", 0},
    {KVT_FF_E2, "sendsheetdefault", 0}, {KVT_FF_E1, "sendsheetstring", 0}, {KVT_FF_DF, "faxinfo", KVT_FAXINFO_SIZE},
    {KVT_FF_E0, "sheetpaper", KVT_SHEETPAPER_SIZE}, {KVT_FI, "orientation", 1},
    {KVT_FF_D9, "addressinfo", KVT_VARIABLE}, {KVT_FF_D7, "jclheaders", KVT_VARIABLE},
    {KVT_FF_D6, "jobinfo", KVT_JOBINFO_SIZE}, {KVT_FF_D5, "layoutinfo", KVT_LAYOUTINFO_SIZE},
    {KVT_FF_D4, "pagectrl", KVT_PAGECTRL_SIZE}, {KVT_FF_D3, "spooltmpfile", 0}, {KVT_FF_D2, "stopspooltmpfile", 0},
    {KVT_FF_D1, "tmdata", KVT_VARIABLE}, {KVT_FF_CE, "exttmdata", KVT_VARIABLE},
    {KVT_FF_D0, "clientdata", KVT_CLIENTDATA_SIZE}, {KVT_FF_CF, "jcids", KVT_VARIABLE},
    {KVT_FF_BE, "hbinitialize", 0}, {KVT_FF_BD, "hbfinalize", 0}, {KVT_FF_BC, "hbstart", KVT_VARIABLE},
    {KVT_FF_BB, "hbend", KVT_VARIABLE}, {KVT_FF_BA, "hboutput", KVT_VARIABLE},
};
inline constexpr std::size_t KVT_RECORD_KIND_COUNT = sizeof kKvtRecordKinds / sizeof kKvtRecordKinds[0];
// Adding or removing a row stops the build until this number is changed as well. It checks the
// count only: a row with a repeated code or a wrong length still compiles.
static_assert(KVT_RECORD_KIND_COUNT == 130);

// The kind of a code, or null for a code the stream does not know.
constexpr const KvtRecordKind* kvt_record_kind(std::uint16_t code)
{
  // A linear search, since the table is not sorted by code. The loop variable has to be a
  // reference: the function returns its address, and the address of a copy would dangle. If two
  // rows shared a code, the later one would never be found.
  for (const KvtRecordKind& k : kKvtRecordKinds)
    if (k.code == code) return &k;
  // Only the whole 16-bit value counts. FF EE, for example, has no row and ends here, although 00
  // EE and the letters "EE" are known codes.
  return nullptr;
}
