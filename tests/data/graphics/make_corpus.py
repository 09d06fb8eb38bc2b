#!/usr/bin/env python3
"""Writes the sample bitmaps and the bad-input corpus of this folder.

The samples all hold PATTERN (6 x 4), the 1-bit sample CHECKER; the graphics tests know both.
The JPEG samples were made once with libjpeg (32 x 24 quadrants, progressive, grey ramp); the
bad JPEG files are cut or patched from them here, except two made once with libjpeg from a
5792 x 5792 gradient at quality 5 and cut to their first 8590 bytes:
bad_5792_declared_in_8590_bytes.jpg (luminance sampled 4 x 2, so its chroma has few blocks)
and bad_progressive_arithmetic_5792_cut_short.jpg (progressive, arithmetic coding).
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
R, G, B, W, K = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255), (0, 0, 0)
PATTERN = [
    [R, R, G, G, B, B],
    [R, R, G, G, B, B],
    [W, W, K, K, R, G],
    [W, K, W, K, B, R],
]
CHECKER = [[K if (x + y) % 2 == 0 else W for x in range(9)] for y in range(3)]
PALETTE = [K, R, G, B, W]


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def file_header(total, offset):
    return b"BM" + struct.pack("<IHHI", total, 0, 0, offset)


def info_header(w, h, bits, compression=0, image_size=0, colors=0, size=40):
    head = struct.pack("<IiiHHIIiiII", size, w, h, 1, bits, compression, image_size, 3780, 3780, colors, 0)
    return head + b"\0" * (size - 40)


def pad(row):
    return row + b"\0" * ((4 - len(row) % 4) % 4)


def palette_bytes(colors, entry=4):
    out = b""
    for r, g, b in colors:
        out += bytes([b, g, r]) + (b"\0" if entry == 4 else b"")
    return out


def rows_24(image, top_down=False):
    rows = [pad(b"".join(bytes([b, g, r]) for r, g, b in row)) for row in image]
    return b"".join(rows if top_down else rows[::-1])


def bitmap(header, palette, pixels):
    offset = 14 + len(header) + len(palette)
    return file_header(offset + len(pixels), offset) + header + palette + pixels


def index_rows(image, bits, top_down=False):
    rows = []
    for row in image:
        idx = [PALETTE.index(c) for c in row]
        if bits == 8:
            data = bytes(idx)
        elif bits == 4:
            data = bytes((idx[i] << 4) | (idx[i + 1] if i + 1 < len(idx) else 0) for i in range(0, len(idx), 2))
        rows.append(pad(data))
    return b"".join(rows if top_down else rows[::-1])


def main():
    w, h = 6, 4
    # 24-bit with the core (12-byte) header.
    core = struct.pack("<IHHHH", 12, w, h, 1, 24)
    write("sample_core_24.bmp", bitmap(core, b"", rows_24(PATTERN)))
    # 24-bit info header, top-down.
    write("sample_topdown_24.bmp", bitmap(info_header(w, -h, 24), b"", rows_24(PATTERN, True)))
    # 8 and 4 bits with a five-colour table.
    write("sample_8.bmp", bitmap(info_header(w, h, 8, colors=5), palette_bytes(PALETTE), index_rows(PATTERN, 8)))
    write("sample_4.bmp", bitmap(info_header(w, h, 4, colors=5), palette_bytes(PALETTE), index_rows(PATTERN, 4)))
    # 8 bits with a core header and a three-byte colour table.
    core8 = struct.pack("<IHHHH", 12, w, h, 1, 8)
    pal = PALETTE + [K] * (256 - len(PALETTE))
    write("sample_core_8.bmp", bitmap(core8, palette_bytes(pal, 3), index_rows(PATTERN, 8)))
    # 1 bit.
    rows = []
    for row in CHECKER:
        bits = "".join("1" if c == W else "0" for c in row).ljust(16, "0")
        rows.append(pad(int(bits, 2).to_bytes(2, "big")))
    write("sample_1.bmp", bitmap(info_header(9, 3, 1, colors=2), palette_bytes([K, W]), b"".join(rows[::-1])))
    # RLE8: each row as runs, bottom-up, with end-of-line and end-of-bitmap marks.
    rle = b""
    for row in PATTERN[::-1]:
        idx = [PALETTE.index(c) for c in row]
        i = 0
        while i < len(idx):
            j = i
            while j < len(idx) and idx[j] == idx[i]:
                j += 1
            rle += bytes([j - i, idx[i]])
            i = j
        rle += b"\0\0"
    rle += b"\0\1"
    write("sample_rle8.bmp", bitmap(info_header(w, h, 8, 1, len(rle), 5), palette_bytes(PALETTE), rle))
    # RLE4: a literal run for the first row, encoded runs for the rest.
    rle = b""
    for n, row in enumerate(PATTERN[::-1]):
        idx = [PALETTE.index(c) for c in row]
        if n == 0:
            rle += bytes([0, 6]) + bytes([(idx[0] << 4) | idx[1], (idx[2] << 4) | idx[3], (idx[4] << 4) | idx[5]]) + b"\0"
        else:
            for i in range(0, 6, 2):
                rle += bytes([2, (idx[i] << 4) | idx[i + 1]])
        rle += b"\0\0"
    rle += b"\0\1"
    write("sample_rle4.bmp", bitmap(info_header(w, h, 4, 2, len(rle), 5), palette_bytes(PALETTE), rle))
    # 16 bits 5-6-5 and 32 bits, with bit fields after a plain info header.
    def rows_packed(image, fmt, pack):
        rows = [pad(b"".join(struct.pack(fmt, pack(*c)) for c in row)) for row in image]
        return b"".join(rows[::-1])
    p565 = rows_packed(PATTERN, "<H", lambda r, g, b: ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
    masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    write("sample_bitfields_16.bmp", bitmap(info_header(w, h, 16, 3), masks, p565))
    p32 = rows_packed(PATTERN, "<I", lambda r, g, b: (b << 24) | (g << 16) | (r << 8))
    masks32 = struct.pack("<III", 0x0000FF00, 0x00FF0000, 0xFF000000)
    write("sample_bitfields_32.bmp", bitmap(info_header(w, h, 32, 3), masks32, p32))
    # 24 bits with a version 5 header (124 bytes).
    write("sample_v5_24.bmp", bitmap(info_header(w, h, 24, size=124), b"", rows_24(PATTERN)))

    # Bad bitmaps.
    good = bitmap(info_header(w, h, 24), b"", rows_24(PATTERN))
    write("bad_truncated_header.bmp", good[:20])
    write("bad_truncated_pixels.bmp", good[: len(good) - 10])
    write("bad_not_a_bitmap.bmp", b"This is plain text, not a picture.\n")
    write("bad_huge_dimensions.bmp", bitmap(info_header(100000, 100000, 24), b"", rows_24(PATTERN)))
    write("bad_wide_and_flat.bmp", bitmap(info_header(30000, 30000, 1), b"", b"\0" * 64))
    write("bad_negative_width.bmp", bitmap(info_header(-6, h, 24), b"", rows_24(PATTERN)))
    write("bad_zero_height.bmp", bitmap(info_header(w, 0, 24), b"", rows_24(PATTERN)))
    write("bad_bit_count.bmp", bitmap(info_header(w, h, 7), b"", rows_24(PATTERN)))
    write("bad_compression.bmp", bitmap(info_header(w, h, 24, 9), b"", rows_24(PATTERN)))
    write("bad_header_size.bmp", bitmap(struct.pack("<I", 7) + b"\0" * 36, b"", rows_24(PATTERN)))
    write("bad_palette_truncated.bmp", file_header(14 + 40 + 40, 14 + 40 + 1024) + info_header(w, h, 8) + b"\0" * 40)
    write("bad_rle_top_down.bmp", bitmap(info_header(w, -h, 8, 1, 4, 5), palette_bytes(PALETTE), b"\2\1\0\1"))
    write("bad_rle_truncated.bmp", bitmap(info_header(w, h, 8, 1, 6, 5), palette_bytes(PALETTE), b"\6\1\0\0\0\3\1"))
    write("bad_rle_int_max_height.bmp", bitmap(info_header(w, -2147483648, 8, 1, 4, 5), palette_bytes(PALETTE), b"\0\1"))
    # Run-length data far too short for the image it declares: 60 bytes for 32767 x 1024.
    write("bad_rle_beyond_its_data.bmp", bitmap(info_header(32767, 1024, 8, 1, 2, 1), palette_bytes([K]), b"\0\1"))
    write("bad_planes.bmp", bitmap(struct.pack("<IiiHH", 40, w, h, 2, 24) + b"\0" * 24, b"", rows_24(PATTERN)))

    # Bad JPEGs, from the good sample.
    with open(os.path.join(HERE, "sample_quadrants.jpg"), "rb") as f:
        jpeg = f.read()
    write("bad_empty.jpg", b"")
    write("bad_not_a_jpeg.jpg", b"GIF89a not a jpeg at all")
    write("bad_truncated.jpg", jpeg[: len(jpeg) // 2])
    write("bad_header_only.jpg", jpeg[:200])
    sof = jpeg.index(b"\xff\xc0")
    huge = bytearray(jpeg)
    huge[sof + 5:sof + 9] = struct.pack(">HH", 65000, 65000)
    write("bad_huge_dimensions.jpg", bytes(huge))
    zero = bytearray(jpeg)
    zero[sof + 7:sof + 9] = struct.pack(">H", 0)
    write("bad_zero_width.jpg", bytes(zero))
    comps = bytearray(jpeg)
    comps[sof + 9] = 0
    write("bad_no_components.jpg", bytes(comps))
    # Frame headers declaring 5792 x 5792 (just under the pixel cap) over a few hundred bytes.
    beyond = bytearray(jpeg)
    beyond[sof + 5:sof + 9] = struct.pack(">HH", 5792, 5792)
    write("bad_beyond_its_data.jpg", bytes(beyond))
    with open(os.path.join(HERE, "sample_progressive.jpg"), "rb") as f:
        progressive = bytearray(f.read())
    psof = progressive.index(b"\xff\xc2")
    progressive[psof + 5:psof + 9] = struct.pack(">HH", 5792, 5792)
    write("bad_progressive_beyond_its_data.jpg", bytes(progressive))
    sos = jpeg.index(b"\xff\xda")
    write("bad_scan_cut_by_end.jpg", jpeg[: sos + 20] + b"\xff\xd9")


if __name__ == "__main__":
    main()
