#pragma once
// The one interface through which the station reaches the machine.
//
// If you want to port tarn to a system not covered by our backends (sdl/ and headless/), this is
// the place to start. Everything the program needs from the outside world is declared here: the
// screen, the keyboard, the speaker, the clock, the serial ports and the files. Nothing outside
// platform/ includes an operating-system header.
//
// The screen is two pages of an indexed 16-colour framebuffer kept in memory (640x350 or
// 640x200). The program draws into the drawing page; the visible page is what a person sees. The
// drawing primitives below are implemented once, over that memory, for every backend; a backend
// (class Backend) only presents the visible page (a window, or nothing at all) and feeds keys,
// sound and quit requests. So a port needs a new Backend, not new drawing code. A backend may
// ignore the speaker and the text cursor. Every character printed is also kept in a text-cell
// shadow of its page (what a person would read), which tests and `--text` read.
//
// Coordinates are pixels, x to the right from 0, y downward from 0. Every primitive clips to the
// page: drawing outside it is silently dropped, never an error, and costs no more than what is
// visible. Colours are palette indices 0..15 (0 black .. 15 white); a value outside that range is
// taken modulo 16 (and in the two-colour mode any colour but 0 is 1).
//
// Headless runs record what a window would have shown or played: the pages and text shadows
// (pagePixels, textRow, visibleText, writePng, writeText) and the recent tones (tonesPlayed). Keys
// come from the key script; the clock is the virtual one when --clock is given.
//
// Notable events (a port opened or lost, a backup written, a fatal error) go to standard error one
// line each with the program's time (logEvent), so that a service manager's journal shows them.
//
// Waiting: the program keeps its blocking style (a prompt waits for its answer). Every wait polls
// `poll()`, which pumps window events and presents the visible page at most 60 times a second. A quit
// request (window closed, SIGINT/SIGTERM/SIGHUP) is latched there and taken where the program
// waits for the operator: the next key read throws `EndProgram`, unless a change to the station's
// tables is in progress (holdQuit), and the main loop takes it before each pass. So every other
// wait runs to its end and the program never stops half way through an update. `--run-for` ends
// the program at any poll (it writes no backup). `main` catches EndProgram. A wait that repeats
// must call sleep(), waitForInput() or idle() between its polls: on the virtual clock nothing else
// moves time. On the real clock these block on the ports' descriptors (SerialPort::wake), a pipe
// the quit signals write to and the window's events, so an idle program wakes only when
// something is due.
//
// The platform calls nothing of the program; every folder calls it. It offers ports but holds no
// TNC simulator: the program supplies the "sim" port (PlatformOptions::openSimPort, tools/tncsim).
//
// Nothing here is thread-safe; the program is single-threaded (the window backend's sound runs
// on SDL's audio thread behind its own lock, and a thread of the window backend's that only polls
// tells its waits when a descriptor turns readable).

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Thrown out of any wait when the program must end; `status` is the exit status.
struct EndProgram {
  int status = 0;
  bool tncRestored = false;  // the quit command has already given the TNC back its own settings
};

// The 16 palette entries by the colour a mode set gives them (setPalette can change what an entry
// shows; the program names entries by these colours all the same).
constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kGreen = 2;
constexpr int kCyan = 3;
constexpr int kRed = 4;
constexpr int kMagenta = 5;
constexpr int kBrown = 6;
constexpr int kLightGrey = 7;
constexpr int kDarkGrey = 8;
constexpr int kLightBlue = 9;
constexpr int kLightGreen = 10;
constexpr int kLightCyan = 11;
constexpr int kLightRed = 12;
constexpr int kLightMagenta = 13;
constexpr int kYellow = 14;
constexpr int kWhite = 15;

// A run-time error that the program traps and hands to the recovery routine (`recover`).
// Codes: 53 file not found, 52 bad file number, 64 bad file name, 62 input past end,
// 76 path not found, 57 device I/O, 69 buffer overflow, 7 out of memory, 5 illegal function call.
struct TrappedError {
  int code = 0;
};

class SerialPort;
class Backend;

