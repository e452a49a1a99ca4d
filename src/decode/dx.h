#pragma once
// DX mode: the frames of a DX-cluster node. Spots ("DX de "), announcements ("To ALL", "To LOC"),
// weather ("WX de ") and propagation ("WWV de") lines go to the ALL list; each spotted station is
// placed on the map at its grid square or near its call's country (the prefix table
// SYSTEM\dxcalls.dat); the node's users become cluster users of the latest list; announcements
// go to the mail ring; the node's mail directory is kept in the header list.

#include <string>
#include <string_view>

struct Station;

constexpr int dxCallsCapacity = 1200;  // entries of the prefix table
constexpr int dxMailCapacity = 78;     // mail directory lines kept (header list rows 1..78)

// A mail directory line of the node ("-" in column 37, two blanks in columns 23-24): kept once in
// the header list, the oldest dropped when it is full. True when the line was such a line.
bool storeDxMail(Station& st, std::string_view line);
// The mail directory in descending text order, so the highest message numbers come first.
void sortDxMail(Station& st);
// Decodes the information field of a frame from the node (decode.line from decode.infoStart);
// sets decode.decodedRecord and commitNow when it placed a station.
void decodeDx(Station& st);
// The position near which a call (or a call-area key "#4", "*7") is placed: "/" DDMM   N "/"
// DDDMM   W, whole degrees of the prefix table moved at random by up to 2 degrees of latitude and
// 3 of longitude, the minutes' decimals blank. Empty when the table gives no position.
std::string lookupPrefix(Station& st, std::string_view key);
// Loads the prefix table once (a missing file goes to the error recovery); true when it is loaded.
bool loadDxCalls(Station& st);
// Labels the map with the prefixes of the table where they fall inside the map area.
void showDxPrefixes(Station& st);
// The filter of spots by band: asks for it, then shows the ALL list.
void selectDxSpotFilter(Station& st);
