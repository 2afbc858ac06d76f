#include "platform/display/kitty_encoder.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>
#include <vector>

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

void AppendBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void AppendChunk(std::string& out, const char* type, const std::string& data) {
  AppendBigEndian(out, static_cast<uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.append(type, 4);
  out += data;
  const auto* typed = reinterpret_cast<const Bytef*>(out.data() + start);
  AppendBigEndian(out, static_cast<uint32_t>(crc32(0, typed, static_cast<uInt>(out.size() - start))));
}

// Deflates rows as they come, as the PNG's image data.
class RowDeflater {
 public:
  RowDeflater() {
    // Level 1 and run-length matching: the rows are runs of one colour and copies of the row
    // above, which "Up" turns into zeros.
    if (deflateInit2(&stream_, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) {
      throw std::runtime_error("zlib could not start");
    }
  }
  ~RowDeflater() { deflateEnd(&stream_); }
  RowDeflater(const RowDeflater&) = delete;
  RowDeflater& operator=(const RowDeflater&) = delete;

  void Add(const uint8_t* bytes, std::size_t size) { Run(bytes, size, Z_NO_FLUSH); }
  std::string Finish() {
    Run(nullptr, 0, Z_FINISH);
    return std::move(out_);
  }

 private:
  void Run(const uint8_t* bytes, std::size_t size, int flush) {
    stream_.next_in = const_cast<Bytef*>(bytes);
    stream_.avail_in = static_cast<uInt>(size);
    do {
      const std::size_t before = out_.size();
      out_.resize(before + 65536);
      stream_.next_out = reinterpret_cast<Bytef*>(out_.data() + before);
      stream_.avail_out = 65536;
      const int result = deflate(&stream_, flush);
      if (result == Z_STREAM_ERROR) throw std::runtime_error("zlib could not compress the picture");
      out_.resize(before + 65536 - stream_.avail_out);
    } while (stream_.avail_out == 0 || (flush == Z_FINISH && stream_.avail_in > 0));
  }

  z_stream stream_{};
  std::string out_;
};

// `source` at `scale` times its size, padded with colour 0 to width x height, as a four-bit
// palette PNG. Never made at its full size: each source row is widened and packed once, and
// the rows that repeat it go as "Up" rows of zeros.
std::string ScaledPalettePng(const Framebuffer& source, int scale, int width, int height,
                             const std::array<Rgb, 16>& palette) {
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string header;
  AppendBigEndian(header, static_cast<uint32_t>(width));
  AppendBigEndian(header, static_cast<uint32_t>(height));
  header += std::string("\x04\x03\x00\x00\x00", 5);  // 4 bits, palette, deflate, no interlace
  AppendChunk(out, "IHDR", header);
  std::string entries;
  for (const Rgb& colour : palette) {
    entries += static_cast<char>(colour.r);
    entries += static_cast<char>(colour.g);
    entries += static_cast<char>(colour.b);
  }
  AppendChunk(out, "PLTE", entries);

  const std::size_t packedSize = static_cast<std::size_t>(width + 1) / 2;
  std::vector<uint8_t> widened(static_cast<std::size_t>(width) + 1, 0);
  std::vector<uint8_t> packed(packedSize + 1, 0);  // the filter byte first
  std::vector<uint8_t> repeat(packedSize + 1, 0);
  repeat[0] = 2;  // Up
  const int sourceColumns = std::min(source.Width(), (width + scale - 1) / scale);
  RowDeflater deflater;
  int previous = -2;
  for (int y = 0; y < height; ++y) {
    const int sy = y / scale < source.Height() ? y / scale : -1;  // -1: padding
    if (sy == previous) {
      deflater.Add(repeat.data(), repeat.size());
      continue;
    }
    previous = sy;
    std::fill(widened.begin(), widened.end(), 0);
    if (sy >= 0) {
      const uint8_t* row = source.Row(sy);
      for (int sx = 0; sx < sourceColumns; ++sx) {
        const int end = std::min((sx + 1) * scale, width);
        std::memset(widened.data() + sx * scale, row[sx] & 0x0F, static_cast<std::size_t>(end - sx * scale));
      }
    }
    packed[0] = 0;  // None
    for (std::size_t i = 0; i < packedSize; ++i) {
      packed[i + 1] = static_cast<uint8_t>((widened[2 * i] << 4) | widened[2 * i + 1]);
    }
    deflater.Add(packed.data(), packed.size());
  }
  AppendChunk(out, "IDAT", deflater.Finish());
  AppendChunk(out, "IEND", "");
  return out;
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

std::string EncodeKittyScaledImage(const Framebuffer& source, int scale, int width, int height,
                                   const std::array<Rgb, 16>& palette, int imageId) {
  return Chunked("a=T,f=100,i=" + std::to_string(imageId) + ",C=1,q=2",
                 Base64(ScaledPalettePng(source, scale, width, height, palette)));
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

std::string EncodeKittyPatchImage(const Framebuffer& patch, const std::array<Rgb, 16>& palette, int imageId) {
  return Chunked("a=T,f=100,i=" + std::to_string(imageId) + ",C=1,z=1,q=2", Payload(patch, palette));
}

std::string EncodeKittyDeleteAll() {
  return sequence::kKittyGraphics + std::string("a=d,d=A,q=2") + sequence::kStringTerminator;
}

std::string EncodeKittyDelete(int imageId) {
  return sequence::kKittyGraphics + ("a=d,d=I,i=" + std::to_string(imageId) + ",q=2") + sequence::kStringTerminator;
}

}  // namespace platform
