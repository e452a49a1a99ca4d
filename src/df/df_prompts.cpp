// Prompt-line questions for the DF entries.

#include "df/df_prompts.h"

#include "core/screen.h"
#include "core/station_state.h"
#include "core/text.h"

std::string typedAnswer(Station& st, std::string_view prompt, int maxLength) {
  clearPromptLine(st);
  // Trimming turns an answer of blanks into an empty one, which enterDfBearing takes like "0".
  return trim(lineInput(st, prompt, maxLength));
}

bool typedNumber(Station& st, std::string_view prompt, double& value) {
  return plainNumber(typedAnswer(st, prompt), value);
}

std::string promptKey(Station& st, std::string_view prompt) {
  clearPromptLine(st);
  st.platform.print(prompt);
  double mark = st.platform.timer();
  for (;;) {
    std::string key = st.platform.inkey();
    if (!key.empty()) {
      st.keyboard.lastKeyTime = st.platform.timer();
      // Upper case lets callers test one form: a typed "p" matches the "P" in enterDfBearing.
      return key == "\r" ? "" : upper(key);
    }
    // A clock that jumps back makes the wait negative; ending here keeps the prompt from
    // outlasting its 20 seconds.
    double waited = st.platform.timer() - mark;
    if (waited < 0 || waited >= 20) return "";
    st.platform.waitForInput(0.05, 20 - waited, {});
  }
}