// What a wait for a port's input watches (SerialPort::wake): the descriptor that turns readable
// when bytes arrive (-1 none), and the seconds from now after which the port wants to be looked at
// whatever its descriptor says (a simulator's next line, a lost link's next attempt to come
// back). `programClock` says that input comes only as the program's clock moves (a simulator,
// "none"): the virtual clock may then run on to `within` without looking at the port.
struct PortWake {
  int descriptor = -1;
  double within = 0.01;
  bool programClock = false;
};

// Opens the port of a "sim" binding on the program clock `clock` (seconds since the start),
// replaying the capture at host path `capturePath` ("" for none). Null, with `error` filled, when it
// cannot. The platform holds no TNC simulator: the program supplies one (tools/tncsim).
using SimPortFactory = std::function<std::unique_ptr<SerialPort>(
    std::function<double()> clock, const std::string& binding, const std::string& capturePath, std::string& error)>;

// What the command line asks of the platform (parsed by main.cpp).
struct PlatformOptions {
  std::string stationDir;               // the station directory (holds SYSTEM/, MAPS/, ...)
  std::array<std::string, 4> comSpecs;  // COM1..COM4 port bindings; empty = default /dev/ttyS(n-1)
  std::string tncLog;                   // append every byte written to the TNC port here
  std::string soundLog;                 // append one line per tone played here
  bool headless = false;
  std::optional<std::string> clockStart;  // ISO local time: run on the virtual clock
  std::string keys;                       // key script (already read from --keys-file when given)
  double runFor = 0;                      // end after this many clock seconds (0 = never)
  std::string screenshot;                 // PNG of the visible page at the end
  std::string textOut;                    // text-cell shadow at the end
  std::string display = "VGA";            // "VGA", "EGA" or "CGA": which display probes succeed
  SimPortFactory openSimPort;             // opens "sim" bindings; unset, they fail to open
  // A backend of the caller's (tests, benchmarks) in place of the window or the headless one.
  std::function<std::unique_ptr<Backend>()> backend;
};

// A rectangle of pixels taken with getBlock and put back with putXor.
struct PixelBlock {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row-major colour indices
};

// What a drawing wrote, kept to be put down again at other places with putStamp: the pixels
// as rows relative to an origin, eight to a word with a mask of those written, the pixels of the page that must not
// hold a colour, or must, for the drawing to come out the same there, and the filled boxes whose whole text cells the
// drawing blanks in the text shadow.
struct PixelStamp {
  struct Rect {
    int left = 0, top = 0, right = -1, bottom = -1;
  };
  struct Row {
    int dx = 0, dy = 0, words = 0;
    size_t at = 0;  // the row's words are colours[at .. at + words) and masks[at .. at + words)
  };
  struct Guard {
    int dx = 0, dy = 0, length = 0, colour = 0;  // none of these pixels may hold `colour`
  };
  std::vector<Row> rows;
  std::vector<uint64_t> colours;  // in page byte order, 0 where the mask is
  std::vector<uint64_t> masks;    // 0xFF in each byte written
  std::vector<Guard> guards;
  std::vector<Guard> required;  // every one of these pixels must hold `colour`
  std::vector<Rect> blanked;
  Rect reach;  // every pixel written: it must lie a pixel inside the page
  Rect reads;  // every pixel the drawing reads or draws: the text waiting there is drawn first

  // How putStamp puts the stamp down on a page of the size it was last put on, worked out from
  // the fields above when it is first put there (they are not changed once it has been): where
  // its origin may go, the words written as offsets from the origin, and the guarded pixels read
  // a word at a time.
  struct PlacedWord {
    int64_t offset = 0;
    uint64_t keep = 0;    // the page's bits the word leaves (for a guard, the bytes not looked at)
    uint64_t colour = 0;  // the bits it puts (for a guard, its colour in every byte)
  };
  struct Placed {
    int width = 0, height = 0;                // the page's size, 0 until worked out
    size_t rows = 0, words = 0, guarded = 0;  // the sizes of the fields it was worked out from
    // Whether it fits the page: kNothing when it writes no pixel, kNowhere when no origin keeps
    // it a pixel inside the page; else the origins that do are left..left + across,
    // top..top + down.
    enum Fit : uint8_t { kOnPage, kNothing, kNowhere } fit = kOnPage;
    int64_t left = 0, top = 0;
    uint64_t across = 0, down = 0;
    std::vector<PlacedWord> opaque;  // eight pixels written whole, `keep` 0
    std::vector<PlacedWord> masked;  // the others, in the order of the rows
    std::vector<PlacedWord> guards;  // when `guardWords`, every guarded pixel
    bool guardWords = false;
  };
  mutable Placed placed;
};

