// In-memory records of the device description, one structure per category,
// each starting with the common record header.
#pragma once

#include "core/ddd/ddd_types.h"

// Small parts of records (list elements).
struct DddIdElem {            // kind 515
  DddRecord hdr;
  WORD value;
};

struct DddPoint {             // kind 519
  DddRecord hdr;
  WORD x;
  WORD y;
};

struct DddCondition {         // kind 517, or 521 with a connector
  DddRecord hdr;
  WORD first;
  BYTE compare;
  WORD setting;               // DDM ID
  DddValue value;
  BYTE connector;             // kind 521 only
};

struct DddImStruct {          // kind 518
  DddRecord hdr;
  WORD x;
  WORD y;
  DddIdElem image;
};

struct DddStrData {           // kind 520
  DddRecord hdr;
  DddName text;
};

struct DddIndexedTray {       // kind 526
  DddRecord hdr;
  WORD a;
  WORD b;
  WORD c;
};

// A value kept in a 4-byte slot, or the string pointer for type 6.
union DddSlot {
  BYTE bytes[4];
  WCHAR* text;
};

struct DddSlotValue {         // kind 527
  DddRecord hdr;
  WORD type;
  WORD size;
  DddSlot slot;
  BYTE owned;
};

template <typename T>
struct DddList {
  WORD count;
  T* items;
};

using DddIdList = DddList<DddIdElem>;
using DddCondList = DddList<DddCondition>;

// Categories 3 and 4.
struct DddOption {
  DddRecord hdr;
  DddName name;
  DddIdElem elemA;
  DddIdList listB;
  DddIdList listC;
  WORD optionField;
  WORD defaultPos;            // 1-based in items
  DddIdList items;
  DddIdElem icon;
  DddName name2;              // from format 0x400
};

// Categories 13 and 14.
struct DddOptionItem {
  DddRecord hdr;
  DddName name;
  DddIdElem elemD;
  DddIdList listE;
  DddIdList listF;
  WORD refCategory;
  DddIdElem refId;
  DddValue value;
  DddIdElem icon;
  BYTE valueOwned;
};

// Categories 5 and 6.
struct DddTray {
  DddRecord hdr;
  DddName name;
  DddName name2;              // from format 0x400
  DddPoint lower;
  DddPoint upper;
  WORD trayField;
  DddIdList papers;
  DddIdList feeds;
  BYTE trayByte;              // from format 0x200
  WORD sizeId;                // kept so the size can be completed after reading
};

// Categories 7 and 8.
struct DddConstraint {
  DddRecord hdr;
  DddCondition subject;
  WORD constraintField;
  DddName text;
  DddCondList conditions;     // with connectors
  DddCondList solutions;
};

// Category 9.
struct DddImCondition {
  DddRecord hdr;
  DddCondList conditions;
  DddImStruct image;
};

// Category 10.
struct DddPaper {
  DddRecord hdr;
  DddName name;
  WORD paperByte;
  DddPoint paperLower;        // width, height
  DddPoint paperUpper;
  DddPoint marginLower;       // left, bottom
  DddPoint marginUpper;       // right, top
  DddPoint imageableLower;
  DddPoint imageableUpper;
  WORD field1;
  WORD field2;
  BYTE field3;                // from format 0x200
  DddPoint sizeDLower;        // from format 0x200 when size ID D is not 0
  DddPoint sizeDUpper;
  WORD additionalFlags;       // from format 0x500
  WORD sizeIdA;
  WORD sizeIdC;
  WORD sizeIdB;
  WORD sizeIdD;
};

// Category 11.
struct DddFont {
  DddRecord hdr;
  DddName name;
  WORD substCount;
  WCHAR** substNames;
  WORD name2Size;
  WORD secondCount;
  WCHAR* name2;
  WCHAR** secondNames;
  DWORD metricsSize;
  BYTE* metrics;              // read mode 1 only
  WORD additionalFlags;
  WORD valueCount;            // from format 0x400
  DddSlotValue* values;
};

// Category 12.
struct DddImage {
  DddRecord hdr;
  WORD width;
  WORD height;
  DWORD bitmapSize;           // bytes at bitmap (data size less the 14-byte file header)
  BYTE* bitmap;               // read mode 1 only
};

// Category 15.
struct DddQJCL {
  DddRecord hdr;
  DddCondList conditions;
  DddName command;
  DddName argument;
  WORD valueSetting;
  WORD additionalFlags;       // from format 0x500
};

// Category 16.
struct DddKVT {
  DddRecord hdr;
  DddCondList conditions;
  BYTE byte1;
  BYTE byte2;
  WORD dataSize;
  BYTE* data;
};

// Category 17.
struct DddSize {
  DddRecord hdr;
  DddPoint lower;
  DddPoint upper;
};

// Kind 522.
struct DddIconRaw {
  DddRecord hdr;
  WORD size;
  BYTE* bytes;
};

// Category 18.
struct DddIcon {
  DddRecord hdr;
  DddIconRaw* raw;
};

// Category 19.
struct DddPaperType {
  DddRecord hdr;
  DddName name;
  DddName name2;              // from format 0x400
  BYTE duplex;
};

// Category 20.
struct DddGroupedValues {
  DddRecord hdr;
  WORD groupField;
  BYTE elementType;
  WORD elementSize;
  WORD elementCount;
  BYTE* elements;             // in the file image
  BYTE owned;
};

// Category 21.
struct DddFavoriteSetting {
  WORD setting;
  WORD type;
  WORD size;
  DddSlot slot;
  BYTE owned;
};

struct DddFavorite {
  DddRecord hdr;
  DddName name;
  WORD settingCount;
  DddFavoriteSetting* settings;
};

// Category 22.
struct DddAdcQuery {
  DddRecord hdr;
  WORD field1;
  WORD field2;
  WORD typeA;
  WORD sizeA;
  WORD typeB;
  WORD additionalFlags;
  WORD field3;
  DddList<DddStrData> strings;
  DddList<DddSlotValue> values;
};

// Category 23.
struct DddTrayIndex {
  DddRecord hdr;
  DddCondList conditions;
  DddList<DddIndexedTray> trays;
};

// Kind 523: what a property-sheet control needs of one choice.
struct DddGUIData {
  DddRecord hdr;
  WCHAR* name;
  void* value;
  WORD type;
  DddIconRaw* icon;
};
