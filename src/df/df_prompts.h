#pragma once
// The prompt-line questions of the DF entries.

#include <string>
#include <string_view>

struct Station;

// A typed answer on the prompt line.
std::string typedAnswer(Station& st, std::string_view prompt, int maxLength = 12);
// A typed number (digits with at most one decimal point, a leading minus allowed); false for an
// empty or unreadable answer, which leaves `value` as it was.
bool typedNumber(Station& st, std::string_view prompt, double& value);
// One key answered on the prompt line to `prompt` as it stands; "" for Enter or no key in 20 s.
std::string promptKey(Station& st, std::string_view prompt);
