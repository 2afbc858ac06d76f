#include "platform/display/kitty_encoder.h"

#include <zlib.h>

#include <stdexcept>

#include "platform/terminal_sequences.h"
#include "platform/raster/png_snapshot.h"

namespace platform {

namespace {

// The protocol's limit for one chunk of base64 payload.
constexpr std::size_t kChunk = 4096;

// Edits of at most this many pixels (a blinking cursor's) are also tried as zlib'd RGB: a
// PNG's fixed chunks and palette cost about a hundred bytes, more than such a rectangle's
// pixels.
constexpr int kSmallEdit = 64 * 64;

std::string Compressed(const std::string& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  // Level 1: plots are long runs of one colour, so the fastest level already packs them well.
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), 1) != Z_OK) {
    throw std::runtime_error("zlib could not compress the picture");
  }
  out.resize(size);
  return out;
}

// The command `control` with the payload, split into chunks: the first carries the keys,
// the others only `continued` and m (more follows: 1, last: 0). A frame edit's later chunks
// must name the action and frame again (a=f,r=1): without them kitty 0.26 takes them for new
// image data and shows the edit alone, stretched over the whole picture; with a=f alone it
// drops the edit.
std::string Chunked(const std::string& control, const std::string& payload, const std::string& continued = "") {
  std::string out;
  out.reserve(payload.size() + payload.size() / kChunk * 16 + control.size() + 16);
  for (std::size_t at = 0; at < payload.size() || at == 0; at += kChunk) {
    const bool last = at + kChunk >= payload.size();
    out += sequence::kKittyGraphics;
    if (at == 0) {
      out += control;
      if (!last) out += ",m=1";
    } else {
      out += continued + (last ? "m=0" : "m=1");
    }
    out += ';';
    out.append(payload, at, kChunk);
    out += sequence::kStringTerminator;
    if (last) break;
  }
  return out;
}

// The picture as a palette PNG (f=100): a plot's few colours at four bits a pixel or fewer
// pack to a third of zlib'd RGB, in less time. kitty reads the size from the PNG.
std::string Payload(const Framebuffer& image, const std::array<Rgb, 16>& palette) {
  return Base64(EncodePalettePng(image, palette));
}

}  // namespace

std::string RgbBytes(const Framebuffer& image, const std::array<Rgb, 16>& palette) {
  std::string out(static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height()) * 3, '\0');
  char* at = out.data();
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* row = image.Row(y);
    for (int x = 0; x < image.Width(); ++x) {
      const Rgb& colour = palette[row[x] & 0x0F];
      *at++ = static_cast<char>(colour.r);
      *at++ = static_cast<char>(colour.g);
      *at++ = static_cast<char>(colour.b);
    }
  }
  return out;
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                       static_cast<uint8_t>(bytes[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < bytes.size()) {
    uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string EncodeKittyImage(const Framebuffer& image, const std::array<Rgb, 16>& palette, int imageId) {
  return Chunked("a=T,f=100,i=" + std::to_string(imageId) + ",C=1,q=2", Payload(image, palette));
}

std::string EncodeKittyEdit(const Framebuffer& patch, int x, int y, const std::array<Rgb, 16>& palette, int imageId) {
  const std::string where =
      ",i=" + std::to_string(imageId) + ",x=" + std::to_string(x) + ",y=" + std::to_string(y);
  std::string png = Chunked("a=f,r=1,X=1,f=100" + where + ",q=2", Payload(patch, palette), "a=f,r=1,");
  if (patch.Width() * patch.Height() > kSmallEdit) return png;
  std::string rgb = Chunked("a=f,r=1,X=1,f=24,o=z" + where + ",s=" + std::to_string(patch.Width()) +
                                ",v=" + std::to_string(patch.Height()) + ",q=2",
                            Base64(Compressed(RgbBytes(patch, palette))), "a=f,r=1,");
  return rgb.size() < png.size() ? rgb : png;
}

std::string EncodeKittyDelete(int imageId) {
  return sequence::kKittyGraphics + ("a=d,d=I,i=" + std::to_string(imageId) + ",q=2") + sequence::kStringTerminator;
}

}  // namespace platform
