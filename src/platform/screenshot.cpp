// What a scripted run leaves behind: the visible page as an indexed PNG and its text shadow.

#include <png.h>

#include <cstdio>

#include "platform/platform_impl.h"

namespace {

// Saves the visible page as a palette PNG or as text. Both writers replace the file at the path
// and return true only if writing and closing both succeed. PngWriter frees libpng's structures
// before writePng closes the file.
struct PngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  // libpng ignores a null png here, so a failed creation needs no check.
  ~PngWriter() { png_destroy_write_struct(&png, &info); }
};

}  // namespace

bool Platform::writePng(const std::string& path) const {
  const Impl& p = *impl_;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = false;
  {
    PngWriter writer;
    writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (writer.png) writer.info = png_create_info_struct(writer.png);
    // libpng reports errors by longjmp; nothing with a destructor is created after this point.
    if (writer.info && setjmp(png_jmpbuf(writer.png)) == 0) {
      png_init_io(writer.png, file);
      png_set_IHDR(writer.png, writer.info, p.width, p.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                   PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      std::array<uint32_t, 16> rgb = p.paletteRgb();
      png_color colours[16];
      for (int i = 0; i < 16; ++i) {
        // The casts keep the low byte: 0xAA5500 gives red 0xAA, green 0x55, blue 0.
        colours[i].red = static_cast<png_byte>(rgb[i] >> 16);
        colours[i].green = static_cast<png_byte>(rgb[i] >> 8);
        colours[i].blue = static_cast<png_byte>(rgb[i]);
      }
      png_set_PLTE(writer.png, writer.info, colours, 16);
      png_write_info(writer.png, writer.info);
      // Pending text must be settled before the page's rows are read.
      impl_->settleText(p.visiblePage);
      const uint8_t* pixels = p.pages[p.visiblePage].data();
      for (int y = 0; y < p.height; ++y) png_write_row(writer.png, pixels + static_cast<size_t>(y) * p.width);
      png_write_end(writer.png, writer.info);
      // A libpng error jumps past this line, leaving ok false.
      ok = true;
    }
  }
  // Closing comes first so that it happens even when ok is false; it also flushes, which can fail.
  return std::fclose(file) == 0 && ok;
}

bool Platform::writeText(const std::string& path) const {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::string text = visibleText() + "\n";
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && ok;
}
