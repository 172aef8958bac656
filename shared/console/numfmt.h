#pragma once
// Number output as the programs print it: plain items, conversions to text, the
// pictures of formatted output, and the number form of the score files.
#include <string>
#include <string_view>

namespace gamepack {

// A number converted to text: a leading blank or a minus sign, at most seven
// significant digits, no leading zero before the point (0.4 gives " .4", -12.5 gives
// "-12.5", 500 gives " 500"). Very large or small values use an exponent ("1E+08").
std::string number_text(double v);

// A number written as a plain item: number_text followed by one blank.
std::string number_item(double v);

// A number through a picture of '#' digit positions, ',' (thousands separators,
// anywhere before the point), '.' (the decimal point) and an optional trailing
// '-' (a minus after negative values, a blank otherwise). Text before and after the
// number part of the picture is copied. A value too wide for the picture is printed
// whole with a leading '%', as the display of the time did.
// A picture without a number field shows only its literal text.
std::string format_number(std::string_view picture, double v);

// A text through a string field "\  \": as wide as the field, left-aligned, cut or
// padded with blanks. `picture` is the field itself.
std::string format_text(std::string_view picture, std::string_view text);

// The whole of a picture that mixes literal text, string fields and number fields,
// filled from the values in order: each field takes the next value of its kind.
// Used for lines such as "\   \  Score ###,###  Speed #.##  \   \".
//
// How fields are found, reading the picture from the left:
// - A number field starts at a '#', or at a '.' directly followed by a '#'. It runs on
//   over '#' and ',' (a ',' only while more '#', ',' or the point follow it, so the
//   comma of "###, ###" stays text), then over at most one '.' and the '#' after it,
//   and ends with one '-' when one follows (the trailing minus). Every '#' and ','
//   before the point is one position of the whole part.
// - A string field is '\', any number of blanks, '\' ("\\" is two wide).
// - Everything else is copied as it stands, including a lone '\', ',', '.' or '-'.
// Output stops at the first field that has no value of its kind left (as PRINT USING
// stopped when its list ran out); values left over are ignored. Number fields hold the
// value as a single-precision number rounded to seven significant digits, then
// rounded half away from zero at the field's last decimal. A zero whole part shows as
// "0" when the field has room for it ("#.##" with -0.4 gives "-.40"); a value that
// rounds to zero carries no minus.
struct UsingValue {
    bool is_text;
    std::string text;
    double number;
    UsingValue(std::string_view t) : is_text(true), text(t), number(0) {}
    UsingValue(const char* t) : is_text(true), text(t), number(0) {}
    UsingValue(const std::string& t) : is_text(true), text(t), number(0) {}
    UsingValue(double n) : is_text(false), number(n) {}
    UsingValue(int n) : is_text(false), number(n) {}
};
std::string format_using(std::string_view picture, std::initializer_list<UsingValue> values);

// The number form of the score files: no blanks, a minus sign when negative, no
// leading zero, at most seven significant digits (500, .4, -12.5, 0).
std::string score_number(double v);

// Reads a number as the score-file reader does: optional blanks, an optional sign,
// digits with an optional point and exponent. Returns false when `text` holds no
// number at all, or one beyond the range of a single-precision number; text after the
// number is ignored. The exponent letter may be E or D, in either case.
bool parse_number(std::string_view text, double& out);

}  // namespace gamepack
