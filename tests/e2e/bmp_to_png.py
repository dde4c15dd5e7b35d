"""Converts the wizard driver's 24-bit bitmap into a PNG file.

    python3 bmp_to_png.py IN.bmp OUT.png
"""
import struct
import sys
import zlib

from bitmap import read_rows


def main(source, target):
    width, rows = read_rows(source)
    lines = []
    for pixels in rows:
        rgb = bytearray(len(pixels))
        rgb[0::3], rgb[1::3], rgb[2::3] = pixels[2::3], pixels[1::3], pixels[0::3]
        lines.append(b'\0' + bytes(rgb))

    def chunk(kind, body):
        return (struct.pack('>I', len(body)) + kind + body +
                struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF))

    header = struct.pack('>IIBBBBB', width, len(rows), 8, 2, 0, 0, 0)
    with open(target, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
                  chunk(b'IDAT', zlib.compress(b''.join(lines), 9)) + chunk(b'IEND', b''))


if __name__ == '__main__':
    main(*sys.argv[1:])