// The value of a scratch page's pixels that no drawing wrote; no colour has it.
constexpr uint8_t kUnsetPixel = 255;

// One tone given to the speaker: frequency in Hz, duration in clock ticks (18.2 per second).
struct Tone {
  double frequency = 0;
  double ticks = 0;
};

// A serial port, a TCP connection to a TNC, the TNC simulator, or nothing.
// Reads never block. Bits 0 (DTR) and 1 (RTS) of the modem-control register are driven on real
// devices and recorded elsewhere.
class SerialPort {
 public:
  virtual ~SerialPort() = default;
  virtual int waiting() = 0;                   // bytes ready to read
  virtual std::string read(int maxBytes) = 0;  // up to maxBytes of what is waiting
  // The same bytes read() would give, appended to `to`.
  virtual void readInto(std::string& to, int maxBytes) { to += read(maxBytes); }
  virtual void write(std::string_view bytes) = 0;  // sends the bytes unchanged
  virtual int modemControl() = 0;                  // the modem-control register
  virtual void setModemControl(int value) = 0;
  virtual std::string description() const = 0;  // the binding it was opened from
  // False while the device or the peer is gone (unplugged, connection closed); `trouble` then says
  // why in plain words. A port that comes back by itself reads true again.
  virtual bool connected() { return true; }
  virtual std::string trouble() const { return ""; }
  // How often the link was made: a rise means the TNC behind it may have restarted and needs
  // setting up again.
  virtual long openings() const { return 1; }
  // Frames or lines from the link dropped as unreadable, and in plain words what was dropped last.
  virtual long dropped() const { return 0; }
  virtual std::string lastDropped() const { return ""; }
  // How a wait learns that input may have come. Asking may take in what has already arrived, so
  // that the descriptor then tells of new bytes only; bytes taken in so make `within` 0. A port
  // that does not say is looked at every 10 ms.
  virtual PortWake wake() { return {}; }
};

// The backend: what differs between a window and a headless run. Platform calls it only from
// poll() and sound(); it never draws into the pages.
struct RowRun {
  int first = 0;
  int last = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the visible page with the text cursor drawn over it. `pixels` is width*height palette
  // indices (row-major, 0..15); `palette` is the 16 entries as 0xRRGGBB. Called at most 60 times a
  // second and only when the picture changed; a window repaints itself from the last picture on
  // resize or expose. A 640x350 page is shown at 4:3 (pixels taller than wide), scaled by whole
  // multiples across. Only the pixel rows of `rows` (in order, apart) differ from the picture
  // presented before (all rows the first time, after a mode change or a palette change).
  virtual void present(const uint8_t* pixels, int width, int height, const std::array<uint32_t, 16>& palette,
                       const std::vector<RowRun>& rows) = 0;
  // The steady clock that frames are timed by (their spacing and the cursor's blink).
  virtual std::chrono::steady_clock::time_point frameClock() const { return std::chrono::steady_clock::now(); }
  // Pumps window events without waiting; appends the keys typed, each in inkey() form.
  virtual void pumpEvents(std::vector<std::string>& keys) = 0;
  // The person asked to end the program (closed the window).
  virtual bool quitRequested() = 0;
  // Queues a tone and returns at once; ticks <= 0 silences what is queued.
  virtual void playTone(const Tone& tone) = 0;
  virtual bool isHeadless() const = 0;
  // Blocks for at most `seconds` until one of `descriptors` is readable or, for a window, an event
  // (a key, a close, an expose) arrives; may return sooner. The default watches the descriptors.
  virtual void waitForEvents(const std::vector<int>& descriptors, double seconds);
};

class Platform {
 public:
  // Builds the platform the options ask for: the window backend when a display is there and
  // `headless` is not set (falling back to headless when no window opens), the virtual clock when
  // `clockStart` is given, the key script of `keys` (a bad script types nothing; see
  // keyScriptError). The screen starts as 640x350 16 colours, 25 rows, page 0, all black.
  explicit Platform(PlatformOptions options);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  const PlatformOptions& options() const { return options_; }
  bool headless() const;                                       // no window: nothing is shown or played
  const std::string& keyScriptError() const;                   // why the key script was refused ("" when it was not)
  static bool validClockStart(std::string_view isoLocalTime);  // "2026-12-20T14:32:00" (seconds optional)

