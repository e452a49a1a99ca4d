// The window backend: the visible page in a resizable window, scaled to whole multiples across
// and shown at 4:3, the keyboard in the program's key form, the speaker as a square wave.

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <memory>

#include "platform/platform_impl.h"
#include "platform/sdl/descriptor_watch.h"
#include "platform/sdl/window_fit.h"

namespace {

constexpr int kSampleRate = 44100;
constexpr double kTicksPerSecond = 18.2;
constexpr size_t kMostTones = 256;  // a runaway caller cannot queue minutes of sound

std::string extendedKey(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// The speaker: tones queued by the program, played by SDL's audio thread.
struct Speaker {
  struct Queued {
    double frequency;
    long samplesLeft;
  };
  std::deque<Queued> queue;
  double phase = 0;

  void fill(int16_t* out, int count) {
    for (int i = 0; i < count; ++i) {
      while (!queue.empty() && queue.front().samplesLeft <= 0) queue.pop_front();
      if (queue.empty()) {
        out[i] = 0;
        continue;
      }
      Queued& tone = queue.front();
      --tone.samplesLeft;
      if (tone.frequency < 37) {
        out[i] = 0;
        continue;
      }
      phase += tone.frequency / kSampleRate;
      phase -= std::floor(phase);
      out[i] = phase < 0.5 ? 6000 : -6000;
    }
  }

  static void callback(void* self, Uint8* stream, int bytes) {
    static_cast<Speaker*>(self)->fill(reinterpret_cast<int16_t*>(stream), bytes / 2);
  }
};

class SdlBackend : public Backend {
 public:
  ~SdlBackend() override {
    watch_.reset();  // its thread posts events: it ends before SDL does
    if (audio_) SDL_CloseAudioDevice(audio_);
    if (staging_) SDL_FreeSurface(staging_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  bool open(std::string& error) {
    // The platform keeps its own SIGINT/SIGTERM handling.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      return false;
    }
    int scale = initialScale();
    window_ = SDL_CreateWindow("tarn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      error = SDL_GetError();
      return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    // The window's own picture memory: the rows that changed are scaled into it and only they are
    // sent to the display. On X11 its shared-memory image takes just those rows, where a GL
    // framebuffer would repaint the whole window for every change.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string_view(driver) == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(window_)) {
      error = SDL_GetError();
      return false;
    }
    SDL_StartTextInput();
    openAudio();
    startWatch();
    return true;
  }

  void present(const uint8_t* pixels, int width, int height, const std::array<uint32_t, 16>& palette,
               const std::vector<RowRun>& rows) override {
    size_t size = static_cast<size_t>(width) * height;
    bool whole = rgb_.size() != size || pageWidth_ != width || palette != palette_;
    rgb_.resize(size);
    pageWidth_ = width;
    pageHeight_ = height;
    palette_ = palette;
    // Only the rows that changed are converted (all of them for a new size or palette).
    auto convert = [&](int first, int last) {
      for (size_t i = static_cast<size_t>(first) * width; i < static_cast<size_t>(last + 1) * width; ++i)
        rgb_[i] = 0xFF000000u | palette[pixels[i] & 15];
    };
    if (whole) {
      convert(0, height - 1);
      repaint();
      return;
    }
    std::vector<RowRun> clamped;
    for (const RowRun& run : rows) {
      RowRun r{std::clamp(run.first, 0, height - 1), std::clamp(run.last, 0, height - 1)};
      if (r.first > r.last) continue;
      convert(r.first, r.last);
      clamped.push_back(r);
    }
    paint(clamped);
  }

  void pumpEvents(std::vector<std::string>& keys) override {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) quit_ = true;
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) repaint();
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
        SDL_UpdateWindowSurface(window_);
      if (event.type == SDL_KEYDOWN) keyDown(event.key.keysym, keys);
      if (event.type == SDL_TEXTINPUT) textInput(event.text.text, keys);
    }
  }

  bool quitRequested() override { return quit_; }

