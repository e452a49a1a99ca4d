#pragma once
// State owned by the weather subsystem (composed into Station).

#include <string>

struct WeatherState {
};
