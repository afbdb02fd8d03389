#include "gif.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;

class BitWriter {
 public:
  void put(int code, int width) {
    buffer_ |= static_cast<uint32_t>(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      bytes_.append(static_cast<char>(buffer_ & 0xff));
      buffer_ >>= 8;
      bits_ -= 8;
    }
  }
  QByteArray finish() {
    if (bits_ > 0) bytes_.append(static_cast<char>(buffer_ & 0xff));
    buffer_ = 0;
    bits_ = 0;
    return bytes_;
  }

 private:
  QByteArray bytes_;
  uint32_t buffer_ = 0;
  int bits_ = 0;
};

void put16(QByteArray& out, int v) {
  out.append(static_cast<char>(v & 0xff));
  out.append(static_cast<char>((v >> 8) & 0xff));
}

}  // namespace

QByteArray lzwEncode(const std::vector<uint8_t>& indices, int minCodeSize) {
  const int clearCode = 1 << minCodeSize;
  const int endCode = clearCode + 1;
  // child[prefix * 256 + k] is the code for string(prefix) + k, or 0 when absent (no string ever
  // gets code 0, which is a single-index root).
  std::vector<uint16_t> child(static_cast<size_t>(kTableSize) * 256, 0);
  int width = minCodeSize + 1;
  int next = endCode + 1;
  BitWriter out;

  // Emits a code and keeps the width in step with a decoder. A decoder adds its table entry one
  // code later than the encoder, so the width grows once the entry the decoder is about to add
  // would not fit: that is, when next exceeds 1 << width after the encoder's own addition.
  auto send = [&](int code, bool addsEntry) {
    out.put(code, width);
    if (next < kTableSize) {
      if (addsEntry) ++next;
      if (next > (1 << width) && width < kMaxCodeBits) ++width;
    }
  };

  out.put(clearCode, width);
  if (indices.empty()) {
    out.put(endCode, width);
    return out.finish();
  }
  int prefix = indices[0];
  for (size_t i = 1; i < indices.size(); ++i) {
    const uint8_t k = indices[i];
    uint16_t& slot = child[static_cast<size_t>(prefix) * 256 + k];
    if (slot != 0) {
      prefix = slot;
      continue;
    }
    if (next < kTableSize) {
      slot = static_cast<uint16_t>(next);
      send(prefix, true);
    } else {
      // The table is full: send the pending string, then start over with a fresh table.
      send(prefix, false);
      out.put(clearCode, width);
      std::fill(child.begin(), child.end(), 0);
      width = minCodeSize + 1;
      next = endCode + 1;
    }
    prefix = k;
  }
  // The decoder still adds an entry for this last code, which may widen the end code.
  send(prefix, true);
  out.put(endCode, width);
  return out.finish();
}

QByteArray encodeGifAnimation(const std::vector<IndexedImage>& frames, int delayCentiseconds) {
  if (frames.empty()) {
    std::fprintf(stderr, "resgen: an animation needs at least one frame\n");
    std::abort();
  }
  const int width = frames.front().width;
  const int height = frames.front().height;

  QByteArray out("GIF89a");
  // Logical screen descriptor: no global colour table (flag bit 7 clear), colour resolution 8
  // bits, background index 0, square pixels.
  put16(out, width);
  put16(out, height);
  out.append(static_cast<char>(0x70));
  out.append('\0');
  out.append('\0');

  for (const auto& frame : frames) {
    if (frame.width != width || frame.height != height || frame.palette.size() > 256) {
      std::fprintf(stderr, "resgen: animation frames must share one size and fit 256 colours\n");
      std::abort();
    }
    // Graphic control extension: disposal 1 (leave in place), no user input, no transparency.
    out.append("\x21\xf9\x04", 3);
    out.append(static_cast<char>(1 << 2));
    put16(out, delayCentiseconds);
    out.append('\0');  // transparent index, unused
    out.append('\0');  // block terminator

    // Image descriptor over the whole screen with a 256-entry local table, not interlaced.
    out.append(static_cast<char>(0x2c));
    put16(out, 0);
    put16(out, 0);
    put16(out, width);
    put16(out, height);
    out.append(static_cast<char>(0x80 | 7));
    for (int i = 0; i < 256; ++i) {
      const QRgb c = i < frame.palette.size() ? frame.palette[i] : qRgb(0, 0, 0);
      out.append(static_cast<char>(qRed(c)));
      out.append(static_cast<char>(qGreen(c)));
      out.append(static_cast<char>(qBlue(c)));
    }

    constexpr int kMinCodeSize = 8;
    out.append(static_cast<char>(kMinCodeSize));
    const QByteArray data = lzwEncode(frame.pixels, kMinCodeSize);
    for (qsizetype pos = 0; pos < data.size(); pos += 255) {
      const qsizetype n = std::min<qsizetype>(255, data.size() - pos);
      out.append(static_cast<char>(n));
      out.append(data.constData() + pos, n);
    }
    out.append('\0');
  }
  out.append(static_cast<char>(0x3b));
  return out;
}
