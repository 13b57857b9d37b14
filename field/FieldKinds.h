#pragma once
// The numbers a field record gives its value kind (`allow`), its behaviour (`fieldType`) and the
// kind of an imported value. Values outside these tables occur in form files and are kept as
// read; the code treats them as the tables say "other values" behave.
#include <QLatin1String>
#include <QtGlobal>

// Value kinds; the design-mode editor lists them in this order, value = position + 1.
enum FieldAllow : qint32 {
    c_Allow_Anything = 1,
    c_Allow_Dollar = 2,
    c_Allow_Percent = 3,
    c_Allow_Number = 4,
    c_Allow_Date = 5,
    c_Allow_MultiPlaceDecimal = 6,
    c_Allow_Y2KDate = 7,
    c_Allow_KansasNumber = 8,
    c_Allow_2DBarcode = 9,
    c_Allow_BarcodeLibrary = 10,
};

// The editor's label of a value kind; empty outside 1-10.
inline QLatin1String allowLabel(qint32 allow)
{
    static constexpr const char* labels[] = {"Anything", "Dollar", "Percent", "Number", "Date",
                                             "Multi-place decimal", "Y2K date", "Kansas number",
                                             "2D barcode", "Barcode library"};
    return allow >= 1 && allow <= 10 ? QLatin1String(labels[allow - 1]) : QLatin1String();
}

inline bool isDateAllow(qint32 allow) { return allow == c_Allow_Date || allow == c_Allow_Y2KDate; }
inline bool isBarcodeAllow(qint32 allow) { return allow == c_Allow_2DBarcode || allow == c_Allow_BarcodeLibrary; }

enum FieldType : qint32 {
    c_FieldType_Plain = 1,
    c_FieldType_StaticText = 2,
    c_FieldType_Checkbox = 3,
    c_FieldType_ExclusiveCheckbox = 4,
    c_FieldType_Add = 5,
    c_FieldType_Subtract = 6,
    c_FieldType_Multiply = 7,
    c_FieldType_Divide = 8,
    c_FieldType_Checksum = 14,
    c_FieldType_Separated = 15,
    c_FieldType_Combined = 16,
    c_FieldType_OptionPicker = 30,
};

inline bool isCheckboxType(qint32 fieldType)
{
    return fieldType == c_FieldType_Checkbox || fieldType == c_FieldType_ExclusiveCheckbox;
}

// What kind of value the payroll-data fill hands a field.
enum ContentType : qint32 {
    c_ContentType_String = 1,
    c_ContentType_Date = 2,
    c_ContentType_Date_Calculation = 3,   // a date shifted by the date formula in the field's title
    c_ContentType_Checkbox_Value = 4,     // 0 or 1
    c_ContentType_Decimal = 5,
    c_ContentType_OptionPicker = 6,
    c_ContentType_Year = 7,
};