  // ---- Display modes ----
  // Selects a graphics mode: 640x350 16 colours, 640x200 16 colours, or 640x200 two colours
  // (colours = 2). Returns false when the display cannot do it (the "illegal function call" of the
  // probe): `--display EGA` fails the 640x350 mode, `--display CGA` fails both 16-colour modes, and
  // any other size fails everywhere. A mode set clears both pages, resets the palette, makes page 0
  // the drawing and visible page and sets 25 rows. In the two-colour mode every colour other than 0
  // is stored as 1 (white), so point() and paint() see 0 and 1 only.
  bool setMode(int width, int height, int colours);
  // 25 or 43 text rows of 80 columns. Returns false when the rows are not possible (43 rows needs
  // the 640x350 mode). Text cells are 8 pixels wide and height/rows pixels high (14 or 8; in 43 rows
  // the 6 pixel lines below row 43 hold no text). Like the hardware it clears both pages, their
  // text shadows and the cursor, and resets the palette (entry 6 back to brown).
  bool setTextRows(int rows);
  // Chooses the drawing page and the visible page (0 or 1). Returns false, changing nothing, when
  // page 1 is asked for on a display without a second page (`--display CGA`). Drawing and text go
  // to the drawing page; the window shows the visible page.
  bool setPages(int drawPage, int visiblePage);
  int width() const;
  int height() const;
  int colours() const;  // 16, or 2 in the 640x200 two-colour mode
  int textRows() const;
  int cellHeight() const;  // pixels per text row in the current mode and rows
  int drawPage() const;
  int visiblePage() const;
  // Sets palette entry `index` (0..15) to the display's 64-colour value `colour` (bits rgbRGB:
  // bits 0-2 blue, green, red at two-thirds, bits 3-5 the same at one third). At a mode set the
  // entries are 0 1 2 3 4 5 20 7 56 .. 63, the usual 16 colours with 6 brown; setPalette(6, 6)
  // makes entry 6 dark yellow. Takes effect on the whole screen at once, pixels keep their index.
  void setPalette(int index, int colour);
  uint32_t paletteColour(int index) const;                 // entry as 0xRRGGBB
  const std::vector<uint8_t>& pagePixels(int page) const;  // width*height indices of page 0 or 1

