// The window backend: the visible page in a resizable window, scaled to whole multiples across
// and shown at 4:3, the keyboard in the program's key form, the speaker as a square wave.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/platform_impl.h"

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
    if (audio_) SDL_CloseAudioDevice(audio_);
    if (scaled_) SDL_DestroyTexture(scaled_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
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
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      error = SDL_GetError();
      return false;
    }
    SDL_StartTextInput();
    openAudio();
    return true;
  }

  void present(const uint8_t* pixels, int width, int height, const std::array<uint32_t, 16>& palette, int firstRow,
               int lastRow) override {
    bool fresh = !texture_ || textureWidth_ != width || textureHeight_ != height;
    if (!ensureTexture(width, height)) return;
    if (fresh) {
      firstRow = 0;
      lastRow = height - 1;
    }
    firstRow = std::clamp(firstRow, 0, height - 1);
    lastRow = std::clamp(lastRow, firstRow, height - 1);
    // Only the rows that changed are converted and uploaded.
    rgb_.resize(static_cast<size_t>(width) * height);
    size_t from = static_cast<size_t>(firstRow) * width, to = static_cast<size_t>(lastRow + 1) * width;
    for (size_t i = from; i < to; ++i) rgb_[i] = 0xFF000000u | palette[pixels[i] & 15];
    SDL_Rect rows{0, firstRow, width, lastRow - firstRow + 1};
    SDL_UpdateTexture(texture_, &rows, rgb_.data() + from, width * 4);
    repaint();
  }

  void pumpEvents(std::vector<std::string>& keys) override {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) quit_ = true;
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      if (event.type == SDL_WINDOWEVENT &&
          (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
        repaint();
      if (event.type == SDL_KEYDOWN) keyDown(event.key.keysym, keys);
      if (event.type == SDL_TEXTINPUT) textInput(event.text.text, keys);
    }
  }

  bool quitRequested() override { return quit_; }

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
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* scaled_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0, scaledWidth_ = 0, scaledHeight_ = 0;
  std::vector<uint32_t> rgb_;
  bool quit_ = false;
  bool textAfterKey_ = false;
  SDL_AudioDeviceID audio_ = 0;
  Speaker speaker_;

  // Shows the last picture again (after a present, a resize or an expose).
  void repaint() {
    if (!texture_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    drawScaled(textureWidth_, textureHeight_);
    SDL_RenderPresent(renderer_);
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
  }

  bool ensureTexture(int width, int height) {
    if (texture_ && textureWidth_ == width && textureHeight_ == height) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    textureWidth_ = width;
    textureHeight_ = height;
    if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    return texture_ != nullptr;
  }

  // Whole multiples across (and of the rows, into a texture of its own), then a smooth vertical
  // fit to 4:3, so that columns stay crisp and no row is drawn thicker than its neighbours.
  void drawScaled(int width, int height) {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    int destW = outW, destH = outW * 3 / 4;
    if (destH > outH) {
      destH = outH;
      destW = outH * 4 / 3;
    }
    int across = destW / width;
    if (across >= 1) {
      destW = across * width;
      destH = destW * 3 / 4;
    }
    SDL_Rect dest{(outW - destW) / 2, (outH - destH) / 2, destW, destH};
    int down = (destH + height - 1) / height;
    if (across < 1 || !ensureScaled(width * across, height * down)) {
      SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
      return;
    }
    SDL_SetRenderTarget(renderer_, scaled_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, scaled_, nullptr, &dest);
  }

  bool ensureScaled(int width, int height) {
    if (!(SDL_GetRendererInfo(renderer_, &info_) == 0 && (info_.flags & SDL_RENDERER_TARGETTEXTURE))) return false;
    if (scaled_ && scaledWidth_ == width && scaledHeight_ == height) return true;
    if (scaled_) SDL_DestroyTexture(scaled_);
    scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    scaledWidth_ = width;
    scaledHeight_ = height;
    if (scaled_) SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
    return scaled_ != nullptr;
  }
  SDL_RendererInfo info_{};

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
