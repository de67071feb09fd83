#include "png/PngWriter.h"

#include <algorithm>
#include <cerrno>

#include "png/OutputFile.h"

namespace {

constexpr size_t kChunkSize = 1 << 16;

void Put32(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(v >> (24 - 8 * i));
}

} // namespace

CPngWriter::CPngWriter(FILE* out, int width, int height, Colour colour, const uint8_t* palette)
    : m_pOut(out), m_nHeight(height), m_nRowBytes(size_t(width) * (colour == Colour::Rgba  ? 4
                                                                   : colour == Colour::Rgb ? 3
                                                                                           : 1)),
      m_packed(kChunkSize) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::fwrite(kSignature, 1, 8, m_pOut) != 8)
        m_nError = errno != 0 ? errno : EIO;
    uint8_t header[13];
    Put32(header, uint32_t(width));
    Put32(header + 4, uint32_t(height));
    header[8] = 8; // bits per sample
    header[9] = colour == Colour::Rgba ? 6 : colour == Colour::Rgb ? 2 : 3;
    header[10] = header[11] = header[12] = 0;
    PutChunk("IHDR", header, sizeof header);
    if (colour == Colour::Indexed)
        PutChunk("PLTE", palette, 768);
    // Level 6: a 1024-cell map is a gigapixel, and level 9 buys little on tiles.
    m_bZipReady = deflateInit(&m_zip, 6) == Z_OK;
    if (!m_bZipReady && m_nError == 0)
        m_nError = ENOMEM;
}

CPngWriter::~CPngWriter() {
    if (m_bZipReady)
        deflateEnd(&m_zip);
}

void CPngWriter::PutChunk(const char* tag, const uint8_t* body, size_t size) {
    if (m_nError != 0)
        return;
    uint8_t head[8];
    Put32(head, uint32_t(size));
    std::copy(tag, tag + 4, head + 4);
    uLong crc = crc32(0, head + 4, 4);
    if (size)
        crc = crc32(crc, body, uInt(size));
    uint8_t tail[4];
    Put32(tail, uint32_t(crc));
    if (std::fwrite(head, 1, 8, m_pOut) != 8 ||
        (size && std::fwrite(body, 1, size, m_pOut) != size) ||
        std::fwrite(tail, 1, 4, m_pOut) != 4)
        m_nError = errno != 0 ? errno : EIO;
}

bool CPngWriter::Deflate(const uint8_t* data, size_t size, int flush) {
    m_zip.next_in = const_cast<Bytef*>(data);
    m_zip.avail_in = uInt(size);
    for (;;) {
        m_zip.next_out = m_packed.data();
        m_zip.avail_out = uInt(m_packed.size());
        const int result = deflate(&m_zip, flush);
        if (result == Z_STREAM_ERROR) {
            m_nError = EIO;
            return false;
        }
        const size_t produced = m_packed.size() - m_zip.avail_out;
        if (produced)
            PutChunk("IDAT", m_packed.data(), produced);
        if (flush == Z_FINISH ? result == Z_STREAM_END : m_zip.avail_out != 0)
            return m_nError == 0;
    }
}

bool CPngWriter::WriteRows(const uint8_t* pixels, size_t stride, int rows) {
    if (m_nError != 0 || !m_bZipReady || rows < 0 || m_nRowsDone + rows > m_nHeight)
        return false;
    static const uint8_t kNoFilter = 0;
    for (int y = 0; y < rows; ++y)
        if (!Deflate(&kNoFilter, 1, Z_NO_FLUSH) ||
            !Deflate(pixels + size_t(y) * stride, m_nRowBytes, Z_NO_FLUSH))
            return false;
    m_nRowsDone += rows;
    return true;
}

DeflatedPiece DeflatePiece(const uint8_t* raw, size_t size, bool last) {
    DeflatedPiece piece;
    piece.rawSize = size;
    piece.adler = adler32(adler32(0, nullptr, 0), raw, uInt(size));
    z_stream zip{};
    // The writer's level, without the zlib wrapper: the writer puts one around all pieces.
    if (deflateInit2(&zip, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return piece;
    piece.bytes.resize(deflateBound(&zip, uLong(size)) + 16);
    zip.next_in = const_cast<Bytef*>(raw);
    zip.avail_in = uInt(size);
    zip.next_out = piece.bytes.data();
    zip.avail_out = uInt(piece.bytes.size());
    const int result = deflate(&zip, last ? Z_FINISH : Z_SYNC_FLUSH);
    piece.ok = last ? result == Z_STREAM_END : result == Z_OK && zip.avail_in == 0;
    piece.bytes.resize(piece.bytes.size() - zip.avail_out);
    deflateEnd(&zip);
    return piece;
}

bool CPngWriter::WritePiece(const DeflatedPiece& piece, int rows) {
    if (m_nError != 0 || !piece.ok || rows < 0 || m_nRowsDone + rows > m_nHeight)
        return false;
    if (!m_bPieces) {
        // The zlib header of a level-6 stream with a 32 KiB window.
        static const uint8_t kHeader[2] = {0x78, 0x9C};
        PutChunk("IDAT", kHeader, 2);
        m_bPieces = true;
    }
    if (!piece.bytes.empty())
        PutChunk("IDAT", piece.bytes.data(), piece.bytes.size());
    m_nAdler = adler32_combine(m_nAdler, piece.adler, z_off_t(piece.rawSize));
    m_nRowsDone += rows;
    return m_nError == 0;
}

bool CPngWriter::Finish() {
    if (m_nError != 0 || !m_bZipReady || m_nRowsDone != m_nHeight)
        return false;
    if (m_bPieces) {
        uint8_t check[4];
        Put32(check, uint32_t(m_nAdler));
        PutChunk("IDAT", check, 4);
        PutChunk("IEND", nullptr, 0);
        return m_nError == 0;
    }
    if (!Deflate(nullptr, 0, Z_FINISH))
        return false;
    PutChunk("IEND", nullptr, 0);
    return m_nError == 0;
}

namespace {

bool WriteWholePng(const std::string& path, int width, int height, const uint8_t* pixels,
                   size_t stride, CPngWriter::Colour colour, const uint8_t* palette) {
    if (width <= 0 || height <= 0)
        return false;
    COutputFile file;
    if (!file.Open(path))
        return false;
    CPngWriter png(file.Stream(), width, height, colour, palette);
    const bool written = png.WriteRows(pixels, stride, height) && png.Finish();
    return file.Commit(written ? 0 : (png.Error() != 0 ? png.Error() : EIO));
}

} // namespace

bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
                     size_t stride, const uint8_t rgb[768]) {
    return WriteWholePng(path, width, height, pixels, stride, CPngWriter::Colour::Indexed, rgb);
}

bool WriteRgbaPng(const std::string& path, int width, int height, const uint8_t* rgba) {
    return WriteWholePng(path, width, height, rgba, size_t(width) * 4, CPngWriter::Colour::Rgba,
                         nullptr);
}