  // ---- Drawing (on the drawing page, clipped) ----
  // Colours are taken modulo 16. Pixels outside the page are dropped; a primitive far off the page
  // costs no more than what of it is visible.
  void clearScreen();  // the drawing page to colour 0, its text shadow to blanks, cursor home
  void pset(int x, int y, int colour);
  int point(int x, int y) const;  // colour at (x, y) of the drawing page, -1 outside
  // A line from (x1, y1) to (x2, y2), both ends included, one pixel per step along the longer
  // axis. `style` is a 16-bit pattern applied pixel by pixel from (x1, y1): bit 15 decides the
  // first pixel, bit 14 the next ..., then again from bit 15; a 0 bit leaves the pixel as it was
  // (-1 solid, 255 eight off then eight on, &HAAAA every other pixel). Pixels clipped away still
  // use their bit.
  void line(int x1, int y1, int x2, int y2, int colour, int style = -1);
  // The outline of the rectangle with corners (x1, y1) and (x2, y2): top from x1 to x2, then the
  // side at x2, the bottom back to x1 and the side at x1, each pixel once; the style pattern runs
  // on round the outline.
  void box(int x1, int y1, int x2, int y2, int colour, int style = -1);
  // The filled rectangle, both corners included. Text cells it covers entirely are blanked in
  // the text shadow (a person no longer reads them).
  void fillBox(int x1, int y1, int x2, int y2, int colour);
  // A circle, ellipse or arc around (x, y). `aspect` is the ratio of the vertical to the horizontal
  // radius in pixels: below 1 `radius` is the horizontal radius and the vertical one is
  // radius*aspect; from 1 up `radius` is the vertical radius and the horizontal one radius/aspect
  // (both rounded to whole pixels). A negative `aspect` means defaultAspect(), which looks round on
  // a 4:3 screen (0.729 in 640x350: radius 4 gives 9x7 pixels). Angles in radians,
  // counter-clockwise from the positive x axis (y up on the screen); the arc runs
  // counter-clockwise from the start angle to the end angle (through 0 when start > end), angles
  // being parametric (the point at angle a is x + rx cos a, y - ry sin a). A negative angle means
  // its magnitude and also draws the radius line from the centre to that end. Start 0 and end 2pi
  // (the defaults) is the whole outline.
  void circle(int x, int y, int radius, int colour, double startAngle = 0, double endAngle = 6.283185307179586,
              double aspect = -1);
  double defaultAspect() const;  // 4/3 * height / width
  // Flood fill from (x, y): every pixel reachable from it through the four neighbours without
  // crossing a pixel of colour `border` becomes `fill` (whatever colour it had). Nothing when (x, y)
  // is off the page or of the border colour. Iterative and bounded by the page: a broken outline
  // fills the page around it and stops.
  void paint(int x, int y, int fill, int border);
  // A flood fill held inside a rectangle, for the small closed outlines of map symbols: every
  // pixel reachable from (x, y) through the four neighbours without crossing a pixel of colour
  // `colour` becomes that colour, but only when all of them lie strictly inside the rectangle
  // (left, top)-(right, bottom) and on the page. When they reach its edge or the page's (an
  // outline that does not close), nothing changes. Nothing either when (x, y) is not strictly
  // inside, is off the page or already has the colour. `colour` is compared as given, so a value
  // outside the mode's colours meets no pixel and fills nothing.
  void fillEnclosed(int x, int y, int colour, int left, int top, int right, int bottom);
  // Draws now the pixels still owed for text printed into the rectangle with corners (x1, y1)
  // and (x2, y2) of the drawing page (opaque text is queued and drawn where its pixels are first
  // needed). No pixel changes by it; it spares many small strokes drawn next over that text from
  // each drawing the cells it crosses.
  void drawPrintedText(int x1, int y1, int x2, int y2);
  // The rectangle with corners (x1, y1) and (x2, y2), both included, clamped to the page (so a
  // block is never empty and never larger than the page).
  PixelBlock getBlock(int x1, int y1, int x2, int y2) const;
  // Puts a block with its top-left corner at (x, y), clipped. putXor combines each pixel by
  // exclusive-or (so putting the same block twice at one place restores the picture); putPset
  // copies.
  void putXor(int x, int y, const PixelBlock& block);
  void putPset(int x, int y, const PixelBlock& block);
  // Until endScratchDrawing, drawing goes to a scratch page whose every pixel is kUnsetPixel, on
  // which no text waits and whose text cells no filled box blanks; ending puts back the drawing
  // page, its waiting text and its text shadow as they were. Not nested. The scratch page is kept
  // for the next scratch drawing, made clean again only where it was drawn when `drawnWithin`
  // (page pixels) holds everything drawn on it, else wholly.
  void beginScratchDrawing();
  void endScratchDrawing(const PixelStamp::Rect& drawnWithin = {});
  // Puts `stamp` with its origin at (x, y), the text waiting where it reads drawn first, and
  // returns true; returns false and changes no pixel (though that text may have been drawn) when
  // it would not come out as drawing it there again: it reaches the page's outer pixels, a guarded
  // pixel holds its colour or a required one does not.
  bool putStamp(int x, int y, const PixelStamp& stamp);

