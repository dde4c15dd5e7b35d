"""Reads the wizard driver's pictures: 24-bit bitmaps whose rows go bottom-up."""
import struct


def read_rows(path):
    """The picture's width and its rows, the top one first, each as bytes of blue, green, red."""
    data = open(path, 'rb').read()
    offset = struct.unpack_from('<I', data, 10)[0]
    width, height = struct.unpack_from('<ii', data, 18)
    stride = (width * 3 + 3) & ~3
    starts = (offset + y * stride for y in range(height - 1, -1, -1))
    return width, [data[start:start + width * 3] for start in starts]
