#pragma once
// Position text and decimal degrees: the one place that turns a computed position into record text
// and record text into a position, so every writer and reader of positions agrees.
//
// Record text: latitude "DDMM.mmN" (8 characters, columns 26-33 of a position record) and longitude
// "DDDMM.mmW" (9 characters, columns 35-43), degrees zero-padded. Minutes are written from their
// display form and cut, not rounded: whole minutes leave the decimals blank ("3830   N"), and
// minutes below 0.1 keep only their hundredths digit ("3800.05N").
// Degrees: latitude north positive, longitude WEST positive (east negative).

#include <string>
#include <string_view>

struct PositionText {
  std::string latitude;   // always 8 characters
  std::string longitude;  // always 9 characters
};

struct Degrees {
  float latitude = 0;   // north positive
  float longitude = 0;  // west positive
};

// The record text of a position. The minutes are worked out in double precision and shown to seven
// significant digits before they are cut, so a position given exactly (76.0125) writes exactly
// (07600.75W); a single-precision value passes in as it stands. Values outside -90..90 and
// -180..180 are held to the nearest bound and not-a-number reads as 0, so the texts keep their
// widths.
PositionText formatPosition(double latitude, double longitude);
// The two halves on their own: "DDMM.mmN" and "DDDMM.mmW".
std::string formatLatitude(double latitude);
std::string formatLongitude(double longitude);

// The position in columns 26-43 of a position record or report line. Missing or unreadable
// columns read as 0, so a record without a position gives 0, 0 (which callers take as none).
Degrees positionToDegrees(std::string_view record);