  // ---- Text (80 columns, rows 1..textRows(), on the drawing page) ----
  // Row r covers the pixel lines (r-1)*cellHeight() to r*cellHeight()-1, column c the pixels
  // (c-1)*8 to c*8-1. The 8x14 font is used at cell height 14, the 8x8 font at 8. Every byte is a
  // glyph (code page 437: 248 the degree sign, 196 and 179 box lines, control codes their PC
  // pictures); nothing is interpreted.
  // Prints `text` at row/column (1-based) in foreground `fg` on background `bg` (bg -1 leaves the
  // pixels behind the glyphs). Clipped at column 80; a row outside 1..textRows prints nothing.
  // Does not wrap or scroll. Moves the text cursor after the last character printed.
  void printAt(int row, int col, std::string_view text, int fg, int bg = 0);
  void locate(int row, int col);  // clamped to the screen
  int cursorRow() const;
  int cursorCol() const;  // 1..80
  // Prints at the text cursor in the colours of setColour, as a BASIC PRINT: advances the cursor,
  // wraps to the next row after column 80, and with `newline` moves to column 1 of the next row;
  // past the last row the text rows scroll up one row (pixels and shadow), the new row cleared to
  // the background colour.
  void print(std::string_view text, bool newline = false);
  void setColour(int fg, int bg = 0);
  // The blinking underline of the window backend at the cursor cell; headless ignores it. It is
  // drawn over the presented picture, never into the page.
  void showTextCursor(bool visible);
  // The text-cell shadow of the drawing page: what a person reads on row `row` (80 characters,
  // the bytes as printed; blanks where nothing was printed or a cleared area covered a cell).
  std::string textRow(int row) const;
  // The shadow of the visible page, rows 1..textRows() joined with '\n'.
  std::string visibleText() const;
  bool writePng(const std::string& path) const;   // the visible page, indexed colour
  bool writeText(const std::string& path) const;  // visibleText() and a final '\n'

  // ---- Keyboard ----
  // One key without waiting: "" none, one character, or two characters "\0" + PC scan code for an
  // extended key (Up 72, Down 80, Left 75, Right 77, PgUp 73, PgDn 81, Ctrl-PgUp 132, Ctrl-PgDn
  // 118, Home 71, End 79, Ins 82, Del 83, F1..F10 59..68, Alt-letters altScanCode). Esc 27, Tab
  // 9, BS 8, Enter 13, Ctrl-A..Ctrl-Z 1..26. Polls first, then takes a latched quit request
  // (endIfQuitRequested), so it may throw EndProgram.
  // Scripted keys come first, one per call, each when inkey is called at least 0.05 clock seconds
  // after the previous scripted key was delivered; a {wait N} delivers nothing until N clock
  // seconds passed from the moment the script reached it; {shot}/{text} are written when the next
  // key could be delivered (after the pacing, so the program has drawn its answer to the previous
  // key). On the virtual clock time passes only in sleep(): a wait for a key must sleep between
  // calls, not only poll.
  std::string inkey();
  // Forgets keys typed but not read; never touches the script, so the start-up drain uses this,
  // not a loop over inkey().
  void drainKeys();
  bool scriptFinished() const;  // every step of the key script has been taken

  // ---- Speaker ----
  // Queues a tone (frequency Hz, duration in ticks of 1/18.2 s); returns at once. Frequencies
  // below 37 Hz are a pause of that length. The window backend plays a square wave in the
  // background; headless plays nothing. The most recent kToneRecord tones are kept in
  // tonesPlayed(), oldest first, so a station sounding for weeks holds no more than that.
  // With --sound-log every tone, pauses included, is also appended there as one line, flushed at
  // once: "2026-12-20 14:32:00.000 800 0.0549", the moment it starts on the program's clock (after
  // the tones queued before it), the frequency in Hz and the duration in seconds.
  static constexpr size_t kToneRecord = 1024;
  void sound(double frequency, double ticks);
  const std::deque<Tone>& tonesPlayed() const;

  // ---- Clock ----
  // The program's clock is the real clock, or with --clock the virtual clock: it starts at the
  // given local time and moves only by sleep() (exactly by the seconds asked); timer(), poll() and
  // inkey() never move it. setDate/setTime shift both by an offset, never the system clock.
  double timer();          // seconds since local midnight (with fraction), wraps at 86400
  std::string dateText();  // "MM-DD-YYYY"
  std::string timeText();  // "HH:MM:SS"
  // Sets the program's clock: date "MM-DD-YYYY" and/or time "HH:MM:SS" ("HH:MM" also). A text
  // that is not a valid date or time is ignored.
  void setDate(std::string_view date);
  void setTime(std::string_view time);
  // Lets `seconds` pass without work: sleeps on the real clock (polling as the window or a quit
  // signal asks), advances the virtual one and polls once. Polls even for 0 or a negative time.
  void sleep(double seconds);
  // A wait for input between two looks at it. On the virtual clock it lets `step` seconds pass,
  // as sleep(step). On the real clock it returns, after a poll, once there may be something to
  // read on one of `ports` (null ones are skipped), a picture to show, and with `keys` a key
  // (typed, or the key script's next step) or a quit the next key read takes; at the latest after
  // `longest` seconds.
  void waitForInput(double step, double longest, std::initializer_list<SerialPort*> ports, bool keys = true);
  // The main loop's wait after a pass. `dueIn` tells how far off the next pass has work (0: it
  // has now; else a lower bound in clock seconds, as long as the clock runs on without a jump). On
  // the virtual clock it lets `step` seconds pass, as sleep(step); on the real clock it waits as
  // waitForInput does until then (a `step` when the pass has work now).
  void idle(double step, std::initializer_list<SerialPort*> ports, const std::function<double()>& dueIn);
  // On the virtual clock, the passes that would find nothing to do: while `dueIn` reads more than
  // 0 and neither the keyboard, the key script, a quit nor --run-for wants the program, lets
  // `step` seconds pass again and again. The clock then reads what it would have read had each of
  // those passes been run (each step is added as that pass would have added it), so a run is the
  // same, only without them. Does nothing on the real clock, where idle() waits instead.
  void skipIdleSteps(double step, std::initializer_list<SerialPort*> ports, const std::function<double()>& dueIn);
  bool virtualClock() const;
  double elapsed();  // clock seconds since the program started (not moved by setDate/setTime)

