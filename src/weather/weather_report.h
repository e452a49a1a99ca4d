#pragma once
// The own weather report typed in by the operator, and the one-line weather read-out of a
// station on the status line (row 1, columns 17-50).

#include <string>
#include <string_view>

struct Station;

// The operator's weather report (WX "EnterWX"): wind, temperature, dew point, rain or snow and
// pressure, asked one by one on the prompt line, become the own record's weather fields; the
// remarks become the own latest record's text, and the own report is sent again soon. Answers
// that are not numbers give no field (a wind or temperature that cannot be read counts as 0);
// every value is kept within its field's width.
void enterWeatherReport(Station& st);

// The weather read-out of position record `station` at row 1, column 17.
void showWeatherReadout(Station& st, int station);
// The same for a record that is not (yet) stored.
void showWeatherRecord(Station& st, std::string_view record);
// Row 1, columns 17-50: `text` cut or padded to the 34 columns, written and framed in `colour`.
void showReadoutField(Station& st, std::string_view text, int colour);
