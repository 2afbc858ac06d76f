/*
 * Makes the cairo surface and context for one figure and collects the finished file in bytes_. For
 * PDF and SVG, cairo streams its output into bytes_ through AppendBytes; for PNG the drawing stays
 * in a pixel buffer until Finish encodes it with WritePng. In each case the context takes points,
 * so the drawing code needs no case for the format. Finish comes last and once, because it moves
 * bytes_ out.
 */
#include "figure/figure_surface.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <png.h>

#include <zlib.h>

#include <bit>
#include <csetjmp>
#include <cstddef>
#include <vector>

#include <utility>

namespace figure {

namespace {

// closure is the bytes_ member of the FigureSurface, so that object must stay at its address as
// long as cairo can still write.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// The picture as an 8-bit RGB PNG, compressed for speed (run-length deflate, no row filters:
// a figure is mostly runs of ground): 1600 x 1200 pixels in a few milliseconds instead of the
// tens that cairo's own writer takes. The rows go to libpng as cairo keeps them.
cairo_status_t WritePng(cairo_surface_t* surface, std::string& bytes) {
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  // Cairo gives no pixels for a surface that is already finished, which is why Finish only flushes
  // a PNG surface before coming here.
  if (!data) return CAIRO_STATUS_NULL_POINTER;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  // info stays null when png is null, so the one test below covers both failures.
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return CAIRO_STATUS_NO_MEMORY;
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  // The rows point into cairo's own buffer, stride bytes apart, so the surface must live until the
  // picture is written.
  for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = data + static_cast<std::ptrdiff_t>(y) * stride;
  // libpng reports an error by jumping back here. rows is built before this point, and png and
  // info do not change after it, so all three are still valid on the error path.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return CAIRO_STATUS_WRITE_ERROR;
  }
  png_set_write_fn(png, &bytes, AppendPngBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_RLE);
  png_set_rows(png, info, rows.data());
  // Cairo's pixels are native-endian xRGB words: blue first in memory on a little-endian
  // machine, with the unused byte after red.
  const int order = std::endian::native == std::endian::little ? PNG_TRANSFORM_BGR | PNG_TRANSFORM_STRIP_FILLER_AFTER
                                                               : PNG_TRANSFORM_STRIP_FILLER_BEFORE;
  // Writes header, rows and end in one call, from what was set above. The transforms drop the
  // unused byte of each pixel to match the RGB header.
  png_write_png(png, info, order, nullptr);
  png_destroy_write_struct(&png, &info);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

FigureSurface::FigureSurface(Format format, const FigureSize& size, std::string_view title) : format_(format) {
  // A string_view need not end in a zero byte, and cairo wants a C string.
  const std::string titleText(title);
  if (format == Format::kPng) {
    const PixelSize pixels = PngPixels(size);
    // Worked back from the rounded pixels, so that the points cover the bitmap exactly: 100.1
    // points round to 417 pixels, which are 100.08 points. A width of 1600 px is 384 points here,
    // but 1200 on a PDF or SVG page.
    width_ = pixels.width * kPointsPerInch / kPngDotsPerInch;
    height_ = pixels.height * kPointsPerInch / kPngDotsPerInch;
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels.width, pixels.height);
    cairo_ = cairo_create(surface_);
    // One point becomes 300 / 72, about 4.17, pixels.
    cairo_scale(cairo_, kPngDotsPerInch / kPointsPerInch, kPngDotsPerInch / kPointsPerInch);
    return;
  }
  const PointSize page = PagePoints(size);
  width_ = page.width;
  height_ = page.height;
  if (format == Format::kPdf) {
    surface_ = cairo_pdf_surface_create_for_stream(AppendBytes, &bytes_, width_, height_);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Quorvel");
    if (!titleText.empty()) cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, titleText.c_str());
  } else {
    surface_ = cairo_svg_surface_create_for_stream(AppendBytes, &bytes_, width_, height_);
    // Cairo wants the version chosen before anything is drawn.
    cairo_svg_surface_restrict_to_version(surface_, CAIRO_SVG_VERSION_1_1);
  }
  // cairo_create does not return null on failure; it gives a context in an error state, which
  // Finish finds.
  cairo_ = cairo_create(surface_);
}

FigureSurface::~FigureSurface() {
  // Releasing a surface that was never finished can still make cairo write. bytes_ is alive then,
  // since members are destroyed after this body.
  if (cairo_) cairo_destroy(cairo_);
  if (surface_) cairo_surface_destroy(surface_);
}

std::optional<std::string> FigureSurface::Finish(std::string& error) {
  // A cairo context keeps its first error, so a failure anywhere in the drawing shows up here.
  cairo_status_t status = cairo_status(cairo_);
  if (status == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(surface_);
    if (format_ == Format::kPng) {
      status = WritePng(surface_, bytes_);
    } else {
      // Finishing writes the rest of the file through AppendBytes, so the status is read after it.
      // Nothing can be drawn from here on.
      cairo_surface_finish(surface_);
      status = cairo_surface_status(surface_);
    }
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot make the figure: ") + cairo_status_to_string(status);
    return std::nullopt;
  }
  return std::move(bytes_);
}

}  // namespace figure