  // ---- Waiting ----
  // Pumps events (keys typed join the type-ahead), presents the visible page (at most 60 times a
  // second of real time, and only when something was drawn or the cursor blinked), latches a quit request (the window
  // was closed, SIGINT/SIGTERM/SIGHUP arrived), and throws EndProgram once --run-for clock seconds have passed
  // (elapsed() >= runFor; every later poll throws again, so clean-up after catching it must not wait). Every wait of
  // the program calls it.
  void poll();
  // What the window was sent: the frames presented and the pixel rows they carried (none when
  // headless).
  struct FrameCounts {
    long frames = 0;
    long rows = 0;
  };
  const FrameCounts& framesPresented() const;
  // Requests the end of the program, as closing the window does; quitRequested tells whether one
  // is latched.
  void requestQuit();
  bool quitRequested() const;
  // Throws EndProgram when a quit was requested and no hold is in force. inkey() calls it after
  // its poll; the main loop calls it before each pass.
  void endIfQuitRequested();
  // While held (holds nest), a quit request waits: the station's tables are being changed.
  void holdQuit();
  void releaseQuit();

  // ---- Events ----
  // Writes "tarn: YYYY-MM-DD HH:MM:SS text" (the program's local time) to standard error and keeps
  // the last kEventRecord lines in recentEvents(), oldest first.
  static constexpr size_t kEventRecord = 64;
  void logEvent(std::string_view text);
  const std::deque<std::string>& recentEvents() const;

  // ---- Serial ports ----
  // Opens "COM1:".."COM4:" (n = 1..4) at `baud` from the port it is bound to. Returns null and fills `error`
  // when it cannot be opened. The TNC port (`isTnc`) also copies every byte written to --tnc-log.
  std::unique_ptr<SerialPort> openComPort(int n, int baud, bool isTnc, std::string& error);
  std::string comSpec(int n) const;  // what COMn is bound to