  // SDL's own wait sleeps on the display until an event comes; the descriptors are watched by a
  // thread of their own that posts an event when one turns readable. Without that thread they are
  // looked at between slices of the wait: short ones while a port is watched, longer ones while
  // only the quit signal's pipe is (a signal may not cut SDL's wait short).
  void waitForEvents(const std::vector<int>& descriptors, double seconds) override {
    std::vector<pollfd> watched;
    for (int fd : descriptors) watched.push_back({fd, POLLIN, 0});
    // Bytes already there end the wait without the watching thread's round trip.
    if (::poll(watched.data(), watched.size(), 0) > 0) return;
    if (watch_) {
      watch_->watch(descriptors);
      SDL_WaitEventTimeout(nullptr, waitMilliseconds(seconds));
      return;
    }
    double slice = descriptors.size() > 1 ? 0.01 : 0.2;
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::min(seconds, 1e7));
    for (;;) {
      double left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
      if (left <= 0) return;
      if (SDL_WaitEventTimeout(nullptr, waitMilliseconds(std::min(left, slice))) == 1) return;
      if (::poll(watched.data(), watched.size(), 0) > 0) return;
    }
  }

  void playTone(const Tone& tone) override {
    if (!audio_) return;
    SDL_LockAudioDevice(audio_);
    if (tone.ticks <= 0) {
      // A tone of no length silences the speaker, as on the PC.
      speaker_.queue.clear();
    } else if (speaker_.queue.size() < kMostTones) {
      long samples = std::lround(std::min(tone.ticks, 18.2 * 60) / kTicksPerSecond * kSampleRate);
      speaker_.queue.push_back({tone.frequency, samples});
    }
    SDL_UnlockAudioDevice(audio_);
    SDL_PauseAudioDevice(audio_, 0);
  }

  bool isHeadless() const override { return false; }

 private:
  SDL_Window* window_ = nullptr;
  // The last picture as 0xAARRGGBB, its size and palette, and its fit into the window as the
  // window was when it was last painted whole.
  std::vector<uint32_t> rgb_;
  int pageWidth_ = 0, pageHeight_ = 0;
  std::array<uint32_t, 16> palette_{};
  WindowFit fit_;
  int fitWindowWidth_ = -1, fitWindowHeight_ = -1;
  // Where the picture is drawn when the window's memory is not 32-bit RGB: then copied into it.
  SDL_Surface* staging_ = nullptr;
  bool quit_ = false;
  bool textAfterKey_ = false;
  SDL_AudioDeviceID audio_ = 0;
  Speaker speaker_;
  // Watches the descriptors of a wait (null when its thread could not be started).
  std::unique_ptr<DescriptorWatch> watch_;

  static int waitMilliseconds(double seconds) {
    return static_cast<int>(std::ceil(std::clamp(seconds, 0.0, 1e6) * 1000));
  }

  // The watching thread posts an event of the program's own type, which ends SDL's wait; the
  // event itself means nothing and is dropped with the others pumped.
  void startWatch() {
    Uint32 type = SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1)) return;
    watch_ = std::make_unique<DescriptorWatch>([type] {
      SDL_Event event{};
      event.type = type;
      SDL_PushEvent(&event);
    });
    if (!watch_->running()) watch_.reset();
  }

  // Paints the whole window from the last picture (after a new picture size or palette, or a
  // resize).
  void repaint() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    fitWindowWidth_ = -1;
    std::vector<RowRun> all;
    if (pageHeight_ > 0) all.push_back({0, pageHeight_ - 1});
    paint(all);
  }

  // Scales the page rows of `rows` into the window and sends the window rows they make to the
  // display; the whole window when its size changed since it was last painted.
  void paint(const std::vector<RowRun>& rows) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || pageHeight_ <= 0) return;
    bool whole = surface->w != fitWindowWidth_ || surface->h != fitWindowHeight_;
    if (whole) {
      fit_ = fitWindow(surface->w, surface->h, pageWidth_, pageHeight_);
      fitWindowWidth_ = surface->w;
      fitWindowHeight_ = surface->h;
    }
    SDL_Surface* target = surface;
    bool direct =
        surface->format->format == SDL_PIXELFORMAT_ARGB8888 || surface->format->format == SDL_PIXELFORMAT_RGB888;
    if (!direct) {
      if (!staging_ || staging_->w != surface->w || staging_->h != surface->h) {
        if (staging_) SDL_FreeSurface(staging_);
        staging_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!staging_) return;
      }
      target = staging_;
    }
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    std::vector<SDL_Rect> rects;
    if (whole) {
      SDL_FillRect(target, nullptr, 0xFF000000u);
      drawRows(target, 0, fit_.height - 1);
      rects.push_back({0, 0, surface->w, surface->h});
    } else {
      for (const RowRun& run : rows) {
        auto [first, last] = fit_.windowRows(run.first, run.last);
        if (first > last) continue;
        drawRows(target, first, last);
        SDL_Rect rect{fit_.x, fit_.y + first, fit_.width, last - first + 1};
        if (!rects.empty() && rects.back().y + rects.back().h >= rect.y) {
          rects.back().h = std::max(rects.back().y + rects.back().h, rect.y + rect.h) - rects.back().y;
        } else {
          rects.push_back(rect);
        }
      }
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (rects.empty()) return;
    if (!direct) {
      for (SDL_Rect rect : rects) SDL_BlitSurface(staging_, &rect, surface, &rect);
    }
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  }

  void drawRows(SDL_Surface* target, int first, int last) {
    fit_.draw(rgb_.data(), pageWidth_, static_cast<uint32_t*>(target->pixels), target->pitch / 4, first, last);
  }

  static int initialScale() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 1;
    int scale = std::min(mode.w * 9 / 10 / 640, mode.h * 9 / 10 / 480);
    return std::clamp(scale, 1, 3);
  }

  void openAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound card: the station runs silent
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = Speaker::callback;
    want.userdata = &speaker_;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    // Without a device the subsystem would only keep its device-search thread waking the program.
    if (!audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void keyDown(const SDL_Keysym& sym, std::vector<std::string>& keys) {
    std::string key = mapKey(sym);
    // Alt and Ctrl with a letter may also come as text; that text is not a second key.
    textAfterKey_ = !key.empty() && (sym.mod & (KMOD_LALT | KMOD_CTRL));
    if (!key.empty()) keys.push_back(key);
  }

  static std::string mapKey(const SDL_Keysym& sym) {
    // Only the left Alt: the right one is AltGr on many keyboards and types characters.
    bool ctrl = sym.mod & KMOD_CTRL, alt = sym.mod & KMOD_LALT, numLock = sym.mod & KMOD_NUM;
    SDL_Keycode k = sym.sym;
    if (k >= SDLK_a && k <= SDLK_z) {
      if (alt) return extendedKey(altScanCode(static_cast<char>('A' + (k - SDLK_a))));
      if (ctrl) return std::string(1, static_cast<char>(1 + (k - SDLK_a)));
      return "";  // typed letters arrive as text
    }
    if (k >= SDLK_F1 && k <= SDLK_F10) return extendedKey(59 + (k - SDLK_F1));
    switch (k) {
      case SDLK_UP:
        return extendedKey(72);
      case SDLK_DOWN:
        return extendedKey(80);
      case SDLK_LEFT:
        return extendedKey(75);
      case SDLK_RIGHT:
        return extendedKey(77);
      case SDLK_PAGEUP:
        return extendedKey(ctrl ? 132 : 73);
      case SDLK_PAGEDOWN:
        return extendedKey(ctrl ? 118 : 81);
      case SDLK_HOME:
        return extendedKey(71);
      case SDLK_END:
        return extendedKey(79);
      case SDLK_INSERT:
        return extendedKey(82);
      case SDLK_DELETE:
        return extendedKey(83);
      case SDLK_ESCAPE:
        return "\x1b";
      case SDLK_TAB:
        return "\t";
      case SDLK_BACKSPACE:
        return "\b";
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        return "\r";
      default:
        break;
    }
    if (numLock) return "";
    // The keypad without NumLock is the PC's cursor pad.
    switch (k) {
      case SDLK_KP_8:
        return extendedKey(72);
      case SDLK_KP_2:
        return extendedKey(80);
      case SDLK_KP_4:
        return extendedKey(75);
      case SDLK_KP_6:
        return extendedKey(77);
      case SDLK_KP_9:
        return extendedKey(ctrl ? 132 : 73);
      case SDLK_KP_3:
        return extendedKey(ctrl ? 118 : 81);
      case SDLK_KP_7:
        return extendedKey(71);
      case SDLK_KP_1:
        return extendedKey(79);
      case SDLK_KP_0:
        return extendedKey(82);
      case SDLK_KP_PERIOD:
        return extendedKey(83);
      default:
        return "";
    }
  }

  // Printable text in code page 437: ASCII as it is, and the few other characters a station
  // types (the degree sign); anything else is not a key of the PC keyboard.
  void textInput(const char* utf8, std::vector<std::string>& keys) {
    if (textAfterKey_) {
      textAfterKey_ = false;
      return;
    }
    std::string_view text(utf8);
    for (size_t i = 0; i < text.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 32 && c < 127) {
        keys.push_back(std::string(1, static_cast<char>(c)));
      } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xB0) {
        keys.push_back(std::string(1, static_cast<char>(248)));
        ++i;
      }
    }
  }
};

}  // namespace

std::unique_ptr<Backend> makeSdlBackend(std::string& error) {
  auto backend = std::make_unique<SdlBackend>();
  if (!backend->open(error)) return nullptr;
  return backend;
}
