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
// only presents the visible page (a window, or nothing at all) and feeds keys, sound and quit
// requests. A backend may ignore the speaker and the text cursor. Every character printed is also
// kept in a text-cell shadow of the page, which is what tests and `--text` read.
//
// Coordinates are pixels, x to the right from 0, y downward from 0. Every primitive clips to the
// page: drawing outside it is silently dropped, never an error. Colours are palette indices 0..15
// (0 black .. 15 white); a value outside that range is taken modulo 16.
//
// Waiting: the program keeps its blocking style (a prompt waits for its answer). Every wait polls
// `poll()`, which pumps window events, delivers scripted keys, presents the visible page at most
// every 16 ms, and throws `EndProgram` when the program must end (window closed, SIGINT/SIGTERM,
// `--run-for` elapsed). `main` catches it.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Thrown out of any wait when the program must end; `status` is the exit status.
struct EndProgram {
  int status = 0;
};

// A run-time error that the program traps and hands to the recovery routine (`recover`).
// Codes: 53 file not found, 52 bad file number, 64 bad file name, 62 input past end,
// 76 path not found, 57 device I/O, 69 buffer overflow, 7 out of memory, 5 illegal function call.
struct TrappedError {
  int code = 0;
};

// What the command line asks of the platform (parsed by main.cpp).
struct PlatformOptions {
  std::string stationDir;               // the station directory (holds SYSTEM/, MAPS/, ...)
  std::array<std::string, 4> comSpecs;  // COM1..COM4 port specs; empty = default /dev/ttyS(n-1)
  std::string tncLog;                   // append every byte written to the TNC port here
  bool headless = false;
  std::optional<std::string> clockStart;  // ISO local time: run on the virtual clock
  std::string keys;                       // key script (already read from --keys-file when given)
  double runFor = 0;                      // end after this many clock seconds (0 = never)
  std::string screenshot;                 // PNG of the visible page at the end
  std::string textOut;                    // text-cell shadow at the end
  std::string display = "VGA";            // "VGA", "EGA" or "CGA": which display probes succeed
};

// A rectangle of pixels taken with getBlock and put back with putXor.
struct PixelBlock {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row-major colour indices
};

// One tone given to the speaker: frequency in Hz, duration in clock ticks (18.2 per second).
struct Tone {
  double frequency = 0;
  double ticks = 0;
};

// A serial port, a TCP connection to a TNC, the built-in TNC simulator, or nothing.
// Reads never block. Bits 0 (DTR) and 1 (RTS) of the modem-control register are driven on real
// devices and recorded elsewhere.
class SerialPort {
 public:
  virtual ~SerialPort() = default;
  virtual int waiting() = 0;                       // bytes ready to read
  virtual std::string read(int maxBytes) = 0;      // up to maxBytes of what is waiting
  virtual void write(std::string_view bytes) = 0;  // sends the bytes unchanged
  virtual int modemControl() = 0;                  // the modem-control register
  virtual void setModemControl(int value) = 0;
  virtual std::string description() const = 0;  // the spec it was opened from
};

// The backend: what differs between a window and a headless run.
class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the visible page. `pixels` is width*height palette indices; `palette` is 16 RGB values.
  virtual void present(const uint8_t* pixels, int width, int height, const std::array<uint32_t, 16>& palette) = 0;
  // Pumps window events; appends keys typed (in the program's key form, see Platform::inkey).
  virtual void pumpEvents(std::vector<std::string>& keys) = 0;
  virtual bool quitRequested() = 0;
  virtual void playTone(const Tone& tone) = 0;  // queued, plays in the background
  virtual bool isHeadless() const = 0;
};

class Platform {
 public:
  explicit Platform(PlatformOptions options);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  const PlatformOptions& options() const { return options_; }

  // ---- Display modes ----
  // Selects a graphics mode: 640x350 16 colours, 640x200 16 colours, or 640x200 two colours
  // (colours = 2). Returns false when the display cannot do it (the "illegal function call" of the
  // probe); `--display EGA` fails the 640x350 mode, `--display CGA` fails both 16-colour modes.
  bool setMode(int width, int height, int colours);
  // 25 or 43 text rows of 80 columns. Returns false when the rows are not possible (43 rows needs
  // a 640x350 display). Text cells are 8 pixels wide and height/rows pixels high (14 or 8).
  bool setTextRows(int rows);
  // Chooses the drawing page and the visible page (0 or 1). Returns false when page 1 is asked for
  // on a display without a second page (CGA). Drawing and text go to the drawing page.
  bool setPages(int drawPage, int visiblePage);
  int width() const;
  int height() const;
  int textRows() const;
  int cellHeight() const;  // pixels per text row in the current mode and rows
  int drawPage() const;
  int visiblePage() const;
  // Sets palette entry `index` to the standard colour `colour` (0..15, or the 64-colour EGA index
  // for colours above 15).
  void setPalette(int index, int colour);