  // ---- Files ----
  // The host path of a DOS name: "\CFIG68c.TRN" or "SYSTEM\initTAPR.tnc" under the station
  // directory, each existing path component matched without regard to case (an exact match wins;
  // from the first component that does not exist the name is used as written). The name is taken
  // as relative to the station directory whatever its drive or leading backslash; "." and ".."
  // components and a dot ending a component are dropped, so no name reaches outside it.
  std::string hostPath(std::string_view dosName) const;
  bool fileExists(std::string_view dosName) const;       // a regular file
  bool directoryExists(std::string_view dosName) const;  // a directory ("" is the station directory)
  // Reads a text file as lines (CR LF, LF or CR endings; a last line without an ending counts;
  // a Ctrl-Z at the end is dropped). Returns false when it does not exist.
  bool readLines(std::string_view dosName, std::vector<std::string>& lines) const;
  // The size in bytes of a regular file, -1 when there is none.
  long long fileSize(std::string_view dosName) const;
  // Writes a text file with CR LF endings to "<name>.tarn-new", flushed to disk, then renamed over
  // the name: the old file stays whole until the new one is. False when it cannot be written.
  bool writeLines(std::string_view dosName, const std::vector<std::string>& lines) const;
  bool appendLines(std::string_view dosName, const std::vector<std::string>& lines) const;  // CR LF
  // Writes the lines a text file holds (none when there is no file) followed by `lines`, whole as
  // writeLines does, the name looked up once. A file larger than `largest` bytes, or one that is
  // there but cannot be read, is left as it is.
  enum class Extension { written, tooLarge, notWritten };
  Extension extendLines(std::string_view dosName, const std::vector<std::string>& lines, long long largest) const;
  // Makes one directory below an existing one. True when it is there afterwards.
  bool makeDirectory(std::string_view dosName) const;
  // Why the last writeLines, extendLines or makeDirectory failed, in the system's words ("" after a success),
  // and whether the directory could not be written to (no permission, a read-only file system)
  // rather than the writing itself failing (a full disk, an I/O error).
  std::string lastWriteError() const;
  bool lastWriteDirectoryUnwritable() const;
  // Makes every later writeLines, extendLines and makeDirectory fail, touching nothing, as the system would with
  // `error` (an errno value: ENOSPC a full disk, EROFS a read-only file system); 0 ends it. For
  // tests: a test run as root writes through any permission bits and cannot fill a disk at will.
  void failFileWrites(int error);
  bool removeFile(std::string_view dosName) const;
  // Names of the regular files matching a DOS pattern ("MAPS\*.MAP"), spelled as on disk, sorted
  // without regard to case. `*` and `?` match without regard to case; with a dot in the pattern
  // name and extension match apart, so "*.*" also takes names without an extension.
  std::vector<std::string> listFiles(std::string_view dosPattern) const;

  // ---- Command shell ----
  // Runs the operator's command interpreter with the station directory as its working directory
  // and returns when it ends: $SHELL (else /bin/sh) on the terminal the program was started from,
  // where `message` is printed first; in a window with no terminal, the desktop's terminal
  // emulator (x-terminal-emulator). Without a window or a terminal (a service, a scripted run)
  // $SHELL still runs, on the standard streams as they are, so a test can give it a command.
  // Meanwhile the window is kept alive, keys typed into it are dropped, and an interrupt typed in
  // the shell does not end the program. Returns "" when it ran, else why it could not be started.
  std::string runCommandShell(std::string_view message);

  // ---- Random numbers ----
  // Deterministic for a seed (the same sequence on every machine); seed 0 until randomize is
  // called. The program seeds from the clock.
  void randomize(double seed);
  double rnd();  // 0 <= rnd < 1

  // The implementation's state, shared by the files of platform/ (platform_impl.h).
  struct Impl;

 private:
  void startClock();
  PlatformOptions options_;
  std::unique_ptr<Impl> impl_;
  std::string scriptError_;
};

// Takes the station directory for this program alone (an exclusive lock on its file ".tarn-lock",
// held until the program ends). False, with `error` saying who holds it, when another program
// runs on it. A directory where the lock file cannot be made (read-only) is not locked.
bool lockStationDirectory(const std::string& dir, std::string& error);

// The PC scan code of Alt with a letter (Alt-Q 16 .. Alt-P 25, Alt-A 30 .. Alt-L 38, Alt-Z 44 ..
// Alt-M 50), 0 for anything else.
int altScanCode(char letter);

// Parses a key script: plain characters are keys; {Enter} {Esc} {Tab} {BS} {F1}..{F10} {Up} {Down}
// {Left} {Right} {PgUp} {PgDn} {Ctrl-PgUp} {Ctrl-PgDn} {Home} {End} {Ins} {Del} {Alt-A}..{Alt-Z}
// {Ctrl-A}..{Ctrl-Z} are named keys (names without regard to case); {wait N} (N >= 0 seconds,
// decimals allowed), {shot FILE} and {text FILE} are steps; {{ is a brace. Line ends only lay the
// script out and are skipped. Returns false, with no steps and `error` saying what and where, on an
// unknown name, a bad wait time, a missing file name or an unclosed brace.
struct ScriptStep {
  enum Kind { Key, Wait, Shot, Text } kind = Key;
  std::string key;     // the key in inkey() form
  double seconds = 0;  // for Wait
  std::string file;    // for Shot and Text
};
bool parseKeyScript(std::string_view script, std::vector<ScriptStep>& steps, std::string& error);
