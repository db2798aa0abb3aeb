# Zip archives changed in place as no zip program writes them, for the tests of what the office
# refuses to read: entries sharing their bytes, sizes claimed beyond what the data holds.
import struct


def _directory(data):
    # The end record, the central directory's headers as (offset, name), and where it begins.
    end = data.rfind(b'PK\x05\x06')
    count, size, offset = struct.unpack_from('<HII', data, end + 10)
    headers = []
    at = offset
    for _ in range(count):
        n, e, c = struct.unpack_from('<HHH', data, at + 28)
        headers.append((at, bytes(data[at + 46:at + 46 + n]).decode()))
        at += 46 + n + e + c
    return end, headers, offset


def _header(data, name):
    end, headers, _ = _directory(data)
    return next(at for at, n in headers if n == name)


def alias(path, name, other):
    """One more directory entry, named other (as long as name), for the bytes of entry name."""
    data = bytearray(open(path, 'rb').read())
    at = _header(data, name)
    n, e, c = struct.unpack_from('<HHH', data, at + 28)
    assert len(other.encode()) == n
    header = bytearray(data[at:at + 46 + n + e + c])
    header[46:46 + n] = other.encode()
    end = data.rfind(b'PK\x05\x06')
    data[end:end] = header
    end += len(header)
    count, size = struct.unpack_from('<HI', data, end + 10)
    struct.pack_into('<HHI', data, end + 8, count + 1, count + 1, size + len(header))
    open(path, 'wb').write(bytes(data))


def patch(path, name, compressed=None, size=None, offset=None):
    """The entry's sizes in both its headers, and where its directory entry says it lies."""
    data = bytearray(open(path, 'rb').read())
    at = _header(data, name)
    local = struct.unpack_from('<I', data, at + 42)[0]
    for value, central, inlocal in ((compressed, 20, 18), (size, 24, 22)):
        if value is not None:
            struct.pack_into('<I', data, at + central, value)
            struct.pack_into('<I', data, local + inlocal, value)
    if offset is not None:
        struct.pack_into('<I', data, at + 42, offset)
    open(path, 'wb').write(bytes(data))


def data_offset(path, name):
    """Where the entry's compressed bytes begin."""
    data = open(path, 'rb').read()
    local = struct.unpack_from('<I', data, _header(data, name) + 42)[0]
    n, e = struct.unpack_from('<HH', data, local + 26)
    return local + 30 + n + e


def directory_offset(archive):
    """Where the central directory begins, in a file or in the bytes of an archive."""
    return _directory(archive if isinstance(archive, bytes) else open(archive, 'rb').read())[2]