  // ---- Drawing (on the drawing page, clipped) ----
  void clearScreen();  // the drawing page to colour 0, its text shadow to blanks, cursor home
  void pset(int x, int y, int colour);
  int point(int x, int y) const;  // colour at (x, y) of the drawing page, -1 outside
  // A line; `style` is a 16-bit pattern applied pixel by pixel from its top bit (-1 solid, 255 eight
  // off and eight on ...), continuing across the lines drawn by one box.
  void line(int x1, int y1, int x2, int y2, int colour, int style = -1);
  void box(int x1, int y1, int x2, int y2, int colour, int style = -1);
  void fillBox(int x1, int y1, int x2, int y2, int colour);
  // A circle, ellipse or arc. `aspect` is the ratio of the vertical to the horizontal radius in
  // pixels; when it is below 1 `radius` is the horizontal radius, else the vertical one. A negative
  // `aspect` means the display's default (a round circle on a 4:3 screen). Angles in radians,
  // counter-clockwise from the positive x axis; a negative angle also draws the radius to that end.
  void circle(int x, int y, int radius, int colour, double startAngle = 0, double endAngle = 6.283185307179586,
              double aspect = -1);
  // Flood fill from (x, y) with `fill` up to pixels of colour `border`. Bounded by the page.
  void paint(int x, int y, int fill, int border);
  PixelBlock getBlock(int x1, int y1, int x2, int y2) const;
  void putXor(int x, int y, const PixelBlock& block);  // exclusive-or, so twice restores
  void putPset(int x, int y, const PixelBlock& block);

  // ---- Text (80 columns, rows 1..textRows(), on the drawing page) ----
  // Prints `text` at row/column (1-based) in foreground `fg` on background `bg` (bg -1 leaves the
  // pixels behind the glyphs). Bytes are code page 437 (248 is the degree sign). Clipped at column
  // 80; does not wrap. Moves the text cursor after the last character printed.
  void printAt(int row, int col, std::string_view text, int fg, int bg = 0);
  void locate(int row, int col);
  int cursorRow() const;
  int cursorCol() const;
  // Prints at the text cursor in the current colours, as a BASIC PRINT: advances the cursor, and
  // with `newline` moves to column 1 of the next row (scrolling the text rows when at the bottom).
  void print(std::string_view text, bool newline = false);
  void setColour(int fg, int bg = 0);
  void showTextCursor(bool visible);
  // The text-cell shadow of the drawing page: what a person reads on row `row` (80 characters).
  std::string textRow(int row) const;
  // The shadow of the visible page, rows 1..textRows() joined with '\n'.
  std::string visibleText() const;
  bool writePng(const std::string& path) const;   // the visible page
  bool writeText(const std::string& path) const;  // the visible page's text shadow

  // ---- Keyboard ----
  // One key without waiting: "" none, one character, or two characters "\0" + scan code for an
  // extended key. Polls. Scripted keys come first, one per call, each at least 0.05 clock seconds
  // after the previous.
  std::string inkey();
  void drainKeys();  // forgets keys typed but not read (not the script)

  // ---- Speaker ----
  void sound(double frequency, double ticks);    // queued, plays in the background
  const std::vector<Tone>& tonesPlayed() const;  // every tone given, in order

  // ---- Clock ----
  double timer();          // seconds since local midnight, wraps at 86400
  std::string dateText();  // "MM-DD-YYYY"
  std::string timeText();  // "HH:MM:SS"
  // Sets the program's clock (never the system clock): date "MM-DD-YYYY" and/or time "HH:MM:SS".
  void setDate(std::string_view date);
  void setTime(std::string_view time);
  // Lets `seconds` pass without work: sleeps on the real clock, advances the virtual one. Polls.
  void sleep(double seconds);
  bool virtualClock() const;
  double elapsed();  // clock seconds since the program started

  // ---- Waiting ----
  // Pumps events, delivers script steps, presents the visible page (at most every 16 ms), and
  // throws EndProgram when the program must end. Every wait of the program calls it.
  void poll();
  // Requests the end of the program from outside (signals); the next poll throws.
  void requestQuit();

  // ---- Serial ports ----
  // Opens "COM1:".."COM4:" (n = 1..4) at `baud` from its bound spec. Returns null and fills `error`
  // when it cannot be opened. The TNC port (`isTnc`) also copies every byte written to --tnc-log.
  std::unique_ptr<SerialPort> openComPort(int n, int baud, bool isTnc, std::string& error);
  std::string comSpec(int n) const;  // the spec bound to COMn

  // ---- Files ----
  // The host path of a DOS name: "\CFIG68c.TRN" or "SYSTEM\initTAPR.tnc" under the station
  // directory, each existing path component matched without regard to case. The name is taken as
  // relative to the station directory whatever its drive or leading backslash; ".." components are
  // dropped so that no name reaches outside it.
  std::string hostPath(std::string_view dosName) const;
  bool fileExists(std::string_view dosName) const;
  // Reads a text file as lines (CR LF, LF or CR endings). Returns false when it does not exist.
  bool readLines(std::string_view dosName, std::vector<std::string>& lines) const;
  // Writes a text file with CR LF endings through a temporary name renamed into place.
  bool writeLines(std::string_view dosName, const std::vector<std::string>& lines) const;
  bool appendLines(std::string_view dosName, const std::vector<std::string>& lines) const;
  bool removeFile(std::string_view dosName) const;
  // Names of the files matching a DOS pattern ("MAPS\*.MAP"), as the directory lists them.
  std::vector<std::string> listFiles(std::string_view dosPattern) const;

  // ---- Random numbers (seeded from the clock, as the program does) ----
  void randomize(double seed);
  double rnd();  // 0 <= rnd < 1

 private:
  struct Impl;
  PlatformOptions options_;
  std::unique_ptr<Impl> impl_;
};

// Parses a key script (see the README): plain characters, {Enter} {Esc} ... {wait N} {shot FILE}
// {text FILE} {{. Returns false and fills `error` on a bad script.
struct ScriptStep {
  enum Kind { Key, Wait, Shot, Text } kind = Key;
  std::string key;     // the key in inkey() form
  double seconds = 0;  // for Wait
  std::string file;    // for Shot and Text
};
bool parseKeyScript(std::string_view script, std::vector<ScriptStep>& steps, std::string& error);
